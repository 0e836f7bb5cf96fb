// One step of the linear feedback shift register: cells r[0..L-1] of 0s and
// 1s, cell k tapped by polynomial element k + 1 (element 0 unused), cell 0
// receiving the feedback. The output bit is the parity of the cells whose
// mask element is nonzero (a NaN counts as nonzero); both bits are taken
// from the register before it shifts.
#pragma once

#include <cstdint>

namespace pnseq {

inline std::uint8_t feedbackBit(const std::uint8_t* polynomial, const std::uint8_t* shiftReg,
                                std::int32_t registerLength) {
    unsigned sum = 0;
    for (std::int32_t k = 0; k < registerLength; ++k) sum += polynomial[k + 1] & shiftReg[k];
    return static_cast<std::uint8_t>(sum & 1u);
}

template <class OutT, class MaskT>
OutT outputBit(const MaskT* mask, const std::uint8_t* shiftReg, std::int32_t registerLength) {
    unsigned sum = 0;
    for (std::int32_t k = 0; k < registerLength; ++k) sum += mask[k] != MaskT(0) ? shiftReg[k] : 0u;
    return static_cast<OutT>(sum & 1u);
}

template <class OutT, class MaskT>
void generateSample(OutT* out, const MaskT* mask, std::int32_t i, const std::uint8_t* polynomial,
                    std::uint8_t* shiftReg, std::int32_t registerLength) {
    const std::uint8_t feedback = feedbackBit(polynomial, shiftReg, registerLength);
    out[i] = outputBit<OutT>(mask, shiftReg, registerLength);
    for (std::int32_t k = registerLength - 1; k > 0; --k) shiftReg[k] = shiftReg[k - 1];
    shiftReg[0] = feedback;
}

}  // namespace pnseq

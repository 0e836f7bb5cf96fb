// The register's run-time object: one output sample per generated bit.
// Element types of the reset input, the output and the mask are template
// arguments, so a step does no type dispatch; the register itself is the
// host's "shiftReg" work vector.
#pragma once

#include <cstdint>

#include "pnseq/COMMSFcnCache.h"
#include "pnseq/RegisterStep.h"

namespace pnseq {

template <class ResetT, class OutT, class MaskT>
class ZQSPC_PNSequence : public COMMSFcnCache {
public:
    ZQSPC_PNSequence(const ResetT* resetIn, OutT* out, std::int32_t frameLength, const std::uint8_t* polynomial,
                     std::int32_t registerLength, const MaskT* mask, std::uint8_t* shiftReg, std::int32_t resetMode,
                     const std::uint8_t* initialStates, bool initialStatesScalar)
        : resetIn(resetIn),
          out(out),
          frameLength(frameLength),
          polynomial(polynomial),
          registerLength(registerLength),
          mask(mask),
          shiftReg(shiftReg),
          resetMode(resetMode),
          initialStates(initialStates),
          initialStatesScalar(initialStatesScalar) {}

    // Modes 0 and 1 test the reset at most once, outside the bit loop.
    void outputs() override {
        switch (resetMode) {
            case 1:
                if (resetIn[0] != ResetT(0)) loadInitialStates();
                generateFrame();
                break;
            case 2:
                for (std::int32_t i = 0; i < frameLength; ++i) {
                    if (resetIn[i] != ResetT(0)) loadInitialStates();
                    generateSample(out, mask, i, polynomial, shiftReg, registerLength);
                }
                break;
            default: generateFrame(); break;
        }
    }

    void setFrameLength(std::int32_t n) override { frameLength = n; }

protected:
    void loadInitialStates() {
        for (std::int32_t k = 0; k < registerLength; ++k) {
            shiftReg[k] = initialStatesScalar ? initialStates[0] : initialStates[k];
        }
    }

    void generateFrame() {
        for (std::int32_t i = 0; i < frameLength; ++i) {
            generateSample(out, mask, i, polynomial, shiftReg, registerLength);
        }
    }

    const ResetT* resetIn;
    OutT* out;
    std::int32_t frameLength;
    const std::uint8_t* polynomial;
    std::int32_t registerLength;
    const MaskT* mask;
    std::uint8_t* shiftReg;
    std::int32_t resetMode;
    const std::uint8_t* initialStates;
    bool initialStatesScalar;
};

}  // namespace pnseq

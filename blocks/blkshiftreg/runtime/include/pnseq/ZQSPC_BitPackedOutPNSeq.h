// The register's run-time object for packed output: the inherited part
// generates one word's bits into "pnBits" (no reset of its own), and each
// word packs them first bit most significant, sign-extended for signed
// words of fewer than 32 bits.
#pragma once

#include <cstdint>

#include "pnseq/ZQSPC_PNSequence.h"

namespace pnseq {

template <class ResetT, class WordT, class MaskT, class OutT>
class ZQSPC_BitPackedOutPNSeq : public ZQSPC_PNSequence<ResetT, std::uint8_t, MaskT> {
    using Base = ZQSPC_PNSequence<ResetT, std::uint8_t, MaskT>;

public:
    ZQSPC_BitPackedOutPNSeq(const ResetT* wordResetIn, std::uint8_t* pnBits, std::int32_t numWords,
                            const std::uint8_t* polynomial, std::int32_t registerLength, const MaskT* mask,
                            std::uint8_t* shiftReg, std::int32_t wordResetMode, const std::uint8_t* initialStates,
                            bool initialStatesScalar, std::int32_t bitsPerWord, std::int32_t wordWidth, bool isSigned,
                            OutT* wordOut)
        : Base(nullptr, pnBits, bitsPerWord, polynomial, registerLength, mask, shiftReg, 0, initialStates,
               initialStatesScalar),
          wordResetIn(wordResetIn),
          wordResetMode(wordResetMode),
          numWords(numWords),
          bitsPerWord(bitsPerWord),
          wordWidth(wordWidth),
          isSigned(isSigned),
          wordOut(wordOut) {}

    void outputs() override {
        if (wordResetMode == 1 && wordResetIn[0] != ResetT(0)) this->loadInitialStates();
        for (std::int32_t i = 0; i < numWords; ++i) {
            if (wordResetMode == 2 && wordResetIn[i] != ResetT(0)) this->loadInitialStates();
            Base::outputs();  // reset mode 0: generateFrame into "pnBits"
            wordOut[i] = static_cast<OutT>(static_cast<WordT>(packWord()));
        }
    }

    void setFrameLength(std::int32_t n) override { numWords = n; }

private:
    std::uint32_t packWord() const {
        const std::uint8_t* bits = this->out;
        std::uint32_t v = 0;
        for (std::int32_t j = 0; j < bitsPerWord; ++j) v = (v << 1) | (bits[j] != 0 ? 1u : 0u);
        if (isSigned && bitsPerWord < wordWidth && bits[0] != 0) v |= 0xFFFFFFFFu << bitsPerWord;
        return v;
    }

    const ResetT* wordResetIn;
    std::int32_t wordResetMode;
    std::int32_t numWords;
    std::int32_t bitsPerWord;
    std::int32_t wordWidth;
    bool isSigned;
    OutT* wordOut;
};

}  // namespace pnseq

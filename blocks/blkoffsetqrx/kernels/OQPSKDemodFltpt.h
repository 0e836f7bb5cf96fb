// The floating-point run-time cache of the OQPSK demodulator: C is the
// complex input type (creal_T or creal32_T), B its real part type, O the
// output element type. Held samples live in the host's work vectors (R in
// "reUMean", J in "imUMean", L in "lookup"); between symbols R = Re x[n],
// L = Re x[n + 1] and J = Im x[n + 1], x[n + 1] being the latest sample
// taken in. The symbol closed by sample x has I = R + L and Q = J + Im x.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "kernels/MultiRateDSPSFcnCache.h"
#include "kernels/oqpsk_bindings.h"
#include "kernels/oqpsk_symbol.h"

template <class C, class B, class O>
class OQPSKDemodFltpt final : public MultiRateDSPSFcnCache {
public:
    explicit OQPSKDemodFltpt(const OqpskDemodBindings& b)
        : inputPtr(static_cast<const C*>(b.input)),
          reUMeanPtr(static_cast<B*>(b.reUMean)),
          imUMeanPtr(static_cast<B*>(b.imUMean)),
          lookupPtr(static_cast<B*>(b.lookup)),
          cosNegPtr(static_cast<const B*>(b.cosNeg)),
          sinNegPtr(static_cast<const B*>(b.sinNeg)),
          outputPtr(static_cast<O*>(b.output)),
          isBitOutputFlag(b.bitOutput),
          phaseCase(b.phaseCase),
          inputWidth(b.inputWidth),
          inpSampCountPtr(b.inpSampCount),
          idxMSBPtr(b.idxMSB),
          idxLSBPtr(b.idxLSB) {}

    void outputs() override {
        oqpsk::withPhaseCase(phaseCase, [this]<int P>() { isBitOutputFlag ? frame<true, P>() : frame<false, P>(); });
    }

    void inputRateStep() override {
        const C& x = inputPtr[0];
        *inpSampCountPtr = !*inpSampCountPtr;
        if (*inpSampCountPtr) {
            *reUMeanPtr = *lookupPtr;
            *imUMeanPtr = x.im;
            *lookupPtr = x.re;
            return;
        }
        oqpsk::Bits bits{};
        oqpsk::withPhaseCase(phaseCase, [&]<int P>() { bits = symbol<P>(x); });
        *idxMSBPtr = static_cast<std::int8_t>(bits.msb);
        *idxLSBPtr = static_cast<std::int8_t>(bits.lsb);
    }

    void outputRateStep() override { oqpsk::writeHeldSymbol(outputPtr, isBitOutputFlag, *idxMSBPtr, *idxLSBPtr); }

private:
    // Closes the symbol ended by x from the held samples, then holds Re x in L.
    template <int PhaseCase>
    oqpsk::Bits symbol(const C& x) {
        sumScratch = *reUMeanPtr;
        sumScratch = sumScratch + *lookupPtr;
        inPhaseSum = sumScratch;
        sumScratch = *imUMeanPtr;
        sumScratch = sumScratch + x.im;
        quadratureSum = sumScratch;
        *lookupPtr = x.re;
        if constexpr (PhaseCase == 4) {
            derotation.c = *cosNegPtr;
            derotation.s = *sinNegPtr;
        }
        return oqpsk::decide<PhaseCase>(inPhaseSum, quadratureSum, derotation);
    }

    template <bool BitOutput, int PhaseCase>
    void frame() {
        for (std::int32_t n = 0; n + 1 < inputWidth; n += 2) {
            const oqpsk::Bits bits = symbol<PhaseCase>(inputPtr[n]);
            *reUMeanPtr = inputPtr[n].re;
            *imUMeanPtr = inputPtr[n + 1].im;
            *lookupPtr = inputPtr[n + 1].re;
            oqpsk::writeFrameSymbol<BitOutput>(outputPtr, n, bits);
        }
    }

    const C* inputPtr;
    B* reUMeanPtr;
    B* imUMeanPtr;
    B* lookupPtr;
    B sumScratch = 0;
    B inPhaseSum = 0;
    B quadratureSum = 0;
    const B* cosNegPtr;
    const B* sinNegPtr;
    oqpsk::Derotation<B> derotation;
    O* outputPtr;
    bool isBitOutputFlag;
    std::int32_t phaseCase;
    std::int32_t inputWidth;
    bool* inpSampCountPtr;
    std::int8_t* idxMSBPtr;
    std::int8_t* idxLSBPtr;
};

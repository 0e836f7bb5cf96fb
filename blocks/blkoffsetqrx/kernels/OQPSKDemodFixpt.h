// The fixed-point run-time cache of the OQPSK demodulator, also used for a
// floating input while min/max/overflow logging is on (its values then
// compute in the input's floating type). The held samples and the multirate
// state live in the host's work vectors as in the floating-point cache; the
// cache owns every value and view it reads them through, and merges the
// logs of values sharing a label when destroyed.
#pragma once

#include <cstdint>

#include "foundation/owned_fixpt.h"
#include "kernels/MultiRateDSPSFcnCache.h"
#include "kernels/oqpsk_bindings.h"
#include "kernels/oqpsk_symbol.h"

// The values of one cache, by role. The last five exist in phase case 4 only.
struct OqpskFixptValues {
    OwnedFixpt inputView;            // "Inport": the complex input signal
    OwnedFixpt sampleRe;             // "InpRe": the sample being processed
    OwnedFixpt sampleIm;
    OwnedFixpt reUMeanView;          // "InpRe": work vectors "reUMean",
    OwnedFixpt imUMeanView;          //   "imUMean"
    OwnedFixpt lookupView;           //   and "lookup"
    OwnedFixpt sumScratch;           // "Accumulator": the running sum
    OwnedFixpt inPhaseSum;           // "Mapping input": I
    OwnedFixpt quadratureSum;        // "Mapping input": Q
    OwnedFixpt cosNegView;           // "SinCos": "cosNegInitPhase"
    OwnedFixpt sinNegView;           // "SinCos": "sinNegInitPhase"
    OwnedFixpt derotatedInPhase;     // "Derotate result": I'
    OwnedFixpt derotatedQuadrature;  // "Derotate result": Q'
    OwnedFixpt productScratch;       // "Derotate partial product"
};

template <class OutT>
class OQPSKDemodFixpt final : public MultiRateDSPSFcnCache {
public:
    // Takes the values over (they are left untouched when the object cannot
    // be allocated); the floating run-time parameters of `run` are not used.
    OQPSKDemodFixpt(OqpskFixptValues&& values, const OqpskDemodBindings& run);
    ~OQPSKDemodFixpt() override;
    OQPSKDemodFixpt(const OQPSKDemodFixpt&) = delete;
    OQPSKDemodFixpt& operator=(const OQPSKDemodFixpt&) = delete;

    void outputs() override;
    void inputRateStep() override;
    void outputRateStep() override;

private:
    // sampleRe, sampleIm <- input element n.
    void load(std::int32_t n);
    // Closes the symbol whose last sample is loaded: I and Q from the held
    // samples, then "lookup" holds its real part.
    template <int PhaseCase>
    oqpsk::Bits symbol();
    // After the first sample of a symbol is loaded: it becomes the held one.
    void shift();
    template <bool BitOutput, int PhaseCase>
    void frame();

    OqpskFixptValues v;
    OutT* outputPtr;
    bool isBitOutputFlag;
    std::int32_t phaseCase;
    std::int32_t inputWidth;
    bool* inpSampCountPtr;
    std::int8_t* idxMSBPtr;
    std::int8_t* idxLSBPtr;
};

#define OQPSK_FIXPT_OUTPUTS(X) \
    X(double) X(float) X(std::int8_t) X(std::uint8_t) X(std::int16_t) X(std::uint16_t) X(std::int32_t) X(std::uint32_t)
#define OQPSK_FIXPT_EXTERN(T) extern template class OQPSKDemodFixpt<T>;
OQPSK_FIXPT_OUTPUTS(OQPSK_FIXPT_EXTERN)
#undef OQPSK_FIXPT_EXTERN

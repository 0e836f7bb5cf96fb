// The fixed-point approximate log-likelihood ratio of the general QAM
// demodulator: per symbol and bit row, the smallest squared distance over
// the points whose bit is 1 minus the smallest over those whose bit is 0
// (each running minimum keeps the first of equal distances), scaled by the
// inverse noise variance of the dialog or divided by the variance read from
// input port 1. The distances come from an owned hard-decision cache, whose
// output writer is never used. The cache owns every value, not the host
// buffers behind its views.
#pragma once

#include <cstdint>

#include "fixpt/GQAMHardDecDemodFixPtSFcnCache.h"
#include "foundation/sfcn_cache.h"
#include "velnumeric/Fixpt.h"

// The values of the ratio, in the order they are made.
struct QamLlrFixptValues {
    VELDSPFixpt::Fixpt* dist0 = nullptr;  // "Accumulator 2 ("0" Mapping": current and running minimum
    VELDSPFixpt::Fixpt* bestDist0 = nullptr;
    VELDSPFixpt::Fixpt* dist1 = nullptr;  // "Accumulator 2 ("1" Mapping"
    VELDSPFixpt::Fixpt* bestDist1 = nullptr;
    VELDSPFixpt::Fixpt* accum3Diff = nullptr;  // "Accumulator 3" (three)
    VELDSPFixpt::Fixpt* accum3Min0 = nullptr;
    VELDSPFixpt::Fixpt* accum3Min1 = nullptr;
    VELDSPFixpt::Fixpt* noiseScalingInput = nullptr;  // "Noise scaling input"
    VELDSPFixpt::Fixpt* inverseVariance = nullptr;    // "Inverse noise variance": view over run-time parameter 3
    VELDSPFixpt::Fixpt* portVariance = nullptr;       // "Noise variance inport": view over input port 1
    VELDSPFixpt::Fixpt* outputValues = nullptr;       // "Output": view over output port 0
};

class ApproxLLRNonOptFixPtSFcnCache : public DSPSFcnCache {
public:
    using Step = void (*)(ApproxLLRNonOptFixPtSFcnCache* self);

    // Takes ownership of distanceCache and of the values; s0/s1 are the
    // k rows of M/2 point indices of run-time parameters 1 and 2.
    ApproxLLRNonOptFixPtSFcnCache(GQAMHardDecDemodFixPtSFcnBase* distanceCache, const QamLlrFixptValues& values,
                                  const std::int32_t* s0, const std::int32_t* s1, std::int32_t numPoints,
                                  std::int32_t numSymbols, bool varianceFromDialog);
    ~ApproxLLRNonOptFixPtSFcnCache() override;

    void outputs() override { llrStepFcn(this); }

    // noiseScalingInput := min over S1 - min over S0 of symbol's distances in
    // bit row `bit`.
    void bitMinDistances(std::int32_t symbol, std::int32_t bit);
    static void scaleByInverseVariance(ApproxLLRNonOptFixPtSFcnCache* self);
    // Throws commInvalidVarFromPortRuntimeError, before writing anything,
    // when the port variance is not positive.
    static void divideByPortVariance(ApproxLLRNonOptFixPtSFcnCache* self);

    // Points the inverse-variance view at the run-time parameter's current
    // data (after a refresh of the tuned variance).
    void repointInverseVariance(void* data);

    Step llrStepFcn;
    GQAMHardDecDemodFixPtSFcnBase* distanceCache;
    QamLlrFixptValues v;
    const std::int32_t* s0Table;
    const std::int32_t* s1Table;
    std::int32_t numPoints;
    std::int32_t numSymbols;
    std::int32_t bitsPerSymbol;
    bool varianceFromDialog;
};

/*
 * Computes one soft value for each bit of each symbol in fixed-point arithmetic. outputs() runs
 * the step chosen at construction, which walks symbols and bit rows, lets bitMinDistances leave a
 * difference of minimum distances in noiseScalingInput, then multiplies or divides it into the
 * output. These methods share the fixed-point values as scratch, so one bit must be finished
 * before the next begins.
 */
#include "fixpt/ApproxLLRNonOptFixPtSFcnCache.h"

#include "foundation/minmax_log_merge.h"
#include "modulation/noise_var_runner.h"

using VELDSPFixpt::Fixpt;

// The step is fixed here: scaling reads v.inverseVariance and division reads v.portVariance, so
// the matching value must be present. The tables are kept as bare pointers and must outlive the
// cache.
ApproxLLRNonOptFixPtSFcnCache::ApproxLLRNonOptFixPtSFcnCache(GQAMHardDecDemodFixPtSFcnBase* distanceCache,
                                                             const QamLlrFixptValues& values,
                                                             const std::int32_t* s0, const std::int32_t* s1,
                                                             std::int32_t numPoints, std::int32_t numSymbols,
                                                             bool varianceFromDialog)
    : llrStepFcn(varianceFromDialog ? &scaleByInverseVariance : &divideByPortVariance),
      distanceCache(distanceCache),
      v(values),
      s0Table(s0),
      s1Table(s1),
      numPoints(numPoints),
      numSymbols(numSymbols),
      bitsPerSymbol(qamBitsForPoints(numPoints)),
      varianceFromDialog(varianceFromDialog) {}

// The values that share a label report one merged record (the first of
// each label carries the totals).
ApproxLLRNonOptFixPtSFcnCache::~ApproxLLRNonOptFixPtSFcnCache() {
    // Merging reads the values, so it must finish before the deletes below.
    MinMaxLogMap map;
    for (Fixpt* value : {v.dist0, v.bestDist0, v.dist1, v.bestDist1, v.accum3Diff, v.accum3Min0, v.accum3Min1,
                         v.noiseScalingInput, v.inverseVariance}) {
        if (value != nullptr) {
            mergeMinMaxOverflowLogs(value, map, true);
        }
    }
    delete distanceCache;
    for (Fixpt* value : {v.dist0, v.bestDist0, v.dist1, v.bestDist1, v.accum3Diff, v.accum3Min0, v.accum3Min1,
                         v.noiseScalingInput, v.inverseVariance, v.portVariance, v.outputValues}) {
        delete value;
    }
}

void ApproxLLRNonOptFixPtSFcnCache::bitMinDistances(std::int32_t symbol, std::int32_t bit) {
    // Each bit row holds M/2 indices, so for M = 16 and bit 2 the row starts at entry 16 and ends
    // at 23. The 64-bit product keeps the offset from overflowing.
    const std::int32_t half = numPoints / 2;
    const std::int32_t* s0 = s0Table + static_cast<std::int64_t>(bit) * half;
    const std::int32_t* s1 = s1Table + static_cast<std::int64_t>(bit) * half;
    Fixpt& dist0 = (*v.dist0)[0];
    Fixpt& dist1 = (*v.dist1)[0];
    Fixpt& best0 = (*v.bestDist0)[0];
    Fixpt& best1 = (*v.bestDist1)[0];
    // The first entry of each row seeds its minimum, so M must be at least 2.
    distanceCache->squaredDistance(dist0, symbol, s0[0]);
    best0 = dist0;
    distanceCache->squaredDistance(dist1, symbol, s1[0]);
    best1 = dist1;
    for (std::int32_t i = 1; i < half; ++i) {
        distanceCache->squaredDistance(dist0, symbol, s0[i]);
        if (dist0.value() < best0.value()) {
            best0 = dist0;
        }
        distanceCache->squaredDistance(dist1, symbol, s1[i]);
        if (dist1.value() < best1.value()) {
            best1 = dist1;
        }
    }
    Fixpt& diff = (*v.accum3Diff)[0];
    (*v.accum3Min0)[0] = best0;
    (*v.accum3Min1)[0] = best1;
    // With minima 4 over S0 and 1 over S1 the difference is 1 - 4 = -3: negative means the nearer
    // point has the bit set.
    diff = *v.accum3Min1;
    diff -= v.accum3Min0->value();
    (*v.noiseScalingInput)[0] = diff;
}

void ApproxLLRNonOptFixPtSFcnCache::scaleByInverseVariance(ApproxLLRNonOptFixPtSFcnCache* self) {
    const std::int32_t k = self->bitsPerSymbol;
    Fixpt& scale = (*self->v.noiseScalingInput)[0];
    Fixpt& inverse = (*self->v.inverseVariance)[0];
    // scale refers to the value bitMinDistances rewrites, hence the call before each product. Bit
    // 1 of symbol 2 with k = 4 lands at output 9.
    for (std::int32_t s = 0; s < self->numSymbols; ++s) {
        for (std::int32_t b = 0; b < k; ++b) {
            self->bitMinDistances(s, b);
            (*self->v.outputValues)[s * k + b] = scale * inverse;
        }
    }
}

void ApproxLLRNonOptFixPtSFcnCache::divideByPortVariance(ApproxLLRNonOptFixPtSFcnCache* self) {
    Fixpt& variance = (*self->v.portVariance)[0];
    // One variance serves the whole call, so a single test ahead of the loops covers every
    // division.
    if (variance.isNonPositive()) {
        throw commInvalidVarFromPortRuntimeError{};
    }
    const std::int32_t k = self->bitsPerSymbol;
    Fixpt& scale = (*self->v.noiseScalingInput)[0];
    for (std::int32_t s = 0; s < self->numSymbols; ++s) {
        for (std::int32_t b = 0; b < k; ++b) {
            self->bitMinDistances(s, b);
            (*self->v.outputValues)[s * k + b].divide(scale, variance);
        }
    }
}

void ApproxLLRNonOptFixPtSFcnCache::repointInverseVariance(void* data) {
    if (v.inverseVariance != nullptr) {
        v.inverseVariance->setValPtr(data);
    }
}

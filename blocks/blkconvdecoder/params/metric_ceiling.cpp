/*
 * Works out how large path metrics can grow and which ceilings and word lengths can hold them.
 * Everything rests on the largest branch metric, which pathMetricSpread multiplies by the number
 * of steps plus one. The fixed-point functions build on each other: one test judges a single word
 * length, and the two searches repeat it over word lengths or soft bits. The functions keep no
 * state.
 */
#include "params/metric_ceiling.h"

#include <algorithm>
#include <limits>

// The shift is done in 64 bits, so b may exceed 31. For n = 2 and b = 3 the result is 2 x 7 = 14.
std::int64_t largestBranchMetric(std::int64_t numCodedBits, std::int64_t softBits) {
    return numCodedBits * ((std::int64_t{1} << softBits) - 1);
}

std::int64_t pathMetricSpread(std::int64_t steps, std::int64_t numCodedBits, std::int64_t softBits) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    const std::int64_t branchMetric = largestBranchMetric(numCodedBits, softBits);  // below 2^36
    // Dividing first detects a product that could overflow and saturates it; the test for a
    // positive branch metric also prevents division by zero. With 6 steps and a branch metric of
    // 14 the spread is 7 x 14 = 98.
    return branchMetric > 0 && steps >= kMax / branchMetric ? kMax : (steps + 1) * branchMetric;
}

std::int32_t integerMetricCeiling(const TrellisReach& reach, std::int64_t numCodedBits, std::int64_t softBits) {
    if (reach.bounded() && pathMetricSpread(reach.steps, numCodedBits, softBits) < kIntegerMetricCeiling) {
        return kIntegerMetricCeiling;
    }
    return static_cast<std::int32_t>(std::numeric_limits<std::int32_t>::max() -
                                     largestBranchMetric(numCodedBits, softBits));
}

std::int32_t fixptMetricCeiling(std::int64_t stateMetricWordLength) {
    if (stateMetricWordLength < 1 || stateMetricWordLength > 32) {
        return -1;
    }
    return static_cast<std::int32_t>((std::int64_t{1} << (stateMetricWordLength - 1)) - 1);
}

bool fixptWordLengthFits(std::int64_t wordLength, std::int64_t steps, std::int64_t numCodedBits,
                         std::int64_t softBits, StateMetricStorage storage) {
    const std::int64_t ceiling = fixptMetricCeiling(wordLength);
    if (ceiling < 0) {
        return false;
    }
    // At w = 32 in signed storage the ceiling already equals the top, so any positive branch
    // metric makes the length fail; unsigned words still have room above it.
    const std::int64_t storageTop = storage == StateMetricStorage::unsignedWords
                                        ? (std::int64_t{1} << wordLength) - 1
                                        : std::int64_t{std::numeric_limits<std::int32_t>::max()};
    return pathMetricSpread(steps, numCodedBits, softBits) < ceiling &&
           ceiling + largestBranchMetric(numCodedBits, softBits) <= storageTop;
}

WordLengthRange fixptWordLengths(std::int64_t steps, std::int64_t numCodedBits, std::int64_t softBits,
                                 StateMetricStorage storage) {
    // Starts as an empty range. For 6 steps, n = 2 and b = 3 the spread is 98: w = 7 fails with
    // ceiling 63 and w = 8 fits with 127, so signed storage gives 8 to 31.
    WordLengthRange range{33, 0};
    for (std::int64_t w = 1; w <= 32; ++w) {
        if (fixptWordLengthFits(w, steps, numCodedBits, softBits, storage)) {
            range.lowest = std::min(range.lowest, w);
            range.highest = w;
        }
    }
    return range;
}

std::int64_t largestFittingSoftBits(std::int64_t wordLength, std::int64_t steps, std::int64_t numCodedBits,
                                    StateMetricStorage storage) {
    std::int64_t b = 0;
    // Spread and branch metric both grow with b, so the first failure ends the search. With w = 8,
    // 6 steps and n = 2, b = 3 needs 98 and fits, b = 4 needs 210 and does not: the result is 3.
    while (b < 30 && fixptWordLengthFits(wordLength, steps, numCodedBits, b + 1, storage)) {
        ++b;
    }
    return b;
}

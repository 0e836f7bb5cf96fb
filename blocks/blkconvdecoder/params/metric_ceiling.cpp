#include "params/metric_ceiling.h"

#include <limits>

std::int64_t trellisMixingSteps(std::int64_t numStates, std::int64_t numUncodedBits) {
    std::int64_t memory = 0;
    while (memory < 62 && (std::int64_t{1} << memory) < numStates) {
        ++memory;
    }
    return numUncodedBits < 1 ? memory : (memory + numUncodedBits - 1) / numUncodedBits;
}

std::int64_t pathMetricSpread(std::int64_t numStates, std::int64_t numUncodedBits, std::int64_t numCodedBits,
                              std::int64_t softBits) {
    // Callers bound n by 30, b by 31 and the mixing steps by 62: no overflow.
    const std::int64_t branch = numCodedBits * ((std::int64_t{1} << softBits) - 1);
    return (trellisMixingSteps(numStates, numUncodedBits) + 1) * branch;
}

std::int32_t integerMetricCeiling(std::int64_t numStates, std::int64_t numUncodedBits, std::int64_t numCodedBits,
                                  std::int64_t softBits) {
    if (pathMetricSpread(numStates, numUncodedBits, numCodedBits, softBits) < kIntegerMetricCeiling) {
        return kIntegerMetricCeiling;
    }
    const std::int64_t branch = numCodedBits * ((std::int64_t{1} << softBits) - 1);
    return static_cast<std::int32_t>(std::numeric_limits<std::int32_t>::max() - branch);
}

std::int32_t fixptMetricCeiling(std::int64_t stateMetricWordLength) {
    if (stateMetricWordLength < 1 || stateMetricWordLength > 32) {
        return -1;
    }
    return static_cast<std::int32_t>((std::int64_t{1} << (stateMetricWordLength - 1)) - 1);
}

bool softBitsFit(std::int64_t softBits, std::int64_t ceiling, std::int64_t storageTop, std::int64_t numStates,
                 std::int64_t numUncodedBits, std::int64_t numCodedBits) {
    const std::int64_t branch = numCodedBits * ((std::int64_t{1} << softBits) - 1);
    return pathMetricSpread(numStates, numUncodedBits, numCodedBits, softBits) < ceiling &&
           ceiling + branch <= storageTop;
}

std::int64_t largestFittingSoftBits(std::int64_t ceiling, std::int64_t storageTop, std::int64_t numStates,
                                    std::int64_t numUncodedBits, std::int64_t numCodedBits) {
    std::int64_t b = 0;
    while (b < 30 && softBitsFit(b + 1, ceiling, storageTop, numStates, numUncodedBits, numCodedBits)) {
        ++b;
    }
    return b;
}

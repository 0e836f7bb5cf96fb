#include "params/trellis_limits.h"

#include <cstdint>
#include <limits>

#include "callbackbridge/bs.h"
#include "libyx/yx.h"
#include "foundation/raise_error.h"
#include "params/decoder_params.h"
#include "params/metric_ceiling.h"
#include "foundation/data_type_helpers.h"

namespace fragment = dspshared::systemmessagefragment;

bool checkTrellisTableSize(SysObjAdaptorSFun* block) {
    return checkTrellisTableSize(block, readParam(block, kParamUncodedBits), readParam(block, kParamNumStates),
                                 kParamNumStates);
}

bool checkTrellisTablesFull(SysObjAdaptorSFun* block) {
    return checkParamIsFull(block, kParamTrellisOutputs, fragment::mapBlkTrellisOutputs()) &&
           checkParamIsFull(block, kParamTrellisNextStates, fragment::mapBlkTrellisNextStates());
}

bool checkTrellisTables(SysObjAdaptorSFun* block) {
    return checkTrellisTables(block, readParam(block, kParamUncodedBits), readParam(block, kParamCodedBits),
                              readParam(block, kParamNumStates), kParamTrellisOutputs, kParamTrellisNextStates);
}

bool checkTracebackRingSize(SysObjAdaptorSFun* block) {
    return checkTracebackRingSize(block, readParam(block, kParamTracebackDepth), readParam(block, kParamNumStates),
                                  kParamTracebackDepth);
}

bool checkSoftBitsAgainstCeiling(SysObjAdaptorSFun* block, bool fixedPoint) {
    const std::int64_t b = readParam(block, kParamSoftBits);
    const std::int64_t n = readParam(block, kParamCodedBits);
    if (b < 1 || b > kMaxSoftBits || n < 1 || n > kMaxCodedBits) {
        raiseError<comm::system::softBitsTooWideForMetric>(block);
        return false;
    }
    if (!fixedPoint) {
        if (n * ((std::int64_t{1} << b) - 1) >= kIntegerMetricCeiling) {
            raiseError<comm::system::softBitsTooWideForMetric>(block);
            return false;
        }
        return true;
    }
    const std::int64_t k = readParam(block, kParamUncodedBits);
    const std::int64_t numStates = readParam(block, kParamNumStates);
    const std::int64_t wordLength = readParam(block, kParamStateMetricWordLength);
    const std::int64_t ceiling = fixptMetricCeiling(wordLength);
    // Unsigned words of w bits, or (a built-in integer input on the production
    // hardware) 32-bit signed work vectors.
    const std::int64_t storageTop = isInputFixptNotInteger(block, 0)
                                        ? (std::int64_t{1} << wordLength) - 1
                                        : std::int64_t{std::numeric_limits<std::int32_t>::max()};
    if (!softBitsFit(b, ceiling, storageTop, numStates, k, n)) {
        raiseError<comm::system::softBitsTooWideForTrellis>(
            block, largestFittingSoftBits(ceiling, storageTop, numStates, k, n));
        return false;
    }
    return true;
}

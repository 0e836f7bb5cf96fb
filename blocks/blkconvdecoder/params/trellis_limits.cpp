#include "params/trellis_limits.h"

#include <cstdint>
#include <limits>
#include <string>

#include "callbackbridge/bs.h"
#include "libyx/yx.h"
#include "foundation/raise_error.h"
#include "params/decoder_params.h"
#include "params/metric_ceiling.h"
#include "foundation/data_type_helpers.h"

namespace fragment = dspshared::systemmessagefragment;

bool checkTrellisTableSize(SysObjAdaptorSFun* block) {
    return checkTrellisTableSize(block, readParam(block, kParamUncodedBits), readParam(block, kParamNumStates),
                                 kParamNumStates, kParamUncodedBits);
}

bool checkTrellisTablesFull(SysObjAdaptorSFun* block) {
    return checkParamIsFull(block, kParamTrellisOutputs, fragment::mapBlkTrellisOutputs()) &&
           checkParamIsFull(block, kParamTrellisNextStates, fragment::mapBlkTrellisNextStates());
}

bool checkTrellisTables(SysObjAdaptorSFun* block) {
    return checkTrellisTables(block, readParam(block, kParamUncodedBits), readParam(block, kParamCodedBits),
                              readParam(block, kParamNumStates),
                              {kParamUncodedBits, kParamCodedBits, kParamNumStates, kParamTrellisOutputs,
                               kParamTrellisNextStates});
}

bool checkTracebackRingSize(SysObjAdaptorSFun* block) {
    return checkTracebackRingSize(block, readParam(block, kParamTracebackDepth), readParam(block, kParamNumStates),
                                  kParamTracebackDepth, kParamNumStates);
}

bool checkSoftBitsAgainstCeiling(SysObjAdaptorSFun* block, bool fixedPoint) {
    const std::int64_t b = readParam(block, kParamSoftBits);
    const std::int64_t n = readParam(block, kParamCodedBits);
    const auto refuseForMetric = [&](const std::string& metric) {
        const std::string softBits =
            VELSimCommon::dspParamField(kParamSoftBits, fragment::mapBlkNumberOfSoftDecisionBits());
        const std::string codedBits = VELSimCommon::dspParamField(kParamCodedBits, fragment::mapBlkNumberOfCodedBits());
        VELSimCommon::dspError(block, comm::system::softBitsTooWideForMetric(softBits, codedBits),
                               paramValuesText(block, {kParamSoftBits, kParamCodedBits}) + metric);
        return false;
    };
    if (b < 1 || b > kMaxSoftBits || n < 1 || n > kMaxCodedBits) {
        return refuseForMetric("");
    }
    if (!fixedPoint) {
        const std::int64_t branchMetric = n * ((std::int64_t{1} << b) - 1);
        return branchMetric < kIntegerMetricCeiling ||
               refuseForMetric(": a branch metric of up to " + std::to_string(branchMetric));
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
        VELSimCommon::dspError(
            block,
            comm::system::softBitsTooWideForTrellis(
                VELSimCommon::dspParamField(kParamSoftBits, fragment::mapBlkNumberOfSoftDecisionBits()),
                largestFittingSoftBits(ceiling, storageTop, numStates, k, n)),
            paramValuesText(block, {kParamSoftBits, kParamStateMetricWordLength, kParamNumStates, kParamUncodedBits,
                                    kParamCodedBits}));
        return false;
    }
    return true;
}

#include "params/trellis_limits.h"

#include <cstdint>
#include <string>
#include <vector>

#include "callbackbridge/bs.h"
#include "libyx/yx.h"
#include "foundation/raise_error.h"
#include "params/decoder_params.h"
#include "params/metric_ceiling.h"
#include "foundation/data_type_helpers.h"
#include "foundation/trellis_reach.h"
#include "velshared/params.h"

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

namespace {

// Past 2^26 element operations (a second or so) the search for m gives way to
// the estimate; a trellis of shift registers with up to 2^19 states and one
// input bit stays within it.
constexpr std::int64_t kReachSearchBudget = std::int64_t{1} << 26;
constexpr std::int64_t kMaxReachSteps = 64;

std::string softBitsField() {
    return VELSimCommon::dspParamField(kParamSoftBits, fragment::mapBlkNumberOfSoftDecisionBits());
}

}  // namespace

std::int64_t trellisSteps(SysObjAdaptorSFun* block) {
    const std::int64_t numStates = readParam(block, kParamNumStates);
    const std::int64_t k = readParam(block, kParamUncodedBits);
    const std::int64_t estimate = trellisMixingSteps(numStates, k);
    const VELSimCommon::dspParam table(block, VELSimCommon::ProductPrefix::comm, kParamTrellisNextStates,
                                       fragment::mapBlkTrellisNextStates());
    if (numStates < 1 || k < 0 || k > kMaxUncodedBits || numStates > (kMaxTrellisEntries >> k) ||
        table.getNumberOfElements() != (numStates << k)) {
        return estimate;
    }
    std::vector<std::uint32_t> nextStates(static_cast<std::size_t>(numStates << k));
    for (std::size_t i = 0; i < nextStates.size(); ++i) {
        nextStates[i] = static_cast<std::uint32_t>(table.getRealValueAsDouble(static_cast<int>(i)));
    }
    return trellisReachSteps(nextStates, numStates, std::int64_t{1} << k, kMaxReachSteps, kReachSearchBudget)
        .value_or(estimate);
}

bool checkSoftBitsAgainstIntegerCeiling(SysObjAdaptorSFun* block) {
    const std::int64_t b = readParam(block, kParamSoftBits);
    const std::int64_t n = readParam(block, kParamCodedBits);
    const auto refuse = [&](const std::string& metric) {
        const std::string codedBits = VELSimCommon::dspParamField(kParamCodedBits, fragment::mapBlkNumberOfCodedBits());
        VELSimCommon::dspError(block, comm::system::softBitsTooWideForMetric(softBitsField(), codedBits),
                               paramValuesText(block, {kParamSoftBits, kParamCodedBits}) + metric);
        return false;
    };
    if (b < 1 || b > kMaxSoftBits || n < 1 || n > kMaxCodedBits) {
        return refuse("");
    }
    const std::int64_t branchMetric = largestBranchMetric(n, b);
    return branchMetric < kIntegerMetricCeiling || refuse(": a branch metric of up to " + std::to_string(branchMetric));
}

bool checkFixptStateMetrics(SysObjAdaptorSFun* block) {
    const bool soft = readParam(block, kParamDecisionType) == kSoftDecision;
    const std::int64_t b = soft ? readParam(block, kParamSoftBits) : 1;
    const std::int64_t n = readParam(block, kParamCodedBits);
    if (b < 1 || b > kMaxSoftBits || n < 1 || n > kMaxCodedBits) {
        VELSimCommon::dspError(block, comm::system::softBitsTooWideForTrellis(softBitsField(), 0),
                               paramValuesText(block, {kParamSoftBits, kParamCodedBits}));
        return false;
    }
    const std::int64_t wordLength = readParam(block, kParamStateMetricWordLength);
    const std::int64_t steps = trellisSteps(block);
    // Unsigned words of w bits, or (a built-in integer input on the production
    // hardware) 32-bit signed work vectors.
    const StateMetricStorage storage =
        isInputFixptNotInteger(block, 0) ? StateMetricStorage::unsignedWords : StateMetricStorage::signed32;
    if (fixptWordLengthFits(wordLength, steps, n, b, storage)) {
        return true;
    }
    const std::string values =
        (soft ? paramValuesText(block, {kParamStateMetricWordLength, kParamDecisionType, kParamSoftBits,
                                        kParamCodedBits, kParamNumStates, kParamUncodedBits})
              : paramValuesText(block, {kParamStateMetricWordLength, kParamDecisionType, kParamCodedBits,
                                        kParamNumStates, kParamUncodedBits})) +
        ": m = " + std::to_string(steps) + " steps, a spread of " + std::to_string(pathMetricSpread(steps, n, b)) +
        " against a ceiling of " + std::to_string(fixptMetricCeiling(wordLength));
    const WordLengthRange range = fixptWordLengths(steps, n, b, storage);
    if (range.empty()) {
        VELSimCommon::dspError(block,
                               comm::system::softBitsTooWideForTrellis(
                                   softBitsField(), largestFittingSoftBits(wordLength, steps, n, storage)),
                               values);
        return false;
    }
    VELSimCommon::dspError(block,
                           comm::system::stateMetricWordLenOutOfRange(
                               VELSimCommon::dspParamField(kParamStateMetricWordLength,
                                                           fragment::mapBlkStateMetricWordLength()),
                               range.lowest, range.highest),
                           values);
    return false;
}

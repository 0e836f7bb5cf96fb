/*
 * Validates the trellis, traceback and metric parameters before the decoder relies on them. The
 * short wrappers read the dialog values and hand them, with their parameter indices, to shared
 * overloads. The metric checks combine the branch-metric arithmetic with the reach of the trellis,
 * which trellisReachOf computes and remembers per thread. Each check returns false on failure, and
 * the fixed-point one decides which parameter to blame.
 */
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
    // The second table is not examined once the first has failed, so one call reports one table at
    // most.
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

// Past 2^26 element operations (well under a second) the search for m gives
// way to an upper bound; a trellis of shift registers of up to 2^22 branches
// stays within it.
constexpr std::int64_t kReachSearchBudget = std::int64_t{1} << 26;

std::string softBitsField() {
    return VELSimCommon::dspParamField(kParamSoftBits, fragment::mapBlkNumberOfSoftDecisionBits());
}

// "m = 6 steps", "m is at most 3970 steps (a bound: finding m exactly would
// cost too much)", or why there is no m.
std::string reachText(const TrellisReach& reach) {
    switch (reach.found) {
    case TrellisReach::Found::exactly:
        return "m = " + std::to_string(reach.steps) + " steps";
    case TrellisReach::Found::atMost:
        return "m is at most " + std::to_string(reach.steps) + " steps (a bound: finding m exactly would cost too much)";
    case TrellisReach::Found::never:
        break;
    }
    // Only a trellis without any m gets this far, since the two bounded cases return from the
    // switch.
    const std::string states = "the " + std::to_string(reach.reachable) + " states reached from state 0";
    if (reach.period == 0) {
        return "no m: not every one of " + states + " reaches every other";
    }
    // With a period of 2, for example, some pairs of states are joined only by even numbers of
    // steps and others only by odd ones, so no single step count serves all pairs.
    return "no m: " + states + " reach each other only in numbers of steps that are multiples of " +
           std::to_string(reach.period);
}

// The table and k together identify a result. The number of states needs no field of its own,
// because the table has S x 2^k entries and equal tables with equal k imply equal S.
struct LastReach {
    bool found = false;
    std::int64_t uncodedBits = 0;
    std::vector<std::uint32_t> nextStates;
    TrellisReach reach;
};

}  // namespace

TrellisReach trellisReachOf(SysObjAdaptorSFun* block) {
    const std::int64_t numStates = readParam(block, kParamNumStates);
    const std::int64_t k = readParam(block, kParamUncodedBits);
    const VELSimCommon::dspParam table(block, VELSimCommon::ProductPrefix::comm, kParamTrellisNextStates,
                                       fragment::mapBlkTrellisNextStates());
    // The order matters: k is bounded before it is used as a shift count, and S is compared with
    // the shifted limit so that S x 2^k cannot exceed the entry limit. The element count must then
    // match exactly, which keeps the loop below inside the table. For S = 64 and k = 1 it must be
    // 128. Anything else returns a default reach without a search.
    if (numStates < 1 || k < 0 || k > kMaxUncodedBits || numStates > (kMaxTrellisEntries >> k) ||
        table.getNumberOfElements() != (numStates << k)) {
        return {};
    }
    std::vector<std::uint32_t> nextStates(static_cast<std::size_t>(numStates << k));
    for (std::size_t i = 0; i < nextStates.size(); ++i) {
        const double next = table.getRealValueAsDouble(static_cast<int>(i));
        // Written as a negated range test so that NaN is rejected too; the conversion to an
        // unsigned integer below is then always in range.
        if (!(next >= 0 && next < static_cast<double>(numStates))) {
            return {};
        }
        nextStates[i] = static_cast<std::uint32_t>(next);
    }
    // The checks, the start and the code generator of a block each ask for
    // the reach of the same table: the last one found is kept.
    thread_local LastReach last;
    if (!last.found || last.uncodedBits != k || last.nextStates != nextStates) {
        // The entry is marked invalid before the search and valid only after all its fields are
        // stored. If the search or an assignment throws, the next call searches again instead of
        // returning a half-updated result.
        last.found = false;
        last.reach = trellisReach(nextStates, numStates, std::int64_t{1} << k, 0, kReachSearchBudget);
        last.uncodedBits = k;
        // The table is moved only after the search has read it.
        last.nextStates = std::move(nextStates);
        last.found = true;
    }
    return last.reach;
}

bool checkSoftBitsAgainstIntegerCeiling(SysObjAdaptorSFun* block) {
    const std::int64_t b = readParam(block, kParamSoftBits);
    const std::int64_t n = readParam(block, kParamCodedBits);
    // Raises the error and returns false, so it can stand on the right of the || in the final
    // test.
    const auto refuse = [&](const std::string& metric) {
        const std::string codedBits = VELSimCommon::dspParamField(kParamCodedBits, fragment::mapBlkNumberOfCodedBits());
        VELSimCommon::dspError(block, comm::system::softBitsTooWideForMetric(softBitsField(), codedBits),
                               paramValuesText(block, {kParamSoftBits, kParamCodedBits}) + metric);
        return false;
    };
    // Out-of-range values are refused before the branch metric is computed, so the shift and the
    // product stay within 64 bits. No metric is quoted in that case.
    if (b < 1 || b > kMaxSoftBits || n < 1 || n > kMaxCodedBits) {
        return refuse("");
    }
    const std::int64_t branchMetric = largestBranchMetric(n, b);
    // With n = 2, b = 14 gives 2 x 16383 = 32766 and passes, while b = 15 gives 65534 and is
    // refused.
    return branchMetric < kIntegerMetricCeiling || refuse(": a branch metric of up to " + std::to_string(branchMetric));
}

bool checkFixptStateMetrics(SysObjAdaptorSFun* block) {
    const bool soft = readParam(block, kParamDecisionType) == kSoftDecision;
    // Without soft decisions the soft-bits parameter is not read, and one bit is assumed.
    const std::int64_t b = soft ? readParam(block, kParamSoftBits) : 1;
    const std::int64_t n = readParam(block, kParamCodedBits);
    if (b < 1 || b > kMaxSoftBits || n < 1 || n > kMaxCodedBits) {
        // The 0 stands in the place of the largest fitting b, because none has been worked out at
        // this point.
        VELSimCommon::dspError(block, comm::system::softBitsTooWideForTrellis(softBitsField(), 0),
                               paramValuesText(block, {kParamSoftBits, kParamCodedBits}));
        return false;
    }
    const std::int64_t wordLength = readParam(block, kParamStateMetricWordLength);
    const TrellisReach reach = trellisReachOf(block);
    // Unsigned words of w bits, or (a built-in integer input on the production
    // hardware) 32-bit signed work vectors.
    const StateMetricStorage storage =
        isInputFixptNotInteger(block, 0) ? StateMetricStorage::unsignedWords : StateMetricStorage::signed32;
    // The reach must be bounded before its step count is used. A bound from above is accepted like
    // an exact m; it can only make the test stricter.
    if (reach.bounded() && fixptWordLengthFits(wordLength, reach.steps, n, b, storage)) {
        return true;
    }
    // Built once for the three refusals below. Soft bits are listed only when they take part, and
    // spread and ceiling are quoted only when the reach is bounded.
    const std::string values =
        (soft ? paramValuesText(block, {kParamStateMetricWordLength, kParamDecisionType, kParamSoftBits,
                                        kParamCodedBits, kParamNumStates, kParamUncodedBits})
              : paramValuesText(block, {kParamStateMetricWordLength, kParamDecisionType, kParamCodedBits,
                                        kParamNumStates, kParamUncodedBits})) +
        ": " + reachText(reach) +
        (reach.bounded() ? ", a spread of " + std::to_string(pathMetricSpread(reach.steps, n, b)) +
                               " against a ceiling of " + std::to_string(fixptMetricCeiling(wordLength))
                         : std::string());
    // The refusals go from the least to the most easily cured cause. If no word length works even
    // with b = 1, changing b or w cannot help, so the next-state table is named.
    if (!reach.bounded() || fixptWordLengths(reach.steps, n, 1, storage).empty()) {
        VELSimCommon::dspError(block,
                               comm::system::nextStatesSpreadUnbounded(VELSimCommon::dspParamField(
                                   kParamTrellisNextStates, fragment::mapBlkTrellisNextStates())),
                               values);
        return false;
    }
    // Now the configured b is tried. With 6 steps and n = 2, b = 1 has a spread of 14 and fits
    // from w = 5, but b = 29 has one of about 7.5 x 10^9, beyond the ceiling of even w = 32, so b
    // is named.
    const WordLengthRange range = fixptWordLengths(reach.steps, n, b, storage);
    if (range.empty()) {
        VELSimCommon::dspError(block,
                               comm::system::softBitsTooWideForTrellis(
                                   softBitsField(), largestFittingSoftBits(wordLength, reach.steps, n, storage)),
                               values);
        return false;
    }
    // Some word length works here, just not the configured one. For 6 steps, n = 2, b = 3 and w =
    // 7, the spread of 98 exceeds the ceiling of 63, and in signed storage the message offers 8 to
    // 31.
    VELSimCommon::dspError(block,
                           comm::system::stateMetricWordLenOutOfRange(
                               VELSimCommon::dspParamField(kParamStateMetricWordLength,
                                                           fragment::mapBlkStateMetricWordLength()),
                               range.lowest, range.highest),
                           values);
    return false;
}

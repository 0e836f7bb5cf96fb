/*
 * Validates the five parameters of a trellis in the order in which they depend on each other: the
 * two bit counts, the number of states, then the two tables. It stops at the first check that
 * fails, so one call does not go on to judge later parameters by a bad earlier one.
 */
#include "foundation/trellis_param_checks.h"

#include <cstdint>

#include "foundation/checker_presets.h"
#include "foundation/checker_runs.h"
#include "foundation/param_helpers.h"
#include "foundation/trellis_checks.h"
#include "messages/messages.h"

bool checkTrellisParams(SysObjAdaptorSFun* block, const TrellisParamIndices& index, int maxUncodedBits,
                        int maxCodedBits) {
    namespace fragment = dspshared::systemmessagefragment;
    constexpr VELSimCommon::ProductPrefix kComm = VELSimCommon::ProductPrefix::comm;
    const VELSimCommon::dspParamCheckerID positive = initPositiveIntegerScalarChecker(kComm);
    const VELSimCommon::dspParamCheckerID table = initNonNegativeIntegerDims5Checker(kComm);

    // Both bit counts must be positive and capped before they are read below, because they become
    // shift counts in the size and table checks.
    if (!passesChecker(positive, block, index.uncodedBits, fragment::mapBlkNumberOfUncodedBits()) ||
        !passesPositiveIntegerUpTo(block, kComm, index.uncodedBits, fragment::mapBlkNumberOfUncodedBits(),
                                   maxUncodedBits) ||
        !passesChecker(positive, block, index.codedBits, fragment::mapBlkNumberOfCodedBits()) ||
        !passesPositiveIntegerUpTo(block, kComm, index.codedBits, fragment::mapBlkNumberOfCodedBits(), maxCodedBits)) {
        return false;
    }
    const std::int64_t k = readIntDialogParam(block, index.uncodedBits);
    const std::int64_t n = readIntDialogParam(block, index.codedBits);
    // Short-circuiting matters: the state count is read for the size check only after it has
    // passed as a positive integer.
    if (!passesChecker(positive, block, index.numStates, fragment::mapBlkNumberOfTrellisStates()) ||
        !checkTrellisTableSize(block, k, readIntDialogParam(block, index.numStates), index.numStates,
                               index.uncodedBits)) {
        return false;
    }
    const std::int64_t numStates = readIntDialogParam(block, index.numStates);
    // Each table's class is tested before its contents, and the cross-check against k, n and
    // numStates comes last, when both tables have passed on their own.
    return checkParamIsFull(block, index.outputs, fragment::mapBlkTrellisOutputs()) &&
           passesChecker(table, block, index.outputs, fragment::mapBlkTrellisOutputs()) &&
           checkParamIsFull(block, index.nextStates, fragment::mapBlkTrellisNextStates()) &&
           passesChecker(table, block, index.nextStates, fragment::mapBlkTrellisNextStates()) &&
           checkTrellisTables(block, k, n, numStates, index);
}

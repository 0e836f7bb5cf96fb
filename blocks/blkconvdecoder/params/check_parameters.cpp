// mdlCheckParameters: a fixed list of checks, stopping at the first failure.
// Besides the shape and value checks of each field, it bounds k, n, b, S, D
// and the state-metric word length so that every size the decoder derives
// fits 32 bits and its memory stays bounded, refuses sparse tables, and checks
// the trellis tables against k, n and S. The soft-decision width is checked
// against the metric ceiling of the decoder the input type selects, in
// mdlSetWorkWidths.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/checker_presets.h"
#include "foundation/checker_runs.h"
#include "foundation/raise_error.h"
#include "params/decoder_params.h"
#include "params/trellis_limits.h"

namespace {

using VELSimCommon::dspParamCheckerID;
using VELSimCommon::ProductPrefix;
namespace fragment = dspshared::systemmessagefragment;

constexpr ProductPrefix kComm = ProductPrefix::comm;

bool passes(const dspParamCheckerID& checker, SysObjAdaptorSFun* block, int index,
            const resource_core::BaseMsgID& field) {
    return checker.check(block, index, field, VELSimCommon::PARAM_ERROR_REPORT, 0);
}

// A positive integer scalar no larger than `upper`, reported by the checker.
bool passesUpTo(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& field, int upper) {
    return passesPositiveIntegerUpTo(block, kComm, index, field, upper);
}

// The puncture vector: a vector of more than one element, each 0 or 1, or a
// scalar 0 or 1.
bool puncVecPasses(SysObjAdaptorSFun* block) {
    dspParamCheckerID vector = initIntegerVectorChecker(kComm);
    vector.setValueRule(3);
    vector.setSizeRule(1, 3, 1);
    if (vector.check(block, kParamPunctureVector, fragment::mapBlkPunctureVector(), VELSimCommon::PARAM_ERROR_SILENT,
                     0)) {
        return true;
    }
    dspParamCheckerID scalar = initIntegerScalarChecker(kComm);
    scalar.setValueRule(3);
    if (scalar.check(block, kParamPunctureVector, fragment::mapBlkPunctureVector(), VELSimCommon::PARAM_ERROR_SILENT,
                     0)) {
        return true;
    }
    raiseParamError<comm::system::puncVecWrongTypeOrVals>(block, kParamPunctureVector,
                                                          fragment::mapBlkPunctureVector());
    return false;
}

bool checkAll(SysObjAdaptorSFun* block) {
    const dspParamCheckerID positive = initPositiveIntegerScalarChecker(kComm);
    const dspParamCheckerID table = initNonNegativeIntegerDims5Checker(kComm);
    using namespace VELSimCommon;

    if (!passes(positive, block, kParamUncodedBits, fragment::mapBlkNumberOfUncodedBits()) ||
        !passesUpTo(block, kParamUncodedBits, fragment::mapBlkNumberOfUncodedBits(), kMaxUncodedBits)) {
        return false;
    }
    if (!passes(positive, block, kParamCodedBits, fragment::mapBlkNumberOfCodedBits()) ||
        !passesUpTo(block, kParamCodedBits, fragment::mapBlkNumberOfCodedBits(), kMaxCodedBits)) {
        return false;
    }
    if (!passes(positive, block, kParamNumStates, fragment::mapBlkNumberOfTrellisStates()) ||
        !checkTrellisTableSize(block)) {
        return false;
    }
    if (!checkTrellisTablesFull(block) ||
        !passes(table, block, kParamTrellisOutputs, fragment::mapBlkTrellisOutputs()) ||
        !passes(table, block, kParamTrellisNextStates, fragment::mapBlkTrellisNextStates()) ||
        !checkTrellisTables(block)) {
        return false;
    }
    if (!dspIsPopupParamValid(block, kParamDecisionType, 1, 3, fragment::mapBlkDecisionType())) {
        return false;
    }
    if (readParam(block, kParamDecisionType) == kSoftDecision &&
        (!passes(positive, block, kParamSoftBits, fragment::mapBlkNumberOfSoftDecisionBits()) ||
         !passesUpTo(block, kParamSoftBits, fragment::mapBlkNumberOfSoftDecisionBits(), kMaxSoftBits))) {
        return false;
    }
    if (!passes(positive, block, kParamTracebackDepth, fragment::mapBlkTracebackDepth()) ||
        !checkTracebackRingSize(block)) {
        return false;
    }
    if (!dspIsPopupParamValid(block, kParamOperationMode, 1, 3, "Operation mode") ||
        !dspIsCheckboxParamValid(block, kParamResetPort, "Reset input port") ||
        !dspIsPopupParamValid(block, kParamOutputType, 1, 11, fragment::mapBlkOutputDataType()) ||
        !dspIsCheckboxParamValid(block, kParamVerifyInputs, "Verify input values") ||
        !dspIsCheckboxParamValid(block, kParamPuncturing, "Puncturing") ||
        !dspIsCheckboxParamValid(block, kParamDelayedReset, "Delayed reset")) {
        return false;
    }
    if (isPuncturingOn(block) &&
        (!checkParamIsFull(block, kParamPunctureVector, fragment::mapBlkPunctureVector()) || !puncVecPasses(block))) {
        return false;
    }
    if (!dspIsCheckboxParamValid(block, kParamErasurePort, "Erasure input port")) {
        return false;
    }
    if (readParam(block, kParamDecisionType) != kUnquantized &&
        (!passes(positive, block, kParamStateMetricWordLength, fragment::mapBlkStateMetricWordLength()) ||
         !passesUpTo(block, kParamStateMetricWordLength, fragment::mapBlkStateMetricWordLength(),
                     kMaxStateMetricWordLength))) {
        return false;
    }
    return true;
}

}  // namespace

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    checkAll(block);
}

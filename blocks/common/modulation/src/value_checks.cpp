/*
 * Checks the popup, distance, power, phase and noise variance parameters of a block. The checkers
 * are layered: a base checker sets the dimension, complexity and value rules, and the positive one
 * adds a relation to 0. The distance and power checks let an empty value pass in simulation mode
 * 1, while the phase and noise variance checks make no such exception. Most functions report
 * through the block's error status instead of a return value.
 */
#include "modulation/value_checks.h"

#include "callbackbridge/bs.h"
#include "foundation/raise_error.h"
#include "messages/comm_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/dialog_accessors.h"
#include "velshared/errors.h"
#include "velshared/params.h"

using VELSimCommon::dspParamCheckerID;
using VELSimCommon::ProductPrefix;
namespace frag = dspshared::systemmessagefragment;

namespace {

// Shared by the distance and power checks. Emptiness is tested first, so that the checker does not
// get to see an empty value in simulation mode 1.
void checkPositiveUnlessEmptyInSimMode1(SysObjAdaptorSFun* block, int paramIndex,
                                        const resource_core::BaseMsgID& fragment) {
    if (isParamEmptyInSimMode1(block, paramIndex)) {
        return;
    }
    initModPositiveRealScalarChecker().check(block, paramIndex, fragment, 0, 0);
}

}  // namespace

dspParamCheckerID initModRealScalarChecker() {
    dspParamCheckerID checker(ProductPrefix::comm);
    checker.setDimsRule(1);
    checker.setComplexityRule(1);
    checker.setValueRule(2);
    return checker;
}

// Extends the base checker, so a change to the base rules also reaches the distance, power and
// noise variance checks.
dspParamCheckerID initModPositiveRealScalarChecker() {
    dspParamCheckerID checker = initModRealScalarChecker();
    checker.setRelation(5);
    checker.setBoundDouble(0.0);
    return checker;
}

// The second popup is tested only when the first one is valid. The first has two choices, while
// the upper limit of the second depends on useFirstCount: with the flag set and counts 3 and 2,
// choice 3 is accepted, and without it the limit is 2.
bool checkPopupParams(SysObjAdaptorSFun* block, const PopupRef& first, const PopupRef& second, bool useFirstCount,
                      int firstCount, int secondCount) {
    if (!VELSimCommon::dspIsPopupParamValid(block, first.index, 1, 2, first.name)) {
        return false;
    }
    return VELSimCommon::dspIsPopupParamValid(block, second.index, 1, useFirstCount ? firstCount : secondCount,
                                              second.name);
}

void checkMinimumDistance(SysObjAdaptorSFun* block, int paramIndex) {
    checkPositiveUnlessEmptyInSimMode1(block, paramIndex, frag::mapBlkMinimumDistance());
}

void checkAveragePower(SysObjAdaptorSFun* block, int paramIndex) {
    checkPositiveUnlessEmptyInSimMode1(block, paramIndex, frag::mapBlkAveragePower());
}

void checkPeakPower(SysObjAdaptorSFun* block, int paramIndex) {
    checkPositiveUnlessEmptyInSimMode1(block, paramIndex, frag::mapBlkPeakPower());
}

// Checks just the parameter that the chosen normalization uses, so a bad value in one of the other
// two raises no error here. Types outside 1 to 3 check nothing.
void checkNormalizationParam(SysObjAdaptorSFun* block, int normalizationType, int minDistanceIndex,
                             int averagePowerIndex, int peakPowerIndex) {
    switch (normalizationType) {
        case 1:
            checkMinimumDistance(block, minDistanceIndex);
            break;
        case 2:
            checkAveragePower(block, averagePowerIndex);
            break;
        case 3:
            checkPeakPower(block, peakPowerIndex);
            break;
        default:
            break;
    }
}

// Uses the base checker without a relation to 0, since a phase may be zero or negative.
void checkPhaseOffset(SysObjAdaptorSFun* block, int paramIndex) {
    initModRealScalarChecker().check(block, paramIndex, frag::mapBlkPhaseOffset(), 0, 0);
}

// Applies the same rules as the phase offset check, but names the parameter with plain text and
// passes a different report argument.
void checkPhaseRotation(SysObjAdaptorSFun* block, int paramIndex) {
    initModRealScalarChecker().check(block, paramIndex, "Phase rotation", VELSimCommon::PARAM_ERROR_REPORT, 0);
}

void checkNoiseVariance(SysObjAdaptorSFun* block, int paramIndex) {
    initModPositiveRealScalarChecker().check(block, paramIndex, frag::mapBlkNoiseVariance(), 0, 0);
}

// A positive double can turn into 0 when narrowed to single: 1e-50 lies below the smallest
// positive single, about 1.4e-45. For ids other than 1 the result is true without reading the
// parameter.
bool noiseVarianceStaysPositiveIn(SysObjAdaptorSFun* block, int paramIndex, int typeId) {
    constexpr int kSingleType = 1;
    if (typeId != kSingleType) {
        return true;
    }
    const VELSimCommon::dspParam view(block, VELSimCommon::ProductPrefix::comm, paramIndex,
                                      frag::mapBlkNoiseVariance());
    if (static_cast<float>(view.getRealValueAsDouble(0)) > 0.0f) {
        return true;
    }
    refuseDialogNoiseVariance(block, paramIndex, "0 in single precision");
    return false;
}

// The text in why is joined to the parameter's own text after a comma, so a short phrase fits
// best.
void refuseDialogNoiseVariance(SysObjAdaptorSFun* block, int paramIndex, const std::string& why) {
    raiseErrorWithValues<comm::system::noiseVarNotRealPosScl>(
        block, paramValueText(block, paramIndex) + ", " + why,
        VELSimCommon::dspParamField(paramIndex, frag::mapBlkNoiseVariance()));
}

// mdlCheckParameters: the popups, then each field in a fixed order, stopping
// at the first failure with the block's own message. The pulse coefficients
// must also be real (the run time reads them as such), and M at most 2^30.
#include "callbackbridge/bs.h"
#include "foundation/raise_error.h"
#include "cpm/param_checks.h"
#include "foundation/callback_export.h"
#include "foundation/checker_presets.h"
#include "messages/messages.h"
#include "modulation/dialog_accessors.h"
#include "modulation/mary_checks.h"
#include "params/check_parameters.h"
#include "params/cpm_mod_params.h"
#include "velshared/velshared.h"

namespace {

using VELSimCommon::dspParam;
using VELSimCommon::dspParamCheckerID;
using VELSimCommon::ProductPrefix;
namespace fragment = dspshared::systemmessagefragment;

// Decides whether the dialog values can be used, one check after another in checkCpmModParameters,
// whose && and || chains skip the remaining checks once one has failed. The order matters: the
// popups come first because the pulse shape selects which further fields are examined, and pulse
// length and samples per symbol are checked before the coefficients and the prehistory. The
// callback and any other caller share this one function.
constexpr ProductPrefix kComm = ProductPrefix::comm;

bool pendingError(SysObjAdaptorSFun* block) {
    return sysobj::bsGetErrorStatus(block) != nullptr;
}

// A finite integer of at least 1: L and sps.
dspParamCheckerID pulseLengthChecker() {
    // The preset is tightened by the setters that follow. One checker serves two fields, so a
    // change here moves the limits of both.
    dspParamCheckerID checker = initPositiveRule2ScalarChecker(kComm);
    VELSimCommon::setValueClassCheck(checker, 1);
    checker.setRelation(7);
    checker.setBound(1);
    checker.setValueRule(5);
    return checker;
}

dspParamCheckerID phaseOffsetChecker() {
    dspParamCheckerID checker = initRealScalarChecker(kComm);
    checker.setValueClass(1);
    checker.setValueRule(2);
    return checker;
}

// The two numbers are the accepted range of each popup, so a new menu entry also needs its upper
// limit raised here.
bool popupsPass(SysObjAdaptorSFun* block) {
    using VELSimCommon::dspIsPopupParamValid;
    return dspIsPopupParamValid(block, kParamInputType, 1, 2, fragment::mapBlkInputType()) &&
           dspIsPopupParamValid(block, kParamMapping, 1, 2, fragment::mapBlkMappingType()) &&
           dspIsPopupParamValid(block, kParamPulseShape, 1, 5, fragment::mapBlkPulseShape()) &&
           dspIsPopupParamValid(block, kParamRateOptions, 1, 3, fragment::mapBlkRateOptions()) &&
           dspIsPopupParamValid(block, kParamOutputDataType, 1, 2, fragment::mapBlkOutputDataType());
}

// Several non-negative indices, or one.
bool modulationIndexPasses(SysObjAdaptorSFun* block) {
    // The field is tried as an array first and then as a scalar. Failing the first form is not yet
    // an error; the message is raised only when both have failed.
    if (cpmPasses(initNonNegativeRealDims4Checker(kComm), block, kParamModulationIndex,
               fragment::mapBlkModulationIndex()) ||
        cpmPasses(initNonNegativeRealScalarChecker(kComm), block, kParamModulationIndex,
               fragment::mapBlkModulationIndex())) {
        return true;
    }
    raiseParamError<comm::system::modIndexNotRealNonNeg>(block, kParamModulationIndex,
                                                          dspshared::systemmessagefragment::mapBlkModulationIndex());
    return false;
}

// The parameters of the pulse shape chosen; the other shapes have none here.
bool pulseShapeParamsPass(SysObjAdaptorSFun* block) {
    const int shape = readTruncatedParam(block, kParamPulseShape, fragment::mapBlkPulseShape());
    // Tested before shape is used, since the value of a failed read could otherwise match neither
    // case below and pass as a shape without parameters.
    if (pendingError(block)) {
        return false;
    }
    // Shape 3 needs both the main lobe duration and the roll-off, shape 4 the BT product. For any
    // other shape these fields are not looked at, so a leftover value in them cannot stop the
    // block.
    if (shape == 3) {
        return cpmPassesOrRaises<comm::system::mainLobDurNotPosRealIntScl>(initPositiveIntegerScalarChecker(kComm),
                                                                        block, kParamMainLobeDuration,
                                                                        fragment::mapBlkMainLobePulseDuration()) &&
               cpmPassesOrRaises<comm::system::rolloffNotRealSclBinaryVal>(cpmRollOffChecker(), block, kParamRollOff,
                                                                        fragment::mapBlkRolloff());
    }
    if (shape == 4) {
        return cpmPassesOrRaises<comm::system::btProdNotPosRealScl>(initPositiveRealScalarChecker(kComm), block,
                                                                  kParamBtProduct, fragment::mapBlkBtProduct());
    }
    return true;
}

bool prehistoryPasses(SysObjAdaptorSFun* block) {
    // An empty field counts as not yet checkable rather than wrong. The length check needs both
    // the prehistory and the pulse length to be present, and the value check is skipped while M is
    // empty.
    if (!isParamEmptyInSimMode1(block, kParamPrehistory) && !isParamEmptyInSimMode1(block, kParamPulseLength) &&
        !cpmPrehistoryLengthPasses(block, cpmModPulseParams())) {
        return false;
    }
    return isParamEmptyInSimMode1(block, kParamMaryNumber) || cpmPrehistoryValuesPass(block, cpmModPulseParams());
}

}  // namespace

bool checkCpmModParameters(SysObjAdaptorSFun* block) {
    if (!popupsPass(block) || !cpmAlphabetSizePasses(block, kParamMaryNumber) || !modulationIndexPasses(block) ||
        !pulseShapeParamsPass(block)) {
        return false;
    }
    // Also used for samples per symbol below; only the message differs.
    const dspParamCheckerID pulseLength = pulseLengthChecker();
    if (!cpmPassesOrRaises<comm::system::pulsLenNotPosRealIntScl>(pulseLength, block, kParamPulseLength,
                                                               fragment::mapBlkPulseLength()) ||
        !cpmPassesOrRaises<comm::system::phsOffNotRealScl>(phaseOffsetChecker(), block, kParamPhaseOffset,
                                                        fragment::mapBlkPhaseOffset()) ||
        !cpmPassesOrRaises<comm::system::sampPerSymNotPosRealIntScl>(pulseLength, block, kParamSamplesPerSymbol,
                                                                  fragment::mapBlkSamplesPerSymbol())) {
        return false;
    }
    if (!cpmPulseCoefficientsPass(block, cpmModPulseParams())) {
        return false;
    }
    dspParamCheckerID numeric(kComm);
    numeric.setValueClass(6);
    // The checker is told to report the failure itself, so no block message is raised here.
    if (!numeric.check(block, kParamOutputBufferIc, fragment::mapBlkOutputBufferInitialConditions(),
                       VELSimCommon::PARAM_ERROR_REPORT, 0)) {
        return false;
    }
    return prehistoryPasses(block);
}

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    // The result is dropped because a failed check leaves its error on the block; the bool serves
    // direct callers.
    checkCpmModParameters(block);
}

// mdlCheckParameters: the popups, then each field in a fixed order, stopping
// at the first failure with the block's own message. The pulse coefficients
// must also be real (the run time reads them as such), M at most 2^30, and
// every modulation index on the phase grid of P.
#include <cstdint>
#include <cstdlib>

#include "callbackbridge/bs.h"
#include "foundation/raise_error.h"
#include "cpm/param_checks.h"
#include "foundation/callback_export.h"
#include "foundation/checker_presets.h"
#include "foundation/param_helpers.h"
#include "messages/messages.h"
#include "modulation/dialog_accessors.h"
#include "modulation/mary_checks.h"
#include "params/cpm_params.h"
#include "params/value_requirements.h"
#include "velshared/velshared.h"

namespace {

using VELSimCommon::dspParam;
using VELSimCommon::dspParamCheckerID;
using VELSimCommon::ProductPrefix;
namespace fragment = dspshared::systemmessagefragment;

constexpr ProductPrefix kComm = ProductPrefix::comm;

// Parameter views and readers leave their errors on the block instead of returning them, so
// callers test this after each read and before using the value.
bool pendingError(SysObjAdaptorSFun* block) {
    return sysobj::bsGetErrorStatus(block) != nullptr;
}

// Real integer scalar, at least `least`.
dspParamCheckerID integerAtLeast(int least) {
    dspParamCheckerID checker = initIntegerScalarChecker(kComm);
    checker.setRelation(7);
    checker.setBound(least);
    return checker;
}

dspParamCheckerID btProductChecker() {
    dspParamCheckerID checker = initPositiveRealScalarChecker(kComm);
    checker.setValueRule(2);
    return checker;
}

dspParamCheckerID phaseOffsetChecker() {
    dspParamCheckerID checker = initRealScalarChecker(kComm);
    checker.setValueRule(2);
    return checker;
}

// The chain stops at the first popup out of range, so one message is raised. It must run before
// pulseShapeParamsPass, which branches on the pulse shape popup.
bool popupsPass(SysObjAdaptorSFun* block) {
    using VELSimCommon::dspIsPopupParamValid;
    return dspIsPopupParamValid(block, kParamOutputType, 1, 2, fragment::mapBlkOutputType()) &&
           dspIsPopupParamValid(block, kParamMapping, 1, 2, fragment::mapBlkMappingType()) &&
           dspIsPopupParamValid(block, kParamPulseShape, 1, 5, fragment::mapBlkPulseShape()) &&
           dspIsPopupParamValid(block, kParamRateOptions, 1, 3, fragment::mapBlkRateOptions()) &&
           dspIsPopupParamValid(block, kParamOutputDataType, 1, 5, fragment::mapBlkOutputDatatype());
}

// One non-negative index, or a vector of two or more.
bool modulationIndexPasses(SysObjAdaptorSFun* block) {
    // Neither attempt raises a message of its own choosing here: a value that misses the scalar
    // rule is tried as a vector, and the error below follows only when both miss.
    if (cpmPasses(initNonNegativeRealScalarChecker(kComm), block, kParamModulationIndex,
               fragment::mapBlkModulationIndex()) ||
        cpmPasses(initNonNegativeRealDims4Checker(kComm), block, kParamModulationIndex,
               fragment::mapBlkModulationIndexNumerator())) {
        return true;
    }
    raiseParamError<comm::system::modIndexNotRealNonNeg>(block, kParamModulationIndex,
                                                          dspshared::systemmessagefragment::mapBlkModulationIndex());
    return false;
}

// The parameters of the pulse shape chosen; the other shapes have none here.
bool pulseShapeParamsPass(const dspParamCheckerID& positive, SysObjAdaptorSFun* block) {
    // Shape 3 needs a main lobe length and a roll-off, shape 4 a BT product. For shapes 1, 2 and 5
    // those fields are left unchecked, so leftover values in them cannot block the dialog.
    const int shape = readTruncatedParam(block, kParamPulseShape, fragment::mapBlkPulseShape());
    if (pendingError(block)) {
        return false;
    }
    if (shape == 3) {
        return cpmPassesOrRaises<comm::system::mainLobDurNotPosRealIntScl>(
                   positive, block, kParamMainLobeLength, fragment::mapBlkSpectralRaisedCosineMainLobePulseLength()) &&
               cpmPassesOrRaises<comm::system::rolloffNotRealSclBinaryVal>(
                   cpmRollOffChecker(), block, kParamRollOff, fragment::mapBlkSpectralRaisedCosineRollOff());
    }
    if (shape == 4) {
        return cpmPassesOrRaises<comm::system::btProdNotPosRealScl>(btProductChecker(), block, kParamBtProduct,
                                                                  fragment::mapBlkGaussianBtProduct());
    }
    return true;
}

// Real coefficients, sps columns and at least two rows.
bool pulseCoefficientsPass(SysObjAdaptorSFun* block) {
    // Both views are opened first because the element counts below come from them, and each is
    // tested at once so that a failed read is never measured.
    const dspParam filter(block, kComm, kParamFilter, fragment::mapBlkPulseShapingFilter());
    if (pendingError(block)) {
        return false;
    }
    const dspParam sps(block, kComm, kParamSamplesPerSymbol, fragment::mapBlkSamplesPerSymbol());
    if (pendingError(block)) {
        return false;
    }
    if (!initRealParamChecker(kComm).check(block, kParamFilter, fragment::mapBlkPulseShapingFilter(),
                                           VELSimCommon::PARAM_ERROR_REPORT, 0)) {
        return false;
    }
    const std::int64_t numCoef = filter.getNumberOfElements();
    const std::int64_t numSps = sps.getNumberOfElements();
    // In simulation mode 1 the shape test waits until there is at least one coefficient and
    // exactly one sps value, so an empty filter passes here. In other modes the same empty filter
    // goes on to the shape test and is refused there, having too few coefficients.
    if (sysobj::bsGetSimMode(block) == 1 && !(numCoef >= 1 && numSps == 1)) {
        return true;
    }
    return pulseCoefficientShapePasses(block, filter, sps);
}

bool prehistoryPasses(SysObjAdaptorSFun* block) {
    // The length rule joins the prehistory with L, so it is skipped when either is reported empty
    // in simulation mode 1.
    if (!isParamEmptyInSimMode1(block, kParamPrehistory) && !isParamEmptyInSimMode1(block, kParamPulseLength) &&
        !prehistoryLengthPasses(block)) {
        return false;
    }
    // The value rule compares against M - 1 and is therefore skipped on an empty M alone; it does
    // not depend on whether the length rule ran.
    return isParamEmptyInSimMode1(block, kParamMaryNumber) || prehistoryValuesPass(block);
}

// Runs the checks so that each joint rule comes after the checks of the single fields it reads:
// popups before the pulse shape's own fields, L and sps before the coefficients and prehistory,
// and P before the phase grid. Keep that order when adding a check, or a joint rule will read a
// field that nothing has tested yet.
bool checkAll(SysObjAdaptorSFun* block) {
    // One checker serves every field that must be a whole number of 1 or more: main lobe length,
    // L, sps, D and P.
    const dspParamCheckerID positive = integerAtLeast(1);
    if (!popupsPass(block) || !cpmAlphabetSizePasses(block, kParamMaryNumber) || !modulationIndexPasses(block) ||
        !pulseShapeParamsPass(positive, block)) {
        return false;
    }
    if (!cpmPassesOrRaises<comm::system::pulsLenNotPosRealIntScl>(positive, block, kParamPulseLength,
                                                               fragment::mapBlkPulseLength()) ||
        !cpmPassesOrRaises<comm::system::phsOffNotRealScl>(phaseOffsetChecker(), block, kParamPhaseOffset,
                                                        fragment::mapBlkPhaseOffset()) ||
        !cpmPassesOrRaises<comm::system::sampPerSymNotPosRealIntScl>(positive, block, kParamSamplesPerSymbol,
                                                                  fragment::mapBlkSamplesPerSymbol())) {
        return false;
    }
    // Needs sps already accepted as a positive integer, since the filter's column count is
    // compared with it.
    if (!pulseCoefficientsPass(block)) {
        return false;
    }
    // This checker gets no relation, bound or value rule, so the initial conditions are held to
    // nothing beyond what its default check demands.
    const dspParamCheckerID anything(kComm);
    if (!anything.check(block, kParamOutputBufferIc, fragment::mapBlkOutputBufferInitialConditions(),
                        VELSimCommon::PARAM_ERROR_REPORT, 0)) {
        return false;
    }
    // The phase grid comes last because it multiplies each h by P: the indices passed near the top
    // of this function, and P passes in the term just before.
    return prehistoryPasses(block) &&
           cpmPassesOrRaises<comm::system::tracebkNotPosRealIntScl>(positive, block, kParamTracebackLength,
                                                                 fragment::mapBlkTracebackLength()) &&
           cpmPassesOrRaises<comm::system::modIndexDenNotPosRealIntScl>(positive, block, kParamIndexDenominator,
                                                                     fragment::mapBlkModulationIndexDenominator()) &&
           modulationIndexOnPhaseGrid(block);
}

}  // namespace

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    // The result is dropped because the callback returns nothing; a failure reaches the host
    // through the error raised on the block.
    checkAll(block);
}

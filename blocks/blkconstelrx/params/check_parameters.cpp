// mdlCheckParameters: the popups, the fixed-point modes of a hard decision
// (of a soft decision: real), the rounding and overflow modes, the
// constellation (both parts real vectors of one length) and the dialog
// variance of a soft decision, stopping at the first failure.
#include <cstddef>

#include "callbackbridge/bs.h"
#include "foundation/raise_error.h"
#include "foundation/callback_export.h"
#include "libyx/yx.h"
#include "messages/comm_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/dialog_accessors.h"
#include "modulation/error_status.h"
#include "modulation/value_checks.h"
#include "params/fixpt_checks.h"
#include "params/qam_demod_params.h"
#include "velshared/checkers.h"
#include "velshared/errors.h"
#include "velshared/params.h"

using VELSimCommon::dspIsPopupParamValid;
namespace frag = dspshared::systemmessagefragment;

namespace {

void checkQamPopupParams(SysObjAdaptorSFun* block) {
    if (!dspIsPopupParamValid(block, kParamOutputForm, 1, 2, frag::mapBlkOutputType()) ||
        !dspIsPopupParamValid(block, kParamDecisionType, 1, 3, frag::mapBlkDecisionType())) {
        return;
    }
    if (isSoftDecision(block)) {
        if (dspIsPopupParamValid(block, kParamVarianceSource, 1, 2, frag::mapBlkSoftDecisionVarianceSource())) {
            checkSoftDecisionModesReal(block);
        }
        return;
    }
    constexpr const char* kBitOutputType = "Output data type, bit output";
    constexpr const char* kIntOutputType = "Output data type, integer output";
    const bool valid = isBitOutput(block) ? dspIsPopupParamValid(block, kParamBitOutputType, 1, 11, kBitOutputType)
                                          : dspIsPopupParamValid(block, kParamIntOutputType, 1, 10, kIntOutputType);
    if (valid) {
        checkFixptPopups(block);
    }
}

std::size_t elementCount(SysObjAdaptorSFun* block, int index) {
    const yxArray_tag* a = sysobj::bsGetSFcnParam(block, index);
    return a == nullptr ? 0 : yxGetNumberOfElements(a);
}

// Both parts real vectors; parameter 1 is read at every index of parameter 0,
// so the two lengths must agree.
void checkConstellation(SysObjAdaptorSFun* block) {
    VELSimCommon::dspParamCheckerID checker(VELSimCommon::ProductPrefix::comm);
    checker.setDimsRule(2);
    checker.setComplexityRule(1);
    checker.setValueClass(1);
    checker.setValueRule(2);
    if (!checker.check(block, kParamConstellationRe, frag::mapBlkSignalConstellationReal(), 0, 0) ||
        !checker.check(block, kParamConstellationIm, frag::mapBlkSignalConstellationImag(), 0, 0)) {
        return;
    }
    const std::size_t real = elementCount(block, kParamConstellationRe);
    const std::size_t imag = elementCount(block, kParamConstellationIm);
    if (real != imag) {
        VELSimCommon::dspError(block, comm::system::sigConstReImLenMismatch(
                                          VELSimCommon::dspParamField(kParamConstellationIm,
                                                                      frag::mapBlkSignalConstellationImag()),
                                          static_cast<std::int64_t>(real), static_cast<std::int64_t>(imag)));
    }
}

}  // namespace

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    checkQamPopupParams(block);
    if (errorPending(block)) {
        return;
    }
    // Read by every fixed-point run and by the code generator.
    checkRoundingAndOverflowModes(block);
    if (errorPending(block)) {
        return;
    }
    checkConstellation(block);
    if (errorPending(block)) {
        return;
    }
    if (isSoftDecision(block) && !isParamEmptyInSimMode1(block, kParamConstellationRe)) {
        // the bit-set tables hold M/2 points per bit row
        const int M = getNumPoints(block);
        if (M < 2 || (M & (M - 1)) != 0) {
            raiseErrorWithValues<comm::system::softDecMNotPow2>(
                block, "M = " + std::to_string(M),
                VELSimCommon::dspParamField(kParamConstellationRe, frag::mapBlkSignalConstellationReal()));
            return;
        }
    }
    if (hasDialogVariance(block)) {
        checkNoiseVariance(block, kParamNoiseVariance);
    }
}

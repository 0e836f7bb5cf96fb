/*
 * Answers whether the first denominator coefficient is one, which the factories need to select a
 * kernel. One function reads it when the filter is built; the other reads the dialog value again
 * and refuses it if it is no longer one. In both, false means that an error stands on the block,
 * so callers just return.
 */
#include "diffeq/fltpt_a0.h"

#include "callbackbridge/bs.h"
#include "diffeq/filter_params.h"
#include "messages/messages.h"
#include "velshared/errors.h"
#include "velshared/params.h"

namespace diffeq {

bool readA0IsOne(SysObjAdaptorSFun* block, const FltptSetup& setup, bool* a0IsOne) {
    if (!setup.coeffsFromDialog) {
        *a0IsOne = isFirstDenCoeffOne(block);
        return true;
    }
    const VELSimCommon::dspParam den(block, VELSimCommon::ProductPrefix::dsp, kParamDenominator,
                                     dspshared::systemmessagefragment::mapBlkDenominatorCoefficients());
    // Reading the parameter can itself set an error, which is kept instead of being replaced by a
    // second one.
    if (sysobj::bsGetErrorStatus(block) != nullptr) return false;
    if (den.isEmpty()) {
        VELSimCommon::dspError(block, dsp::system::emptyFilterCoeffs());
        return false;
    }
    *a0IsOne = isFirstElementOne(den);
    return true;
}

bool tunedA0StaysOne(SysObjAdaptorSFun* block) {
    const VELSimCommon::dspParam den(block, VELSimCommon::ProductPrefix::dsp, kParamDenominator,
                                     dspshared::systemmessagefragment::mapBlkDenominatorCoefficients());
    if (sysobj::bsGetErrorStatus(block) != nullptr) return false;
    // Emptiness is tested first, so the first element is looked at only when there is one.
    if (den.isEmpty() || !isFirstElementOne(den)) {
        VELSimCommon::dspError(block, dsp::system::a0TunedFromOne(den.fieldName()),
                               VELSimCommon::dspParamValueText(block, kParamDenominator));
        return false;
    }
    return true;
}

}  // namespace diffeq

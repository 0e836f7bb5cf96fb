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
    if (sysobj::bsGetErrorStatus(block) != nullptr) return false;
    if (den.isEmpty()) {
        VELSimCommon::dspError(block, dsp::system::emptyFilterCoeffs());
        return false;
    }
    const bool realOne = den.getRealValueAsDouble(0) == 1.0;
    const bool imagZero = !den.isComplex() || den.getImagValueAsDouble(0) == 0.0;
    *a0IsOne = realOne && imagZero;
    return true;
}

}  // namespace diffeq

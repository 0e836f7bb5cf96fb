// The first denominator coefficient off the floating-point fast path.
#include "diffeq/filter_params.h"
#include "foundation/raise_error.h"
#include "messages/messages.h"
#include "velshared/errors.h"
#include "velshared/params.h"

// The comparison is exact, with no tolerance. The imaginary part is read only for a complex
// parameter, so a real 1.0 passes and 1 + 0.5i fails.
bool isFirstElementOne(const VELSimCommon::dspParam& denominator) {
    const bool realOne = denominator.getRealValueAsDouble(0) == 1.0;
    const bool imagZero = !denominator.isComplex() || denominator.getImagValueAsDouble(0) == 0.0;
    return realOne && imagZero;
}

void checkA0IsOne(SysObjAdaptorSFun* block, const VELSimCommon::dspParam& denominator) {
    // On the fast path any leading coefficient is accepted here, so the denominator is not even
    // read.
    if (canUseFloatFastPath(block, 0)) {
        return;
    }
    if (!isFirstElementOne(denominator)) {
        raiseParamError<dsp::system::a0MustEqualOne>(block, diffeq::kParamDenominator,
                                                     dspshared::systemmessagefragment::mapBlkDenominatorCoefficients());
    }
}

/*
 * Validates the shared dialog values in the order N, gain, reset mode and stops at the first
 * failure, so a later value is not examined once an earlier one is refused.
 */
#include "timrec/param_checks.h"

#include "foundation/checker_presets.h"
#include "messages/messages.h"
#include "timrec/timrec_params.h"
#include "velshared/checkers.h"
#include "velshared/params.h"

namespace timrec {

namespace fragment = dspshared::systemmessagefragment;
using VELSimCommon::ProductPrefix;

bool checkCommonParameters(SysObjAdaptorSFun* block) {
    VELSimCommon::dspParamCheckerID integerChecker = initPositiveIntegerScalarChecker(ProductPrefix::comm);
    integerChecker.setRelation(5);
    // The comparison is strict, so N = 1 is refused and 2 is the smallest value accepted.
    integerChecker.setBound(1);
    // The pages name it N, where the other blocks' samples per symbol are sps.
    if (!integerChecker.check(block, kParamSamplesPerSymbol, "N, samples per symbol", VELSimCommon::PARAM_ERROR_REPORT,
                              0)) {
        return false;
    }
    VELSimCommon::dspParamCheckerID gainChecker = initPositiveIntegerScalarChecker(ProductPrefix::comm);
    // Without this the preset's integer rule would stay in force and refuse a fractional gain such
    // as 0.05.
    gainChecker.clearValueRule();
    if (!gainChecker.check(block, kParamGain, fragment::mapBlkErrorUpdateGain(), 0, 0)) {
        return false;
    }
    return VELSimCommon::dspIsPopupParamValid(block, kParamResetMode, 1, 3, "Reset mode");
}

}  // namespace timrec

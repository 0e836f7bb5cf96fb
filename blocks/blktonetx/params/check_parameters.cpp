// mdlCheckParameters: the popups, delta f, N, then M by the input type. Gray
// integer input needs M a power of two (else a valid integer could decode
// to an index of M or more), and M is at most 2^30.
#include "callbackbridge/bs.h"
#include "foundation/raise_error.h"
#include "foundation/callback_export.h"
#include "foundation/checker_presets.h"
#include "messages/messages.h"
#include "modulation/mary_checks.h"
#include "params/fsk_checks.h"
#include "params/fsk_mod_params.h"
#include "velshared/velshared.h"

namespace {

using VELSimCommon::dspParam;
using VELSimCommon::dspParamCheckerID;
using VELSimCommon::ProductPrefix;
namespace fragment = dspshared::systemmessagefragment;

constexpr ProductPrefix kComm = ProductPrefix::comm;

// The && chain stops at the first popup out of range, so later ones are not tested.
bool popupsPass(SysObjAdaptorSFun* block) {
    using VELSimCommon::dspIsPopupParamValid;
    return dspIsPopupParamValid(block, kParamInputType, 1, 2, fragment::mapBlkInputType()) &&
           dspIsPopupParamValid(block, kParamPhaseType, 1, 2, fragment::mapBlkPhaseType()) &&
           dspIsPopupParamValid(block, kParamMapping, 1, 2, kNameSymbolOrdering) &&
           dspIsPopupParamValid(block, kParamRateOptions, 1, 3, fragment::mapBlkRateOptions()) &&
           dspIsPopupParamValid(block, kParamOutputDataType, 1, 2, fragment::mapBlkOutputDataType());
}

// The callers vary only the value rule: 4 is used where M must be a power of two, 1 for plain
// integer input.
dspParamCheckerID maryChecker(int valueRule) {
    dspParamCheckerID checker(kComm);
    checker.setComplexityRule(1);
    checker.setDimsRule(1);
    checker.setValueRule(valueRule);
    checker.setRelation(7);
    checker.setBound(2);
    return checker;
}

bool maryPasses(SysObjAdaptorSFun* block) {
    const dspParam mary(block, kComm, kParamMaryNumber, fragment::mapBlkMaryNumber());
    // A failed read leaves an error status, which must be tested before the value is used.
    if (sysobj::bsGetErrorStatus(block) != nullptr) {
        return false;
    }
    // Bit input needs a power of two whatever the mapping, since a group of bits can form each
    // index below that power. Its check reports its own error, while the integer branch raises one
    // here.
    const int inputType = getFskInputType(block);
    if (inputType == kFskIntegerInput) {
        if (!maryChecker(1).check(mary)) {
            raiseParamError<comm::system::maryWrongTypeOrVal>(block, kParamMaryNumber, fragment::mapBlkMaryNumber());
            return false;
        }
    } else if (!maryChecker(4).check(block, kParamMaryNumber, fragment::mapBlkMaryNumber(),
                                     VELSimCommon::PARAM_ERROR_REPORT, 0)) {
        return false;
    }
    // Comes after the checker, which has settled that M is a real scalar, so element 0 is the
    // whole value.
    if (mary.getRealValueAsDouble(0) > kMaxMaryNumber) {
        raiseParamError<comm::system::maryTooLarge>(block, kParamMaryNumber, fragment::mapBlkMaryNumber());
        return false;
    }
    // With M = 6 and 3 bits, the valid input 5 (101) would decode to 110, which is 6 and past the
    // last tone.
    if (inputType == kFskIntegerInput && getFskMapping(block) == 2 && !maryChecker(4).check(mary)) {
        raiseParamError<comm::system::grayMNotPow2>(block, kParamMaryNumber, fragment::mapBlkMaryNumber());
        return false;
    }
    return true;
}

}  // namespace

// Popups come first because maryPasses chooses its rules by input type and mapping. Checking ends
// at the first failure.
bool checkFskModParameters(SysObjAdaptorSFun* block) {
    if (!popupsPass(block)) {
        return false;
    }
    dspParamCheckerID separation(kComm);
    separation.setValueClass(6);
    separation.setComplexityRule(1);
    separation.setDimsRule(1);
    separation.setRelation(5);
    separation.setBound(0);
    if (!separation.check(block, kParamFreqSeparation, fragment::mapBlkFrequencySeparation(),
                          VELSimCommon::PARAM_ERROR_REPORT, 0)) {
        return false;
    }
    dspParamCheckerID samples = VELSimCommon::dspGetIntegerValuedScalarChecker(kComm);
    samples.setRelation(7);
    samples.setBound(1);
    if (!samples.check(block, kParamSamplesPerSymbol, kNameSamplesPerSymbol, VELSimCommon::PARAM_ERROR_REPORT, 0)) {
        return false;
    }
    return maryPasses(block);
}

// The result can be dropped, since failures are reported through the block.
FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    checkFskModParameters(block);
}

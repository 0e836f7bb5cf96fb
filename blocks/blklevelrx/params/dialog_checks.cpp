/*
 * Checks the dialog values and raises an error on the parameter that breaks a rule. Popups are
 * held to their number of choices, M to rules that depend on the output form and the mapping, and
 * word lengths to a range where the mode asks for one. Nothing is returned: a caller learns of a
 * failure from the block's pending error, as mdlCheckParameters does between its steps.
 */
#include "callbackbridge/bs.h"
#include "foundation/raise_error.h"
#include "messages/comm_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/dialog_accessors.h"
#include "modulation/error_status.h"
#include "modulation/mary_checks.h"
#include "params/pam_params.h"
#include "velshared/checkers.h"
#include "velshared/errors.h"
#include "velshared/params.h"

namespace frag = dspshared::systemmessagefragment;
using namespace VELSimCommon;

namespace {

// Real scalar integer with relation code 2 (even).
dspParamCheckerID initEvenMChecker() {
    dspParamCheckerID checker(ProductPrefix::comm);
    checker.setDimsRule(1);
    checker.setComplexityRule(1);
    checker.setValueRule(1);
    checker.setRelation(2);
    return checker;
}

}  // namespace

void checkPAMPopups(SysObjAdaptorSFun* block) {
    struct Popup {
        int index;
        int choices;
    };
    // Each entry pairs a parameter with its number of choices, counted from 1. An entry must
    // change together with its popup, or a valid choice is refused or an undefined one accepted.
    static constexpr Popup kPopups[] = {
        {kParamOutputForm, 2},
        {kParamMapping, 2},
        {kParamNormalization, 3},
        {kParamOutputTypeBits, 11},
        {kParamOutputTypeInteger, 10},
        {kParamDenormMode, 2},
        {kParamProductMode, 2},
        {kParamProductRounding, 7},
        {kParamProductOverflow, 2},
        {kParamSumMode, 3},
    };
    for (const Popup& popup : kPopups) {
        if (!dspIsPopupParamValid(block, popup.index, 1, popup.choices, pamParamField(popup.index))) {
            // Stops at the first bad popup, so later ones are not examined.
            return;
        }
    }
}

void checkPAMMaryNumber(SysObjAdaptorSFun* block) {
    // An empty M is accepted in this mode, and the test must come before the value is read below.
    if (isParamEmptyInSimMode1(block, kParamM)) {
        return;
    }
    const dspParam param(block, ProductPrefix::comm, kParamM, frag::mapBlkM());
    if (errorPending(block)) {
        return;
    }
    // Every reader truncates M to 32 bits: refuse what would not fit.
    if (param.getRealValueAsDouble(0) > kMaxMaryNumber) {
        raiseParamError<comm::system::maryTooLarge>(block, kParamM, frag::mapBlkM());
        return;
    }
    const dspParamCheckerID powerOfTwoM = initPowerOfTwoMChecker();
    // Bit output needs a whole number of bits per symbol, so M must be a power of two: 8 passes
    // and 6 fails. That rule replaces the even and integer tests below.
    if (isBitOutput(block)) {
        if (!powerOfTwoM.check(param)) {
            raiseBitModeMNotPow2(block, kParamM, frag::mapBlkM(), true);
        }
        return;
    }
    if (!initEvenMChecker().check(param) || !initIntegerMChecker().check(param)) {
        raiseParamError<comm::system::maryNotEvenGE2>(block, kParamM, frag::mapBlkM());
        return;
    }
    // Gray mapping with x ^ (x >> 1) can leave the range 0 to M - 1 when M is not a power of two:
    // with M = 6, index 4 becomes 6. With binary mapping M = 6 is accepted.
    if (isGrayMapping(block) && !powerOfTwoM.check(param)) {
        raiseParamError<comm::system::grayMNotPow2>(block, kParamM, frag::mapBlkM());
    }
}

// A word length is checked only when its mode selects a user-given value: mode 2 for the factor
// and the product, mode 3 for the sum. A length that is not in use may therefore hold anything.
void checkPAMWordLengthParams(SysObjAdaptorSFun* block) {
    // Real scalar integer within [2, 128].
    const dspParamCheckerID checker = dspGetWordLengthChecker(ProductPrefix::comm, 2, 128);
    if (getPamIntParam(block, kParamDenormMode) == 2 &&
        !checker.check(block, kParamDenormWordLength, frag::mapBlkFixedpointDenormalizationFactorWordLength(), 0, 0)) {
        return;
    }
    if (getPamIntParam(block, kParamProductMode) == 2 &&
        !checker.check(block, kParamProductWordLength, frag::mapBlkFixedpointProductOutputWordLength(), 0, 0)) {
        return;
    }
    if (getPamIntParam(block, kParamSumMode) == 3) {
        // The result can be dropped because no check follows.
        checker.check(block, kParamSumWordLength, frag::mapBlkFixedpointSumWordLength(), 0, 0);
    }
}

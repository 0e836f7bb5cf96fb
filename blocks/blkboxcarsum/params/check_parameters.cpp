// mdlCheckParameters: the period, the offsets, the check box, the
// accumulator and output settings, the rounding and overflow popups; the
// first failure ends the check. The period and every offset must also fit
// the int32 arithmetic of the block and its generated code.
#include <string>

#include "foundation/callback_export.h"
#include "foundation/checker_presets.h"
#include "foundation/message_values.h"
#include "foundation/raise_error.h"
#include "messages/messages.h"
#include "params/boxcar_params.h"
#include "velshared/checkers.h"
#include "velshared/params.h"

using namespace boxcar;
using VELSimCommon::ProductPrefix;
namespace fragment = dspshared::systemmessagefragment;

namespace {

// This is 2^31 - 1, which a double holds exactly, so the comparison below has no rounding error.
constexpr double kInt32Max = 2147483647.0;

// Index of the first element beyond the int32 range, or -1.
int firstElementBeyondInt32(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& field) {
    // Only the upper end is compared, which is why both callers run their checker before this
    // search. With elements 0, 5 and 2147483648 the result is 2, while an element of exactly
    // 2147483647 passes.
    const VELSimCommon::dspParam param(block, ProductPrefix::comm, index, field);
    for (int i = 0; i < param.getNumberOfElements(); ++i) {
        if (param.getRealValueAsDouble(i) > kInt32Max) {
            return i;
        }
    }
    return -1;
}

// Two stages share one message: the checker judges the value's form and lower bound, then the
// range search judges its size. An accepted period can be read by readPeriod without saturation.
bool checkPeriod(SysObjAdaptorSFun* block) {
    VELSimCommon::dspParamCheckerID checker(ProductPrefix::comm);
    checker.setComplexityRule(1);
    checker.valueClass = 6;
    VELSimCommon::setValueClassCheck(checker, 1);
    checker.setDimsRule(1);
    checker.setRelation(5);
    checker.setBound(1);
    const auto field = fragment::mapBlkIntegrationPeriodNumberOfSamples();
    // The checker runs in its silent mode, and this function raises the block's own period message
    // when the check fails.
    if (!checker.check(block, kParamPeriod, field, VELSimCommon::PARAM_ERROR_SILENT, 0)) {
        raiseParamError<comm::system::intgratPeriodWrong>(block, kParamPeriod, field);
        return false;
    }
    // Without this test a period of 3000000000 would be read as the saturated 2147483647, and the
    // block would work with a different N from the one entered.
    if (firstElementBeyondInt32(block, kParamPeriod, field) >= 0) {
        raiseParamError<comm::system::intgratPeriodWrong>(block, kParamPeriod, field);
        return false;
    }
    return true;
}

// Works like the period check, but the parameter may be a vector, so a range failure also names
// the offending element.
bool checkOffset(SysObjAdaptorSFun* block) {
    VELSimCommon::dspParamCheckerID checker = initNonNegativeRealVectorChecker(ProductPrefix::comm);
    checker.setValueRule(1);
    const auto field = fragment::mapBlkOffsetNumberOfSamples();
    if (!checker.check(block, kParamOffset, field, VELSimCommon::PARAM_ERROR_SILENT, 0)) {
        raiseParamError<comm::system::offsetWrongSgnOrDim>(block, kParamOffset, field);
        return false;
    }
    const int beyond = firstElementBeyondInt32(block, kParamOffset, field);
    if (beyond >= 0) {
        // The index is zero-based and the message counts from one: an index of 2 is reported as
        // the third element.
        raiseErrorWithValues<comm::system::offsetWrongSgnOrDim>(
            block, paramValueText(block, kParamOffset) + ": the " + ordinalText(beyond + 1) + " element is too large",
            VELSimCommon::dspParamField(kParamOffset, field));
        return false;
    }
    return true;
}

// One data-type setting (accumulator or output): its popup at modeIndex,
// then the word and fraction lengths that follow it when the popup selects
// them.
struct TypeSetting {
    // The lengths are found by position: word length at modeIndex + 1, fraction length at
    // modeIndex + 2. The accumulator's 3 leads to 4 and 5, the output's 6 to 7 and 8, so the
    // parameter constants must keep this spacing.
    int modeIndex;
    resource_core::BaseMsgID mode;  // the fields' names
    resource_core::BaseMsgID word;
    resource_core::BaseMsgID fraction;
};

// Returns false after the first failed check. The lengths are examined only for the modes that use
// them, so a bad value left in an unused field does not stop the block.
bool checkTypeSetting(SysObjAdaptorSFun* block, const TypeSetting& s,
                      const VELSimCommon::dspParamCheckerID& wordChecker,
                      const VELSimCommon::dspParamCheckerID& fracChecker) {
    // The popup is validated before readMode, so the branches below see only a mode that passed
    // this check.
    if (!VELSimCommon::dspIsPopupParamValid(block, s.modeIndex, -2, 5, s.mode)) {
        return false;
    }
    const int mode = readMode(block, s.modeIndex);
    // Modes 0 and 1 go on to the length checks; for the others, such as 2 (same as input) or 5
    // (rule), the setting is already complete.
    if (mode != 0 && mode != 1) {
        return true;
    }
    const int word = s.modeIndex + 1;
    if (!wordChecker.check(block, word, s.word, VELSimCommon::PARAM_ERROR_SILENT, 0)) {
        raiseParamError<dspshared::system::fixptWdLenWrong>(block, word, s.word,
                                                            std::string("a real integer scalar from 1 to 128"));
        return false;
    }
    const int fraction = s.modeIndex + 2;
    // Mode 0 needs both lengths, while mode 1 is done once its word length has passed.
    if (mode == 0 && !fracChecker.check(block, fraction, s.fraction, VELSimCommon::PARAM_ERROR_SILENT, 0)) {
        raiseParamError<dspshared::system::fixptFracLenNotInt1>(block, fraction, s.fraction,
                                                                std::string("a real integer scalar"));
        return false;
    }
    return true;
}

}  // namespace

// Besides being a callback, this is called directly by mdlInitializeSizes, which learns the
// outcome from the block's error status because nothing is returned.
FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    if (!checkPeriod(block) || !checkOffset(block)) {
        return;
    }
    if (!VELSimCommon::dspIsCheckboxParamValid(block, kParamIntermediate, "Output intermediate values")) {
        return;
    }
    // Both settings share these two checkers, which are built once and passed by const reference.
    const VELSimCommon::dspParamCheckerID wordChecker = VELSimCommon::dspGetWordLengthChecker(ProductPrefix::comm, 1, 128);
    const VELSimCommon::dspParamCheckerID fracChecker = VELSimCommon::dspGetFracLengthChecker(ProductPrefix::comm);
    if (errorPending(block)) {
        return;
    }
    const TypeSetting accumulator{kParamAccumMode, fragment::mapBlkFixedpointAccumulatorDataMode(),
                                  fragment::mapBlkAccumulatorWordLength(),
                                  fragment::mapBlkAccumulatorFractionLength()};
    // The error status is tested as well as the result, so an error raised along the way also ends
    // the check before the output setting is examined.
    if (!checkTypeSetting(block, accumulator, wordChecker, fracChecker) || errorPending(block)) {
        return;
    }
    const TypeSetting output{kParamOutputMode, fragment::mapBlkFixedpointOutputDataMode(),
                             fragment::mapBlkOutputWordLength(),
                             fragment::mapBlkOutputFractionLength()};
    if (!checkTypeSetting(block, output, wordChecker, fracChecker) || errorPending(block)) {
        return;
    }
    // The overflow popup is examined only after the rounding popup passes. Its result can be
    // dropped because no further check depends on it.
    if (VELSimCommon::dspIsPopupParamValid(block, kParamRounding, 1, 7, fragment::mapBlkFixedpointRoundingMode())) {
        VELSimCommon::dspIsPopupParamValid(block, kParamOverflow, 1, 2, fragment::mapBlkFixedpointOverflowMode());
    }
}

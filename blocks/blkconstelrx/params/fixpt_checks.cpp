/*
 * Validates the fixed-point dialog settings and leaves the first failure pending on the block, so
 * callers look at the error state after a check and not at a result. The settings lie in groups of
 * adjacent parameters: a mode, then a word length and, in all groups but the constellation's, a
 * fraction length. A mode of 2 takes the lengths from the dialog, and lengths are checked only
 * when their mode uses them. The modes' own ranges are a separate check, since checkFixptParams
 * just compares them with 2 or 3 and passes over other values.
 */
#include "params/fixpt_checks.h"

#include <cstdint>

#include "foundation/checker_presets.h"
#include "foundation/checker_runs.h"
#include "foundation/param_helpers.h"
#include "foundation/raise_error.h"
#include "messages/comm_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/dialog_accessors.h"
#include "modulation/error_status.h"
#include "params/qam_demod_params.h"
#include "velshared/checkers.h"
#include "velshared/errors.h"

using VELSimCommon::ProductPrefix;
namespace frag = dspshared::systemmessagefragment;
namespace msg = comm::system;

namespace {

// An empty popup reads as 0, which matches no mode tested here, so the lengths behind it go
// unchecked.
int popup(SysObjAdaptorSFun* block, int index) {
    return readTruncatedParam(block, index, qamParamField(index));
}

// Raises the message, naming the parameter, and gives false when parameter
// index is not one real whole number from 1 to last.
template <class Msg>
bool modeInRange(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& field, int last) {
    VELSimCommon::dspParamCheckerID choice = initIntegerScalarChecker(ProductPrefix::comm);
    VELSimCommon::setValueClassCheck(choice, 1);
    choice.setRelation(9);
    choice.setBounds(1, last);
    // The checker stays silent so that the one message shown is Msg, which also carries the
    // largest valid choice: 3 for parameter 30, 2 for the other modes.
    if (choice.check(block, index, field, VELSimCommon::PARAM_ERROR_SILENT, 0)) {
        return true;
    }
    raiseParamError<Msg>(block, index, field, static_cast<std::int64_t>(last));
    return false;
}

// A word length from the dialog: a real integer scalar in [2, 128], else the
// message naming the parameter.
template <class Msg>
bool wordLengthValid(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& field) {
    VELSimCommon::dspParamCheckerID checker = initIntegerScalarChecker(ProductPrefix::comm);
    checker.setRelation(9);
    // Both ends are accepted: 2 and 128 pass, 1 and 129 are refused.
    checker.setBounds(2, 128);
    if (checker.check(block, index, field, VELSimCommon::PARAM_ERROR_SILENT, 0)) {
        return true;
    }
    raiseParamError<Msg>(block, index, field);
    return false;
}

// A word length from the dialog, then its fraction length (the preset
// reports itself).
template <class Msg>
bool lengthsValid(SysObjAdaptorSFun* block, int wordIndex, const resource_core::BaseMsgID& wordField,
                  const resource_core::BaseMsgID& fractionField) {
    // The fraction length must sit directly after its word length in the dialog, as parameter 14
    // does after 13; a parameter inserted between them would be checked in its place. A failed
    // word length skips the second check, so one error is raised and not two.
    return wordLengthValid<Msg>(block, wordIndex, wordField) &&
           initPositiveIntegerScalarChecker(ProductPrefix::comm).check(block, wordIndex + 1, fractionField, 0, 0);
}

}  // namespace

void checkFixptPopups(SysObjAdaptorSFun* block) {
    // The chain is used for its short circuit, and its value is dropped. Modes are three apart
    // because a group is mode, word length, fraction length; the constellation at 10 has no
    // fraction length, so the next mode is at 12.
    modeInRange<msg::sigConstModeWrong>(block, 10, frag::mapBlkFixedpointSignalConstellationDataMode(), 2) &&
        modeInRange<msg::accOneModeWrong>(block, 12, frag::mapBlkFixedpointAccumulator1DataMode(), 2) &&
        modeInRange<msg::prodInModeWrong>(block, 15, frag::mapBlkFixedpointProductInputDataMode(), 2) &&
        modeInRange<msg::prodOutModewrong>(block, 18, frag::mapBlkFixedpointProductOutputDataMode(), 2) &&
        modeInRange<msg::accTwoModeWrong>(block, 21, frag::mapBlkFixedpointAccumulator2DataMode(), 2) &&
        modeInRange<msg::accThreeModeWrong>(block, 24, frag::mapBlkFixedpointAccumulator3DataMode(), 2) &&
        modeInRange<msg::noiseScalModeWrong>(block, 27, frag::mapBlkFixedpointNsiDataMode(), 2) &&
        modeInRange<msg::invVarModeWrong>(block, 30, frag::mapBlkFixedpointInvVarianceDataMode(), 3) &&
        modeInRange<msg::outModeWrong>(block, 33, frag::mapBlkFixedpointOutputDataMode(), 2) &&
        VELSimCommon::dspIsPopupParamValid(block, kParamRounding, 1, 7, frag::mapBlkFixedpointRoundingMode());
}

void checkSoftDecisionModesReal(SysObjAdaptorSFun* block) {
    // int{} is needed here: a braced list mixing an enumerator with plain integers has no single
    // element type to deduce.
    for (const int index : {int{kParamRounding}, 10, 12, 15, 18, 21, 24, 27, 30, 33}) {
        if (!passesRealCheck(block, index, qamParamField(index))) {
            return;
        }
    }
}

void checkRoundingAndOverflowModes(SysObjAdaptorSFun* block) {
    VELSimCommon::dspParamCheckerID checker(ProductPrefix::comm);
    VELSimCommon::setValueClassCheck(checker, 1);
    checker.setComplexityRule(1);
    checker.setDimsRule(1);
    for (const int index : {int{kParamRounding}, int{kParamOverflow}}) {
        // This checker reports by itself, so a failure needs no message of its own, only the early
        // return.
        if (!checker.check(block, index, qamParamField(index), VELSimCommon::PARAM_ERROR_REPORT, 0)) return;
    }
}

void checkFixptParams(SysObjAdaptorSFun* block) {
    // The constellation has a word length but no fraction length in the dialog, hence the word
    // check alone.
    if (popup(block, 10) == 2 &&
        !wordLengthValid<msg::sigConstelWdLenWrong>(block, 11, frag::mapBlkFixedpointSignalConstellationWordLength())) {
        return;
    }
    // Each clause reads "the mode is not 2, or the lengths hold", so unused lengths may be
    // anything: with parameter 12 at 1, a 500 in parameter 13 passes. The first clause that fails
    // ends the evaluation.
    const bool ok = (popup(block, 12) != 2 ||
                     lengthsValid<msg::acc1WdLenWrong>(block, 13, frag::mapBlkFixedpointAccumulator1WordLength(),
                                                       frag::mapBlkAccumulator1FractionLength())) &&
                    (popup(block, 15) != 2 ||
                     lengthsValid<msg::prodInWdLenWrong>(block, 16, frag::mapBlkFixedpointProductInputWordLength(),
                                                         frag::mapBlkProductInputFractionLength())) &&
                    (popup(block, 18) != 2 ||
                     lengthsValid<msg::prodOutWdLenWrong>(block, 19, frag::mapBlkFixedpointProductOutputWordLength(),
                                                          frag::mapBlkProductOutputFractionLength())) &&
                    (popup(block, 21) != 2 ||
                     lengthsValid<msg::acc2WdLenWrong>(block, 22, frag::mapBlkFixedpointAccumulator2WordLength(),
                                                       frag::mapBlkAccumulator2FractionLength()));
    // The groups up to here are checked for every decision type; those below only for the
    // approximate ratio.
    if (!ok || errorPending(block) || !isApproxLlr(block)) {
        return;
    }
    if (popup(block, 24) == 2 &&
        !lengthsValid<msg::acc3WdLenWrong>(block, 25, frag::mapBlkFixedpointAccumulator3WordLength(),
                                           frag::mapBlkAccumulator3FractionLength())) {
        return;
    }
    if (popup(block, 27) == 2 &&
        !lengthsValid<msg::noiseScaleLenWrong>(block, 28, frag::mapBlkFixedpointNsiWordLength(),
                                               frag::mapBlkNoiseScalingInputFractionLength())) {
        return;
    }
    const int invMode = popup(block, 30);
    // Mode 2 uses the word length alone, mode 3 the fraction length as well. With the variance
    // from the port there is no dialog inverse to size, so neither is looked at.
    if (getVarianceSourceParam(block) == 1 && (invMode == 2 || invMode == 3)) {
        if (!wordLengthValid<msg::invNoiseVarLenWrong>(block, 31, frag::mapBlkFixedpointInvVarianceWordLength())) {
            return;
        }
        if (invMode == 3 &&
            !initPositiveIntegerScalarChecker(ProductPrefix::comm)
                 .check(block, 32, frag::mapBlkInverseNoiseVarianceFractionLength(), 0, 0)) {
            return;
        }
    }
    // The output's lengths are read in mode 2 only: both are checked then.
    if (popup(block, 33) == 2) {
        // The result can be dropped: nothing follows, and a failure is already pending on the
        // block.
        lengthsValid<msg::outWdLenWrong>(block, 34, frag::mapBlkFixedpointOutputWordLength(),
                                         frag::mapBlkOutputFractionLength());
    }
}

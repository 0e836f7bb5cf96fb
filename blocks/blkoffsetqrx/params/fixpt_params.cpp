/*
 * Turns the dialog's fixed-point settings into mode codes and word and fraction lengths. The
 * settings depend on each other: the sine/cosine and accumulator lengths can follow input port 0,
 * and the mapping input can follow the accumulator. Failures travel as an error pending on the
 * block, so callers test that rather than a return value. checkFixptParams validates just the
 * lengths that the chosen modes take from the dialog.
 */
#include "params/fixpt_params.h"

#include "foundation/checker_presets.h"
#include "foundation/data_type_helpers.h"
#include "foundation/param_helpers.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/dialog_accessors.h"
#include "modulation/error_status.h"
#include "modulation/fixpt_mode_codes.h"
#include "numformat/FixptFormat.h"
#include "params/oqpsk_demod_params.h"
#include "velshared/checkers.h"
#include "velshared/datatypes.h"
#include "velshared/params.h"

namespace frag = dspshared::systemmessagefragment;
using VELSimCommon::dspParam;
using VELSimCommon::dspParamCheckerID;
using VELSimCommon::ProductPrefix;

namespace {

// Reads element 0 only, so the parameter must have been built without an error; callers test
// errorPending first.
int truncated(const dspParam& p) {
    return truncateDialogValue(p.getRealValueAsDouble(0));
}

// A real integer-valued scalar within [2, 128].
bool wordLengthValid(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& fragment) {
    dspParamCheckerID checker = initIntegerScalarChecker(ProductPrefix::comm);
    checker.setRelation(9);
    checker.setBounds(2, 128);
    return checker.check(block, index, fragment, 0, 0);
}

// A real integer-valued scalar within the fraction lengths the fixed-point
// library holds.
bool fracLengthValid(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& fragment) {
    dspParamCheckerID checker = initIntegerScalarChecker(ProductPrefix::comm);
    checker.setRelation(9);
    checker.setBounds(-numformat::kMaxFracLength, numformat::kMaxFracLength);
    return checker.check(block, index, fragment, 0, 0);
}

}  // namespace

fxpModeRounding_tag readRoundingModeParam(SysObjAdaptorSFun* block) {
    return static_cast<fxpModeRounding_tag>(
        mapRoundingMode(readTruncatedParam(block, kParamRounding, frag::mapBlkFixedpointRoundingMode())));
}

fxpModeOverflow_tag readOverflowModeParam(SysObjAdaptorSFun* block) {
    return static_cast<fxpModeOverflow_tag>(
        mapOverflowMode(readTruncatedParam(block, kParamOverflow, frag::mapBlkFixedpointOverflowMode())));
}

int getSinCosMode(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kParamSinCosMode, frag::mapBlkFixedpointSincosDtMode());
}

int getSinCosWordLength(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kParamSinCosWordLength, frag::mapBlkFixedpointSincosWordLength());
}

// The mode decides whether the dialog's length is read at all: with mode 1 and a 16-bit input the
// result is 16, whatever parameter 8 holds.
int sinCosWordLengthInForce(SysObjAdaptorSFun* block) {
    return getSinCosMode(block) == 1 ? VELSimCommon::dspGetInputPortWordLength(block, 0) : getSinCosWordLength(block);
}

void getInputWordFracLength(SysObjAdaptorSFun* block, int* wl, int* fl) {
    *wl = VELSimCommon::dspGetInputPortWordLength(block, 0);
    *fl = VELSimCommon::dspGetInputPortFracLength(block, 0);
}

void getAccumulatorWordFracLength(SysObjAdaptorSFun* block, int* wl, int* fl) {
    const dspParam mode(block, ProductPrefix::comm, kParamAccumulatorMode, frag::mapBlkFixedpointAccumulatorDataMode());
    const dspParam word(block, ProductPrefix::comm, kParamAccumulatorWordLength,
                        frag::mapBlkFixedpointAccumulatorWordLength());
    const dspParam frac(block, ProductPrefix::comm, kParamAccumulatorFracLength,
                        frag::mapBlkFixedpointAccumulatorFractionLength());
    // The outputs are still unwritten here, so a caller needs its own initial values or must test
    // for the pending error before using them.
    if (errorPending(block)) {
        return;
    }
    switch (truncated(mode)) {
        case 1: {
            // Asks for one bit more than the input has, 17 for a 16-bit input, and takes the word
            // length the target offers for that. The fraction length goes straight to fl
            // unchanged, so the added bits all extend the integer part.
            int inWl = 0;
            getInputWordFracLength(block, &inWl, fl);
            *wl = static_cast<int>(getTargetIntWordLength(block, static_cast<unsigned>(inWl) + 1u));
            break;
        }
        case 2: getInputWordFracLength(block, wl, fl); break;
        // Mode 3, and any value other than 1 or 2, takes the lengths from the dialog.
        default:
            *wl = truncated(word);
            *fl = truncated(frac);
            break;
    }
}

void getMappingInputWordFracLength(SysObjAdaptorSFun* block, int* wl, int* fl) {
    const dspParam mode(block, ProductPrefix::comm, kParamMappingInputMode,
                        frag::mapBlkFixedpointMappingInputDataMode());
    if (errorPending(block)) {
        return;
    }
    // Following the accumulator means following its mode too: if that is 2 as well, the mapping
    // input ends up with the input port's own lengths.
    if (truncated(mode) == 1) {
        getAccumulatorWordFracLength(block, wl, fl);
        return;
    }
    // Built only once the mode calls for them, so an unreadable length in the dialog cannot raise
    // an error while the accumulator's lengths are in use.
    const dspParam word(block, ProductPrefix::comm, kParamMappingInputWordLength,
                        frag::mapBlkFixedpointMappingInputWordLength());
    const dspParam frac(block, ProductPrefix::comm, kParamMappingInputFracLength,
                        frag::mapBlkFixedpointMappingInputFractionLength());
    if (errorPending(block)) {
        return;
    }
    *wl = truncated(word);
    *fl = truncated(frac);
}

void checkFixptParams(SysObjAdaptorSFun* block) {
    if (getSinCosMode(block) == 2 &&
        !wordLengthValid(block, kParamSinCosWordLength, frag::mapBlkFixedpointDerotateFactorWordLength())) {
        return;
    }
    // Catches a failed read of the sine/cosine mode, which the condition above can pass over when
    // the value returned is not 2.
    if (errorPending(block)) {
        return;
    }
    const int accumMode = readTruncatedParam(block, kParamAccumulatorMode, frag::mapBlkFixedpointAccumulatorDataMode());
    if (errorPending(block)) {
        return;
    }
    const int mappingMode =
        readTruncatedParam(block, kParamMappingInputMode, frag::mapBlkFixedpointMappingInputDataMode());
    if (errorPending(block)) {
        return;
    }
    // The || stops at a bad word length, so the fraction length is not checked after it and one
    // message is reported.
    if (accumMode == 3 && (!wordLengthValid(block, kParamAccumulatorWordLength, frag::mapBlkAccumulatorWordLength()) ||
                           !fracLengthValid(block, kParamAccumulatorFracLength, frag::mapBlkAccumulatorFractionLength()))) {
        return;
    }
    // With mapping mode 1 there is nothing to check here: the lengths are the accumulator's, which
    // were checked above if they came from the dialog.
    if (mappingMode == 2 &&
        wordLengthValid(block, kParamMappingInputWordLength, frag::mapBlkMappingInputWordLength())) {
        fracLengthValid(block, kParamMappingInputFracLength, frag::mapBlkMappingInputFractionLength());
    }
}

// Data types of the state work vectors and of the multiplicand of the
// transposed direct form I.
#include "callbackbridge/bs.h"
#include "diffeq/filter_params.h"
#include "messages/messages.h"
#include "velshared/datatypes.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"

using namespace diffeq;

namespace {

// Keeps the arguments 1 and 2 the same for each state and multiplicand type built here. The
// coefficient types in run_time_params.cpp pass the same pair.
int signedFixptType(SysObjAdaptorSFun* block, int wordLength, int fracLength) {
    return VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, 1, wordLength, fracLength, 2);
}

}  // namespace

// Narrows the choice in order: an input that is not fixed-point, then the structures whose states
// follow a port, and only then the state mode. An unknown mode raises an error but still returns
// the input type, so the error status, not the result, tells of the failure.
int getStateDataTypeId(SysObjAdaptorSFun* block) {
    const int inputType = sysobj::bsGetInputPortDataType(block, 0);
    if (!VELSimCommon::isInputPortFixpt(block, 0)) {
        return inputType;
    }
    const int type = readFilterMode(block, kParamFilterType);
    const int structure = readFilterMode(block, kParamStructure);
    // The states of this form are past outputs, so they take the output type and the state mode is
    // not read.
    if (type == kAllPole && structure == kDirectForm) {
        return sysobj::bsGetOutputPortDataType(block, 0);
    }
    // The delay line of these FIR forms holds past inputs, so the input type fits whatever the
    // state mode says.
    if (type == kFir && (structure == kDirectForm || structure == kSymmetric || structure == kAntisymmetric)) {
        return inputType;
    }
    switch (readFilterMode(block, kParamStateMode)) {
        case 0:
            // The word length sits one index after the mode and the fraction length two after it.
            return signedFixptType(block, readFilterWordLength(block, kParamStateMode + 1),
                                   readFilterMode(block, kParamStateMode + 2));
        case 2:
            return inputType;
        // The states take the accumulator's lengths, which are resolved by the accumulator's own
        // mode.
        case 4: {
            int wordLength = 0;
            int fracLength = 0;
            getAccumulatorWordFracLengths(block, &wordLength, &fracLength);
            return signedFixptType(block, wordLength, fracLength);
        }
        default:
            VELSimCommon::dspError(block, dsp::system::invalidModeMemFixpt());
            return inputType;
    }
}

// Both results are set to the input type first, so every return leaves them assigned, including
// the one after an invalid mode.
void getNumDenStateDataTypeIds(SysObjAdaptorSFun* block, int* numerator, int* denominator) {
    const int inputType = sysobj::bsGetInputPortDataType(block, 0);
    *numerator = inputType;
    *denominator = inputType;
    if (!VELSimCommon::isInputPortFixpt(block, 0)) {
        return;
    }
    const bool filterObject = isFilterObjectMode(block);
    switch (readFilterMode(block, kParamStateMode)) {
        case 0: {
            const int wordLength = readFilterWordLength(block, kParamStateMode + 1);
            const int numFrac = readFilterMode(block, kParamStateMode + 2);
            // Only a filter object has a separate denominator fraction length. With word length 16
            // and fraction lengths 12 and 10, it gets 12 for the numerator and 10 for the
            // denominator; otherwise both get 12.
            const int denFrac = filterObject ? readFilterMode(block, kParamDenStateFracLength) : numFrac;
            *numerator = signedFixptType(block, wordLength, numFrac);
            *denominator = signedFixptType(block, wordLength, denFrac);
            return;
        }
        case 2:
            return;
        case 4: {
            int wordLength = 0;
            int numFrac = 0;
            int denFrac = 0;
            // The accumulator may report two fraction lengths; as in mode 0, the denominator's own
            // is used only for a filter object.
            getAccumulatorNumDenFracLengths(block, &wordLength, &numFrac, &denFrac);
            *numerator = signedFixptType(block, wordLength, numFrac);
            *denominator = signedFixptType(block, wordLength, filterObject ? denFrac : numFrac);
            return;
        }
        default:
            VELSimCommon::dspError(block, dsp::system::invalidModeMemFixpt());
    }
}

int getMultiplicandDataTypeId(SysObjAdaptorSFun* block) {
    // A floating input keeps its own precision in every working value.
    if (VELSimCommon::isInputFloat(block, 0)) {
        return sysobj::bsGetInputPortDataType(block, 0);
    }
    switch (readFilterMode(block, kParamMultiplicandMode)) {
        case 1:
            return sysobj::bsGetOutputPortDataType(block, 0);
        case 2:
        // Modes 2 and 3 both read their lengths from the two settings after the mode.
        case 3:
            return signedFixptType(block, readFilterWordLength(block, kParamMultiplicandMode + 1),
                                   readFilterMode(block, kParamMultiplicandMode + 2));
        default:
            VELSimCommon::dspError(block, dsp::system::invalidModeMultcanFixpt());
            return 0;
    }
}

// Data types: double and single spread to every open port; a fixed-point
// input gives the output the type that parameter 6 asks for, and an output
// type reaches back to the input where parameter 6 ties the two.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "params/accumulator_settings.h"
#include "params/boxcar_params.h"
#include "velshared/datatypes.h"
#include "velshared/predicates.h"

using namespace sysobj;
using namespace boxcar;

namespace {

constexpr unsigned kSupportedTypes = 0x66FF;

bool isSupported(SysObjAdaptorSFun* block, int dataType, int direction) {
    return VELSimCommon::dspIsDataTypeSupported(block, dataType, VELSimCommon::ProductPrefix::comm, direction,
                                                nullptr, kSupportedTypes, 0);
}

// Ids 0 and 1 are double and single.
bool isFloatId(int dataType) { return dataType == 0 || dataType == 1; }

}  // namespace

// Settles the input type, works out the format the output mode demands, then either checks an
// output that already has a type or assigns one to an open output.
FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int dataType) {
    if (!isSupported(block, dataType, 0)) {
        return;
    }
    // Floating types leave here, so the output mode and the length parameters affect fixed-point
    // signals only.
    if (isFloatId(dataType)) {
        VELSimCommon::checkAndSetAllPortsToDblOrSngl(block, dataType);
        return;
    }
    // The type must be stored before the switch, because the same-as-input and accumulator cases
    // read the word and fraction lengths back from input 0.
    bsSetInputPortDataType(block, port, dataType);
    WordFrac out;
    switch (readMode(block, kParamOutputMode)) {
        case kModeSpecified:
            out = {readMode(block, kParamOutputWordLength), readMode(block, kParamOutputFracLength)};
            break;
        case kModeSameAsInput:
            out = {VELSimCommon::dspGetInputPortWordLength(block, 0), VELSimCommon::dspGetInputPortFracLength(block, 0)};
            break;
        // Keeps the pair at (0, 0), which an open output reports further down as a type that could
        // not be formed.
        case kModeNone:
            break;
        case kModeSameAsAccumulator:
            // Follows the accumulator's own mode: with accumulator mode 2, an input of word length
            // 16 and fraction length 15 gives an output of 16 and 15.
            out = getAccumWordFracLengths(block);
            break;
        default:
            raiseError<dspshared::system::fixptOutTypeError>(block);
            return;
    }
    // The accumulator rule can fail inside the switch, and its lengths must not reach the output
    // port.
    if (errorPending(block)) {
        return;
    }
    // An output that already has a type is compared and never overwritten, so a conflict shows up
    // as an error instead of silently changing the other block's choice.
    if (!VELSimCommon::isOutputDynamicallyTyped(block, 0)) {
        if (VELSimCommon::dspGetOutputPortWordLength(block, 0) != out.wordLength ||
            VELSimCommon::dspGetOutputPortFracLength(block, 0) != out.fracLength) {
            raiseError<dspshared::system::outTypeSettingMismatch>(block);
        }
        return;
    }
    // A word length of 0 is the mark for no format.
    if (out.wordLength == 0) {
        raiseError<dspshared::system::outFixptTypeFailed>(block);
        return;
    }
    // The dialog supplies lengths only; signedness comes from the input's type.
    VELSimCommon::dspSetOutputPortFixpt(block, 0, out.wordLength, out.fracLength,
                                        VELSimCommon::dspGetDataTypeSignedStatus(block, dataType), 2, 0);
}

// Works backwards from the output. The input is given a type only where the modes make the two
// equal; otherwise it stays as it is.
FOUNDATION_CALLBACK void mdlSetOutputPortDataType(SysObjAdaptorSFun* block, int port, int dataType) {
    if (!isSupported(block, dataType, 1)) {
        return;
    }
    if (isFloatId(dataType)) {
        VELSimCommon::checkAndSetAllPortsToDblOrSngl(block, dataType);
        return;
    }
    bsSetOutputPortDataType(block, port, dataType);
    switch (readMode(block, kParamOutputMode)) {
        case kModeSameAsInput:
            bsSetInputPortDataType(block, 0, dataType);
            break;
        case kModeSameAsAccumulator:
            // Output equals accumulator and accumulator equals input, so the output type is also
            // the input type. With a specified or rule-based accumulator the input cannot be
            // deduced this way.
            if (readMode(block, kParamAccumMode) == kModeSameAsInput) {
                bsSetInputPortDataType(block, 0, dataType);
            }
            break;
        case kModeSpecified:
            // A specified output says nothing about the input, so the type is only checked: with
            // parameters 16 and 15, a type of 16 and 14 is an error.
            if (VELSimCommon::dspGetDataTypeWordLength(block, dataType) != readMode(block, kParamOutputWordLength) ||
                VELSimCommon::dspGetDataTypeFracLength(block, dataType) != readMode(block, kParamOutputFracLength)) {
                raiseError<dspshared::system::backPropFixptMismatchSpec>(block);
            }
            break;
        default:
            break;
    }
}

FOUNDATION_CALLBACK void mdlSetDefaultPortDataTypes(SysObjAdaptorSFun* block) {
    const bool inputOpen = VELSimCommon::isInputDynamicallyTyped(block, 0);
    const bool outputOpen = VELSimCommon::isOutputDynamicallyTyped(block, 0);
    // With nothing known on either side both ports become double. A typed output instead raises an
    // error, since back propagation through the modes did not settle the input; an open output
    // beside a typed input is left alone.
    if (inputOpen && outputOpen) {
        bsSetInputPortDataType(block, 0, 0);
        bsSetOutputPortDataType(block, 0, 0);
    } else if (!outputOpen) {
        raiseError<dspshared::system::fixptTypeBackPropError>(block);
    }
}

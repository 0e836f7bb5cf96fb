// Data-type propagation: the coded input decides the decoder's arithmetic;
// erasure and reset inputs are double or boolean; the output follows the
// dialog or, when inherited, the input.
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/data_type_helpers.h"
#include "numformat/HardwareTypes.h"
#include "foundation/raise_error.h"
#include "params/decoder_params.h"
#include "ports/port_callbacks.h"

namespace {

using namespace sysobj;
using namespace VELSimCommon;

// Word length a fixed-point coded input must have: 1 for hard decisions,
// p6 otherwise.
int expectedInputWordLength(SysObjAdaptorSFun* block) {
    // Unquantized decisions would also take the soft-bits value, but the one caller excludes them
    // first.
    return readParam(block, kParamDecisionType) == kHardDecision ? 1 : readParam(block, kParamSoftBits);
}

// An unsigned, integer-valued coded input of the expected word length under
// hard or soft decisions.
bool isUnsignedWordOfExpectedLength(SysObjAdaptorSFun* block) {
    // With 3 soft bits, for example, only an unsigned 3-bit input without fraction bits qualifies.
    return readParam(block, kParamDecisionType) != kUnquantized && isInputPortUnsigned(block, 0) &&
           dspGetInputPortWordLength(block, 0) == expectedInputWordLength(block) &&
           dspGetInputPortFracLength(block, 0) == 0;
}

// The extra rules of production-hardware device type 1. False when an
// error was raised.
bool checkDeviceRules(SysObjAdaptorSFun* block, int type) {
    // Other device types skip these rules and go straight to the decision-type checks in
    // setCodedInputType.
    fxpProdHardware hardware;
    bsGetProdHWDeviceInfo(block, &hardware);
    if (hardware.getHWDeviceType() != 1) {
        return true;
    }
    const int outputPopup = readParam(block, kParamOutputType);
    // An inherited output can be derived only from a floating-point input or a word that matches
    // the decision type.
    if (outputPopup == 1 && !isInputFloat(block, 0) && !isUnsignedWordOfExpectedLength(block)) {
        raiseError<comm::system::inNotFloatOrFixptForInherit>(block);
        return false;
    }
    if (outputPopup == 2 && !isUnsignedWordOfExpectedLength(block)) {
        // A mismatched input is still accepted when a data-type override is active and the
        // proposed type is exactly the override type; either condition alone is not enough.
        if (getDTOverrideFlag(block) == 0 || type != getOverrideDataTypeId(block, true)) {
            raiseError<comm::system::inOutNotBothFixptEmbed>(block);
            return false;
        }
    }
    return true;
}

// An open output follows a floating-point input, else takes the smallest
// unsigned integer type of the production hardware.
void deriveInheritedOutputType(SysObjAdaptorSFun* block, int inputType) {
    // Acts only on an output that is both inherited and still open, so a type set earlier by
    // mdlSetOutputPortDataType is not overwritten.
    if (!isOutputTypeInherited(block) || !isOutputDynamicallyTyped(block, 0)) {
        return;
    }
    const int outputType = isInputFloat(block, 0) ? inputType : getTargetUIntDataTypeId(block, 1);
    // The hardware lookup can leave an error on the block; its result is then not used.
    if (bsGetErrorStatus(block) != nullptr) {
        return;
    }
    bsSetOutputPortDataType(block, 0, outputType);
}

// The caller must have set the type on port 0 already, because the predicates query the port
// rather than the argument. Device rules come first, then those of the decision type, and only an
// accepted input reaches the output derivation. Each failure raises one error and leaves the
// output untouched.
void setCodedInputType(SysObjAdaptorSFun* block, int type) {
    if (!checkDeviceRules(block, type)) {
        return;
    }
    const int decision = readParam(block, kParamDecisionType);
    const bool isFloat = isInputFloat(block, 0);
    const bool isFixpt = isInputPortFixpt(block, 0);
    const bool isScaledFixpt = isInputFixptNotInteger(block, 0);
    switch (decision) {
        case kUnquantized:
            if (!isFloat) {
                raiseError<comm::system::inWrongTypeWhenUnquant>(block);
                return;
            }
            break;
        case kHardDecision:
            // Boolean is allowed for hard decisions only; the soft-decision case below refuses it.
            if (!isFloat && !isFixpt && !isInputBoolean(block, 0)) {
                raiseError<comm::system::inWrongTypeWhenHardDecs>(block);
                return;
            }
            if (isFixpt) {
                checkFixptInputType(block);
                // checkFixptInputType returns nothing, so the block's error status is the only
                // sign that it refused the type.
                if (bsGetErrorStatus(block) != nullptr) {
                    return;
                }
                // The word length is enforced only for fixed-point types that are not built-in
                // integers, so a built-in integer passes whatever its width.
                if (isScaledFixpt && dspGetInputPortWordLength(block, 0) != 1) {
                    raiseError<comm::system::inputWdLenNotOne>(block);
                    return;
                }
            }
            break;
        case kSoftDecision:
            if (!isFloat && !isFixpt) {
                raiseError<comm::system::inWrongTypeWhenSoftDecs>(block);
                return;
            }
            if (isFixpt) {
                checkFixptInputType(block);
                if (bsGetErrorStatus(block) != nullptr) {
                    return;
                }
                // The word must be exactly as wide as the soft decisions: 3 soft bits need a 3-bit
                // input, and a 4-bit one is refused.
                if (isScaledFixpt && dspGetInputPortWordLength(block, 0) != readParam(block, kParamSoftBits)) {
                    raiseError<comm::system::inWrongSzWhenSoftDecs>(block);
                    return;
                }
            }
            break;
        default:
            // An unknown decision type raises no error and skips the output derivation.
            return;
    }
    deriveInheritedOutputType(block, type);
}

}  // namespace

// Built-in integers and non-fixed-point inputs pass at once. For the rest the first failed rule is
// reported: no floating-point output, no fraction bits, then unit slope, zero bias and no sign. As
// the first rule depends on the output, the check is run again when the output type is set or
// defaulted after the input.
void checkFixptInputType(SysObjAdaptorSFun* block) {
    if (!isInputFixptNotInteger(block, 0)) {
        return;
    }
    if (isOutputFloat(block, 0)) {
        raiseError<comm::system::fltOutFixptInNotSupported>(block);
        return;
    }
    if (dspGetInputPortFracLength(block, 0) != 0) {
        raiseError<comm::system::inputNotIntFracLenZero>(block);
        return;
    }
    if (!isInputPortUnitSlopeZeroBiasFixpt(block, 0) || isInputPortSigned(block, 0)) {
        raiseError<comm::system::inDataTypeNotUFixpt>(block);
    }
}

FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    // The type is stored before it is judged, since the checks below read it back from the port.
    bsSetInputPortDataType(block, port, type);
    if (isDataTypeScaledDouble(block, type)) {
        raiseError<dspshared::system::scaledDoublesNotSupported>(block);
        return;
    }
    if (port == 0) {
        setCodedInputType(block, type);
    } else if (port == erasurePortIndex(block)) {
        if (!isInputDouble(block, port) && !isInputBoolean(block, port)) {
            raiseError<dspshared::system::inDataTypeNotDblBool>(block, std::string("erasure "));
        }
    } else if (port == resetPortIndex(block)) {
        if (!isInputDouble(block, port) && !isInputBoolean(block, port)) {
            raiseError<comm::system::resetNotBolOrDbl>(block);
        }
    }
}

FOUNDATION_CALLBACK void mdlSetOutputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    bsSetOutputPortDataType(block, port, type);
    if (isDataTypeScaledDouble(block, type)) {
        raiseError<dspshared::system::scaledDoublesNotSupported>(block);
        return;
    }
    // A floating-point output passes its type back to an open coded input. If the input is already
    // fixed-point, the pair has to be checked again, because that combination is refused.
    if (isOutputFloat(block, port)) {
        if (isInputDynamicallyTyped(block, 0)) {
            bsSetInputPortDataType(block, 0, type);
        } else if (isInputFixptNotInteger(block, 0)) {
            checkFixptInputType(block);
        }
        return;
    }
    if (readParam(block, kParamDecisionType) == kUnquantized) {
        raiseError<comm::system::outWrongTypeWhenUnquant>(block);
        return;
    }
    const int smallestUnsigned = getTargetUIntDataTypeId(block, 1);
    if (bsGetErrorStatus(block) != nullptr) {
        return;
    }
    // Among types that are not floating-point, only the hardware's smallest unsigned integer is
    // accepted as output.
    if (type != smallestUnsigned) {
        raiseError<comm::system::outDataTypeUnsuppHrwd>(block);
        return;
    }
    if (isInputDynamicallyTyped(block, 0)) {
        // An open input gets an unsigned hardware type chosen for the decision width: 3 bits for 3
        // soft bits, 1 bit for hard decisions.
        const int inputType = getTargetUIntDataTypeId(block, static_cast<unsigned>(softBitsOrOne(block)));
        if (bsGetErrorStatus(block) == nullptr) {
            bsSetInputPortDataType(block, 0, inputType);
        }
    }
}

// Fills in only what propagation left open. Type id 0 is double and 1 is single, as in
// outputTypeIdFromPopup, so open inputs become double.
FOUNDATION_CALLBACK void mdlSetDefaultPortDataTypes(SysObjAdaptorSFun* block) {
    if (isInputDynamicallyTyped(block, 0)) {
        bsSetInputPortDataType(block, 0, 0);
    }
    const int erasure = erasurePortIndex(block);
    if (erasure >= 0 && isInputDynamicallyTyped(block, erasure)) {
        bsSetInputPortDataType(block, erasure, 0);
    }
    const int reset = resetPortIndex(block);
    if (reset >= 0 && isInputDynamicallyTyped(block, reset)) {
        bsSetInputPortDataType(block, reset, 0);
    }
    if (isOutputDynamicallyTyped(block, 0)) {
        // The override flag selects the fallback output: double for 0 and 1, single for 2. For 3
        // an error is raised, and there as for any other value the output stays open.
        switch (getDTOverrideFlag(block)) {
            case 0:
            case 1:
                bsSetOutputPortDataType(block, 0, 0);
                break;
            case 2:
                bsSetOutputPortDataType(block, 0, 1);
                break;
            case 3:
                raiseError<dspshared::system::scaledDoublesNotSupported>(block);
                bsSetOutputPortDataType(block, 0, -1);
                break;
            default:
                bsSetOutputPortDataType(block, 0, -1);
                break;
        }
    }
    // Must come after the output default: an output that has just become double or single makes a
    // fixed-point input unacceptable, and this call reports it.
    if (isInputFixptNotInteger(block, 0)) {
        checkFixptInputType(block);
    }
}

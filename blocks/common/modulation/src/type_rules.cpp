/*
 * Decides and checks the data types of a block's ports. A floating output needs a floating input,
 * so the code either derives the output type from the input or pushes a floating output type back
 * to the input. Ports that already have a type are mostly checked rather than changed. Failures
 * are set as errors on the block and are not returned, so callers have to look at the error
 * status.
 */
#include "modulation/type_rules.h"

#include <string>

#include "callbackbridge/bs.h"
#include "foundation/data_type_helpers.h"
#include "foundation/raise_error.h"
#include "messages/comm_system.h"
#include "velshared/datatypes.h"
#include "velshared/errors.h"
#include "velshared/params.h"
#include "velshared/predicates.h"

using namespace VELSimCommon;

// One-sided on purpose of the rule: a floating input with an integer output does not count.
bool isFloatOutNonFloatIn(SysObjAdaptorSFun* block, int inPort, int outPort) {
    return isOutputFloat(block, outPort) && !isInputFloat(block, inPort);
}

namespace {

// What gives the output an integer type: an integer type chosen in the
// popup, or, where the model's override makes every type chosen there
// floating, the popup's first choice, by propagation.
std::string integerOutputAdvice(SysObjAdaptorSFun* block, int popupIndex, const resource_core::BaseMsgID& field) {
    const std::string popup = dspParamField(popupIndex, field);
    switch (getDTOverrideFlag(block)) {
        case DSP_DT_OVERRIDE_TRUE_DOUBLES:
            return "choose 1 (by propagation) in " + popup +
                   ": under dataTypeOverride 1 (true doubles) every type chosen there is double";
        case DSP_DT_OVERRIDE_TRUE_SINGLES:
            return "choose 1 (by propagation) in " + popup +
                   ": under dataTypeOverride 2 (true singles) every type chosen there is single";
        default:
            return "choose an integer output type in " + popup;
    }
}

}  // namespace

// The message carries the port types, the popup's text and the input type. Its advice depends on
// the active override, because under true doubles or true singles no choice in the popup leads to
// an integer type.
void checkFloatOutRequiresFloatIn(SysObjAdaptorSFun* block, int inPort, int outPort, int popupIndex,
                                  const resource_core::BaseMsgID& field) {
    if (isFloatOutNonFloatIn(block, inPort, outPort)) {
        raiseErrorWithValues<comm::system::fltOutNonFltInNotSupport>(
            block, typedPortsText(block) + ", " + paramValueText(block, popupIndex),
            dataTypeText(block, sysobj::bsGetInputPortDataType(block, inPort)),
            integerOutputAdvice(block, popupIndex, field));
    }
}

void refuseFixptDecisionOutputType(SysObjAdaptorSFun* block, int outPort) {
    refuseUnsupportedPortType(block, PortSide::output, outPort,
                              "with a fixed-point or integer input, output " + std::to_string(outPort) +
                                  " takes a built-in integer type, boolean or unsigned fixed point of up to 32 bits");
}

// The override decides only when honourOverride is set and an override is active. In the other
// cases the type follows from wordLength, and allowSingle has no effect.
int getIntOrOverrideDataTypeId(SysObjAdaptorSFun* block, int wordLength, bool honourOverride, bool allowSingle) {
    if (honourOverride && getDTOverrideFlag(block) != DSP_DT_OVERRIDE_OFF) {
        return getOverrideDataTypeId(block, allowSingle);
    }
    return getTargetUIntDataTypeId(block, static_cast<unsigned>(wordLength));
}

void setOutputTypeFromInput(SysObjAdaptorSFun* block, int inPort, int floatTypeId, int outPort, int wordLength,
                            int popupIndex, const resource_core::BaseMsgID& field) {
    // An output that already has a type keeps it and is only checked against the input.
    if (!isOutputDynamicallyTyped(block, outPort)) {
        checkFloatOutRequiresFloatIn(block, inPort, outPort, popupIndex, field);
        return;
    }
    // A floating input hands floatTypeId to the output; any other input gives an unsigned type
    // chosen for wordLength bits.
    const int type = isInputFloat(block, inPort) ? floatTypeId
                                                 : getTargetUIntDataTypeId(block, static_cast<unsigned>(wordLength));
    sysobj::bsSetOutputPortDataType(block, outPort, type);
}

// The tests go from floating output, to unsigned fixed point with unit slope and zero bias, to
// refusal of the rest. A floating output needs no word length test, but typeId is then set on the
// input as well.
void checkDemodOutputDataType(SysObjAdaptorSFun* block, int outPort, int typeId, int inPort, int minWordLength) {
    if (isOutputFloat(block, outPort)) {
        sysobj::bsSetInputPortDataType(block, inPort, typeId);
        return;
    }
    if (isOutputPortUnsignedUnitSlopeZeroBiasFixpt(block, outPort)) {
        // With minWordLength = 4, a 3-bit output is refused and a 4-bit one passes.
        if (static_cast<unsigned>(dspGetOutputPortWordLength(block, outPort)) <
            static_cast<unsigned>(minWordLength)) {
            dspError(block, comm::system::outWordLenTooSmall());
        }
        return;
    }
    dspError(block, comm::system::outDataTypeNotFloatUIntUFixpt());
}

// The first input acts as the gate: once it has a type, neither the second input nor the output is
// given a default.
void setDefaultPortTypesToDouble(SysObjAdaptorSFun* block, int inPort, int outPort, bool secondInput,
                                 int secondInPort) {
    if (!isInputDynamicallyTyped(block, inPort)) {
        return;
    }
    sysobj::bsSetInputPortDataType(block, inPort, 0);
    // secondInput is tested first, so the type of secondInPort is not queried on a block without
    // that port.
    if (secondInput && isInputDynamicallyTyped(block, secondInPort)) {
        sysobj::bsSetInputPortDataType(block, secondInPort, 0);
    }
    if (isOutputDynamicallyTyped(block, outPort)) {
        sysobj::bsSetOutputPortDataType(block, outPort, 0);
    }
}

// An input that already has a type is left as it is.
void setDefaultInputTypeToDouble(SysObjAdaptorSFun* block, int inPort) {
    if (isInputDynamicallyTyped(block, inPort)) {
        sysobj::bsSetInputPortDataType(block, inPort, 0);
    }
}

void setDemodOutputPortDataType(SysObjAdaptorSFun* block, int outPort, int typeId, int minWordLength) {
    constexpr unsigned kOutputTypeMask = 0x5ffu;
    // This test comes before the port is set, so a type it rejects never reaches the output.
    if (!dspIsDataTypeSupported(block, typeId, ProductPrefix::comm, 1, nullptr, kOutputTypeMask, 0)) {
        return;
    }
    sysobj::bsSetOutputPortDataType(block, outPort, typeId);
    // Reads back the type just set. A floating output forces the same type on input 0 and skips
    // the word length test.
    if (isOutputFloat(block, outPort)) {
        sysobj::bsSetInputPortDataType(block, 0, typeId);
        return;
    }
    // The type stays on the port when it is too short; the error is what stops the block.
    if (static_cast<unsigned>(dspGetOutputPortWordLength(block, outPort)) < static_cast<unsigned>(minWordLength)) {
        dspError(block, comm::system::outWordLenTooSmall());
    }
}

// Ids below 9 are returned unchanged. Other types map by word length to the id of a container that
// can hold them: up to 8 bits gives 3, up to 16 gives 5, and longer ones give 7, so a 12-bit type
// gives 5.
int getOutputContainerTypeId(SysObjAdaptorSFun* block, int outPort) {
    const int type = sysobj::bsGetOutputPortDataType(block, outPort);
    if (type < 9) {
        return type;
    }
    const int wordLength = dspGetDataTypeWordLength(block, type);
    if (wordLength <= 8) {
        return 3;
    }
    if (wordLength <= 16) {
        return 5;
    }
    // The function still returns 7 after this error, so a caller has to look at the error status
    // before using the id.
    if (wordLength > 32) {
        dspError(block, comm::system::outFixPtLenGT32NotSupport());
    }
    return 7;
}

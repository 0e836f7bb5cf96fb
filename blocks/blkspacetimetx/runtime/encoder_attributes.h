// Fixed-point attributes of the encoder's ports. They follow the
// foundation's makeDataAttributesHandle with two differences: a fixed-point
// type takes the dialog's overflow and rounding modes whatever the caller
// passes, and a zero product or accumulator word length clears its
// fraction length. Double and single keep their floating storage, so a
// floating input on the fixed-point path computes in its own type.
#pragma once

#include "callbackbridge/types.h"
#include "numformat/FxpModes.h"
#include "velnumeric/DSPDataAttributesHandle.h"

// Arguments as makeDataAttributesHandle: the accumulator pair (A1, A2)
// before the product-output pair (A3, A4).
VELDSPFixpt::DSPDataAttributesHandle makeEncoderDataAttributesHandle(
    SysObjAdaptorSFun* block, int& dataTypeId, unsigned char& isComplex, const char* label, unsigned accumWordLength,
    int accumFracLength, unsigned prodWordLength, int prodFracLength, const char* prodLabel, const char* accumLabel,
    fxpModeOverflow_tag overflow, fxpModeRounding_tag rounding, VELSimCommon::overrideDType override);

// Input port: its type and complexity, override kind 2.
VELDSPFixpt::DSPDataAttributesHandle makeEncoderInputPortDataAttributes(
    SysObjAdaptorSFun* block, int& port, const char* label, unsigned accumWordLength, int accumFracLength,
    unsigned prodWordLength, int prodFracLength, const char* prodLabel, const char* accumLabel,
    fxpModeOverflow_tag overflow, fxpModeRounding_tag rounding);

VELDSPFixpt::DSPDataAttributesHandle makeEncoderOutputPortDataAttributes(
    SysObjAdaptorSFun* block, int& port, const char* label, unsigned accumWordLength, int accumFracLength,
    unsigned prodWordLength, int prodFracLength, const char* prodLabel, const char* accumLabel,
    fxpModeOverflow_tag overflow, fxpModeRounding_tag rounding, VELSimCommon::overrideDType override);

// Fixed-point attribute handles of a port, work vector or run-time parameter,
// or of an explicit data type. Note the argument order: the accumulator pair
// comes before the product-output pair here, while the handle's constructor
// takes the product-output pair first.
#pragma once

#include "callbackbridge/types.h"
#include "numformat/FxpModes.h"
#include "velnumeric/DSPDataAttributesHandle.h"

// Data-type id -10 describes no data type: every length 0, real, unsigned,
// labels "", "Product output" and "Accumulator", override kind 2. For
// double, single (and open) ids the product-output and accumulator lengths
// are 0 whatever the caller passes.
VELDSPFixpt::DSPDataAttributesHandle makeDataAttributesHandle(
    SysObjAdaptorSFun* block, int& dataTypeId, unsigned char& isComplex, const char* label, int accumWordLength,
    int accumFracLength, int prodWordLength, int prodFracLength, const char* prodLabel, const char* accumLabel,
    fxpModeOverflow_tag overflow, fxpModeRounding_tag rounding, VELSimCommon::overrideDType override);

// Input port: its data type and complexity, override kind 2.
VELDSPFixpt::DSPDataAttributesHandle makeInputPortDataAttributes(
    SysObjAdaptorSFun* block, int& port, const char* label, int accumWordLength, int accumFracLength,
    int prodWordLength, int prodFracLength, const char* prodLabel, const char* accumLabel,
    fxpModeOverflow_tag overflow, fxpModeRounding_tag rounding);

VELDSPFixpt::DSPDataAttributesHandle makeOutputPortDataAttributes(
    SysObjAdaptorSFun* block, int& port, const char* label, int accumWordLength, int accumFracLength,
    int prodWordLength, int prodFracLength, const char* prodLabel, const char* accumLabel,
    fxpModeOverflow_tag overflow, fxpModeRounding_tag rounding, VELSimCommon::overrideDType override);

VELDSPFixpt::DSPDataAttributesHandle makeRtpDataAttributes(
    SysObjAdaptorSFun* block, int& index, const char* label, int accumWordLength, int accumFracLength,
    int prodWordLength, int prodFracLength, const char* prodLabel, const char* accumLabel,
    fxpModeOverflow_tag overflow, fxpModeRounding_tag rounding, VELSimCommon::overrideDType override);

// Work vector: complex only when its complexity is exactly 1.
VELDSPFixpt::DSPDataAttributesHandle makeDWorkDataAttributes(
    SysObjAdaptorSFun* block, int& index, const char* label, int accumWordLength, int accumFracLength,
    int prodWordLength, int prodFracLength, const char* prodLabel, const char* accumLabel,
    fxpModeOverflow_tag overflow, fxpModeRounding_tag rounding, VELSimCommon::overrideDType override);

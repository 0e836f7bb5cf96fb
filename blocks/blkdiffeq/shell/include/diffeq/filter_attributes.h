// Fixed-point attribute records of the filter's values: ports, run-time
// parameters, work vectors, and the working values of its arithmetic.
// Callers pass 0 for the lengths they leave to the builder, 0 as default
// overflow mode, 3 as default rounding mode and 2 as override.
//
// On the fixed-point path with a floating-point input 0 (logging on in
// simulation modes 0 and 1) every working value is a record of input 0's
// own floating type: switching logging on changes what is logged, never
// what the filter computes.
#pragma once

#include "callbackbridge/types.h"
#include "velnumeric/DSPDataAttributesHandle.h"

// A port, run-time parameter or work vector of data type `dataTypeId`. A
// fixed-point type takes the dialog's overflow and rounding modes, a
// floating one the defaults. For types other than double and single, a
// product or accumulator word length of 0 takes the dialog's format.
VELDSPFixpt::DSPDataAttributesHandle makeFilterDataAttributes(
    SysObjAdaptorSFun* block, int dataTypeId, bool isComplex, const char* label, int prodWordLength,
    int prodFracLength, int accumWordLength, int accumFracLength, const char* prodLabel, const char* accumLabel,
    int defaultOverflow, int defaultRounding, int override);

VELDSPFixpt::DSPDataAttributesHandle makeFilterInputAttributes(
    SysObjAdaptorSFun* block, int port, const char* label, int prodWordLength, int prodFracLength,
    int accumWordLength, int accumFracLength, const char* prodLabel, const char* accumLabel, int defaultOverflow,
    int defaultRounding);
VELDSPFixpt::DSPDataAttributesHandle makeFilterOutputAttributes(
    SysObjAdaptorSFun* block, int port, const char* label, int prodWordLength, int prodFracLength,
    int accumWordLength, int accumFracLength, const char* prodLabel, const char* accumLabel, int defaultOverflow,
    int defaultRounding, int override);
VELDSPFixpt::DSPDataAttributesHandle makeFilterRtpAttributes(
    SysObjAdaptorSFun* block, int rtpIndex, const char* label, int prodWordLength, int prodFracLength,
    int accumWordLength, int accumFracLength, const char* prodLabel, const char* accumLabel, int defaultOverflow,
    int defaultRounding, int override);
VELDSPFixpt::DSPDataAttributesHandle makeFilterDWorkAttributes(
    SysObjAdaptorSFun* block, int dworkIndex, const char* label, int prodWordLength, int prodFracLength,
    int accumWordLength, int accumFracLength, const char* prodLabel, const char* accumLabel, int defaultOverflow,
    int defaultRounding, int override);

// The working values, labelled "Accumulator", "Tap sum", "Multiplicand",
// "Section input" and "Section output".
VELDSPFixpt::DSPDataAttributesHandle makeAccumulatorAttributes(SysObjAdaptorSFun* block, int isComplex);
VELDSPFixpt::DSPDataAttributesHandle makeNumDenAccumulatorAttributes(SysObjAdaptorSFun* block, int isDenominator,
                                                                     int isComplex);
VELDSPFixpt::DSPDataAttributesHandle makeTapSumAttributes(SysObjAdaptorSFun* block);
VELDSPFixpt::DSPDataAttributesHandle makeMultiplicandAttributes(SysObjAdaptorSFun* block);
VELDSPFixpt::DSPDataAttributesHandle makeSectionIOAttributes(SysObjAdaptorSFun* block, int isOutput);

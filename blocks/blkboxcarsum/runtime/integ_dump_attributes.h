// Fixed-point attribute handles of the integrate-and-dump block's values.
#pragma once

#include "callbackbridge/types.h"
#include "velnumeric/DSPDataAttributesHandle.h"

namespace boxcar {

// The handle of data type dt: the dialog's rounding and overflow modes for a
// fixed-point type, the defaults otherwise; for fixed-point types the
// product format defaults to the accumulator setting's (when v is 0) and an
// accumulator word length of 0 takes fraction length 0. dt -10 describes no
// type; double and single have no product or accumulator format.
VELDSPFixpt::DSPDataAttributesHandle makeIntegDumpAttributesHandle(
    SysObjAdaptorSFun* block, int dt, bool isComplex, const char* label, int a, int b, int v, int w,
    const char* prodLabel, const char* accumLabel, int defaultOverflow, int defaultRounding, int override);

// The same from input or output port 0, override 2.
VELDSPFixpt::DSPDataAttributesHandle makeIntegDumpInputAttributes(SysObjAdaptorSFun* block, const char* label, int a,
                                                                  int b, int v, int w, const char* prodLabel,
                                                                  const char* accumLabel, int defaultOverflow,
                                                                  int defaultRounding);
VELDSPFixpt::DSPDataAttributesHandle makeIntegDumpOutputAttributes(SysObjAdaptorSFun* block, const char* label, int a,
                                                                   int b, int v, int w, const char* prodLabel,
                                                                   const char* accumLabel, int defaultOverflow,
                                                                   int defaultRounding);

// The accumulator of cumsum, tmpAcc and lastInteg: the accumulator setting's
// format with the input's signedness, or input 0's own floating type for a
// floating input. False with an error pending when the setting fails.
bool makeIntegDumpAccumulatorAttributes(SysObjAdaptorSFun* block, VELDSPFixpt::DSPDataAttributesHandle& handle);

}  // namespace boxcar

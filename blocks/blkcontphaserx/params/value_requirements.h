// The requirements on the prehistory and the pulse coefficients that the
// initialisation relies on. mdlCheckParameters tests them (skipping empty
// values in simulation mode 1); mdlStart tests them again in every mode, so
// no run starts from an empty prehistory or a coefficient table without
// rows. Each raises the block's message and answers false on a failure.
#pragma once

#include "callbackbridge/types.h"
#include "cpm/param_checks.h"
#include "velshared/velshared.h"

// The parameters the pulse and prehistory rules join.
CpmPulseParams cpmDemodPulseParams();

// One prehistory value, or exactly L - 1 integer values.
bool prehistoryLengthPasses(SysObjAdaptorSFun* block);
// Every prehistory value odd, with magnitude at most M - 1.
bool prehistoryValuesPass(SysObjAdaptorSFun* block);
// Every modulation index h of parameter 15 on the trellis's phase grid of
// P states, the multiples of 2 pi / P: h * P / 2 a whole number, to within
// kPhaseGridTolerance of its size (comm:system:modIndexNotOnPhaseGrid,
// naming P and the h that misses).
inline constexpr double kPhaseGridTolerance = 1e-9;
bool modulationIndexOnPhaseGrid(SysObjAdaptorSFun* block);
// sps columns and more than sps coefficients.
bool pulseCoefficientShapePasses(SysObjAdaptorSFun* block, const VELSimCommon::dspParam& filter,
                                 const VELSimCommon::dspParam& sps);
// All three, as mdlStart runs them (the parameter reads stop on an error).
bool valueRequirementsMet(SysObjAdaptorSFun* block);
// An output data type the output type does not take: an integer type with
// bit output, boolean with integer output.
void refuseOutputDataType(SysObjAdaptorSFun* block, bool bitOutput);

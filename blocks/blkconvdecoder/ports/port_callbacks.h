// Port-propagation callbacks of the decoder that other callbacks refer to.
#pragma once

#include "callbackbridge/types.h"
#include "foundation/callback_export.h"

FOUNDATION_CALLBACK void mdlSetInputPortDimsMode(SysObjAdaptorSFun* block, int port, DimensionsMode_T mode);
FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims);
FOUNDATION_CALLBACK void setOutputDims(SysObjAdaptorSFun* block, const sysobj::DimsDependInfo_T* info);

// Rules for a scaled fixed-point coded input: unsigned, fraction length 0,
// power-of-two scaling and a fixed-point (not floating-point) output.
void checkFixptInputType(SysObjAdaptorSFun* block);

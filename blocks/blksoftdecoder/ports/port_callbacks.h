// Port callbacks of the APP decoder that its other callbacks call or register.
#pragma once

#include "callbackbridge/types.h"
#include "foundation/callback_export.h"

// Registered with bsRegMdlSetInputPortDimensionsModeFcn: the mode of one
// input goes to the other input and both outputs.
FOUNDATION_CALLBACK void mdlSetInputPortDimsMode(SysObjAdaptorSFun* block, int port, DimensionsMode_T mode);
FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims);

// The four output-size rules of variable-size inputs (output 0 or 1 from
// input 0 or 1) and their code-generation counterpart.
FOUNDATION_CALLBACK void setOutputDimsO1_1(SysObjAdaptorSFun* block, const sysobj::DimsDependInfo_T* info);
FOUNDATION_CALLBACK void setOutputDimsO1_2(SysObjAdaptorSFun* block, const sysobj::DimsDependInfo_T* info);
FOUNDATION_CALLBACK void setOutputDimsO2_1(SysObjAdaptorSFun* block, const sysobj::DimsDependInfo_T* info);
FOUNDATION_CALLBACK void setOutputDimsO2_2(SysObjAdaptorSFun* block, const sysobj::DimsDependInfo_T* info);
FOUNDATION_CALLBACK void setOutputDimsORVCGFcn(SysObjAdaptorSFun* block, void* context);

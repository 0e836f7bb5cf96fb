// The output-size function of a variable-size input, registered by
// mdlSetWorkWidths with the output's dependency rule.
#pragma once

#include "callbackbridge/types.h"

void setOutputDims(SysObjAdaptorSFun* block, const sysobj::DimsDependInfo_T* info);

// The same sizes as generated code (codegen/orvcg_callbacks.cpp).
void setOutputDimsORVCGFcn(SysObjAdaptorSFun* block, void* context);

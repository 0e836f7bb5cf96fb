// The output-size function of a variable-size output that follows a
// reference input.
#pragma once

#include "callbackbridge/types.h"
#include "foundation/callback_export.h"

FOUNDATION_CALLBACK void setOutputDims(SysObjAdaptorSFun* block, const sysobj::DimsDependInfo_T* info);

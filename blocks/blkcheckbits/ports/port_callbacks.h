// Callbacks of the port rules that other parts of the plug-in name.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "foundation/callback_export.h"

// Registered in mdlInitializeSizes, not exported: the input's dimensions
// mode, copied to output 0.
void setInputPortDimsMode(SysObjAdaptorSFun* block, int port, DimensionsMode_T mode);

// The variable-size rule of output 0 and its code-generation twin.
FOUNDATION_CALLBACK void setOutputDims(SysObjAdaptorSFun* block, const sysobj::DimsDependInfo_T* info);
FOUNDATION_CALLBACK void setOutputDimsORVCGFcn(SysObjAdaptorSFun* block, void* context);

// The frame relation: `inLength` input elements in C segments, each longer
// than r. Raises inLenNotMultChkSum or inMsgBlkLenWrongLen and returns false
// otherwise; on success `outLength` is inLength - C*r.
bool segmentInput(SysObjAdaptorSFun* block, std::int64_t inLength, std::int64_t& outLength);

// The block's code-generation callbacks.
#pragma once

#include "callbackbridge/types.h"
#include "foundation/callback_export.h"

// Generates the block's initialize and output functions.
FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context);
// Generates the output-size code of an output that follows a reference input.
FOUNDATION_CALLBACK void setOutputDimsORVCGFcn(SysObjAdaptorSFun* block, void* context);

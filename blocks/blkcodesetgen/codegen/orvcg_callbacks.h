// The block's code-generation callbacks.
#pragma once

#include "callbackbridge/types.h"
#include "foundation/callback_export.h"

// The output-size code of an output that follows a reference input.
FOUNDATION_CALLBACK void setOutputDimsORVCGFcn(SysObjAdaptorSFun* block, void* context);

// The terminate callback of blocks whose user data is one record from
// VELSimCommon::bnCalloc (interface target corvan::foundation_calloc_record_terminate).
#pragma once

#include "callbackbridge/types.h"
#include "foundation/callback_export.h"

// bnFree of the user data (null is ignored), then the user data null.
FOUNDATION_CALLBACK void mdlTerminate(SysObjAdaptorSFun* block);

// Callbacks of the equalizer that other callbacks call.
#pragma once

#include "callbackbridge/types.h"
#include "foundation/callback_export.h"

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block);

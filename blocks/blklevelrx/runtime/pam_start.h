// Start-up of the M-PAM demodulator's run-time cache.
#pragma once

#include "callbackbridge/types.h"

// The floating-point cache for the final sizes and types, as the user data;
// an unsupported output container or a failed allocation reports and leaves
// none.
void startPAMDemodFloat(SysObjAdaptorSFun* block);
// The fixed-point cache: the values of the word lengths the dialog gives,
// owned by the cache; a floating output container (dataTypeUnsupported) or
// a failed allocation reports and leaves no cache and no value behind.
void startPAMDemodFixpt(SysObjAdaptorSFun* block);

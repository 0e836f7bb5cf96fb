// Start-up of the M-PAM demodulator's run-time cache.
#pragma once

#include "callbackbridge/types.h"

// The floating-point cache for the final sizes and types, as the user data;
// an unsupported output container or a failed allocation reports and leaves
// none.
void startPAMDemodFloat(SysObjAdaptorSFun* block);

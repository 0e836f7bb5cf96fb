// mdlStart of a non-floating input: one of the 18 fixed-point hard-decision
// objects, stored as the user data.
#pragma once

#include "callbackbridge/types.h"

// On success the user data holds the new object; on any stop an error is
// pending, the user data stays null and every value made so far is freed.
void startFixptHardDecision(SysObjAdaptorSFun* block);

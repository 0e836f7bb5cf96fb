// Run-time parameter 0 "Phase": the dialog's degrees as radians, in the data
// type of input 0, converted once here and never per step.
#pragma once

#include "callbackbridge/types.h"

void createPhaseRtp(SysObjAdaptorSFun* block);
void updatePhaseRtp(SysObjAdaptorSFun* block);

// The start of the floating-point run time and the runners of one step.
#pragma once

#include "callbackbridge/types.h"
#include "runtime/GQAMDemodUserData.h"

// The run time this build carries exists for the block's settings: a
// floating-point input with a hard decision. Otherwise raises the message
// that says why and gives false.
bool floatRunTimeAvailable(SysObjAdaptorSFun* block);
// Fills a fresh record for a floating-point input; failures stay pending.
void startFloatDemod(SysObjAdaptorSFun* block);
// stepFcn on the record; a bad port variance ends the step with
// comm::system::noiseVarNotRealPosScl.
void runStepCatchingNoiseVarError(SysObjAdaptorSFun* block, GQAMDemodUserData* r);
// The same after taking the current width of a variable-size input.
void runStepWithCurrentWidth(SysObjAdaptorSFun* block, GQAMDemodUserData* r);

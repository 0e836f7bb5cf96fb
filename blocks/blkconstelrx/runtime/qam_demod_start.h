// The start of the floating-point run time and the runners of one step.
#pragma once

#include "callbackbridge/types.h"
#include "runtime/GQAMDemodUserData.h"

// Run-time parameters: 0 "modDemap", and for a soft decision 1 "s0",
// 2 "s1", 3 "noiseVariance" (variance from the dialog).
inline constexpr int kModDemapRtp = 0;
inline constexpr int kS0Rtp = 1;
inline constexpr int kS1Rtp = 2;
inline constexpr int kNoiseVarianceRtp = 3;

// A run time exists for the block's settings: every decision on a
// floating-point input; on a fixed-point input the hard decision and the
// approximate ratio, not the exact one. Otherwise raises
// comm::system::fixedPtNotSupDecisType and gives false.
bool runTimeAvailable(SysObjAdaptorSFun* block);
// Fills a fresh record for a floating-point input; failures stay pending.
void startFloatDemod(SysObjAdaptorSFun* block);
// stepFcn on the record; a bad port variance ends the step with
// comm::system::noiseVarNotRealPosScl.
void runStepCatchingNoiseVarError(SysObjAdaptorSFun* block, GQAMDemodUserData* r);
// The same after taking the current width of a variable-size input.
void runStepWithCurrentWidth(SysObjAdaptorSFun* block, GQAMDemodUserData* r);

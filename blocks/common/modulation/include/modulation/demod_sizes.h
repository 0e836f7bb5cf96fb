// Steps of mdlInitializeSizes that the demodulators share. Each answers
// false when sizing must end at once (a refused host setter or a pending
// error); it raises no message of its own.
#pragma once

#include "callbackbridge/types.h"

// Registers `count` dialog parameters, runs mdlCheckParameters when the
// block has one, then marks every parameter not tunable.
bool registerCheckedParams(SysObjAdaptorSFun* block, int count);

// The settings every demodulator input shares; its dimensions are set by
// the caller: inherited frame data, type and sample time, direct
// feedthrough, contiguous, the given complexity and dimensions mode.
void configureDemodInputPort(SysObjAdaptorSFun* block, int port, int complexSignal, DimensionsMode_T dimsMode);

// One real output (port 0) with inherited frame data and sample time and
// the given dimensions mode; its type is outputTypeId(block) after the
// data-type override (singles allowed or not).
bool configureRealOutputPort(SysObjAdaptorSFun* block, int (*outputTypeId)(SysObjAdaptorSFun*), bool singlesAllowed,
                             DimensionsMode_T dimsMode);

// One complex input (port 0, type left open, inherited frame data and sample
// time, the given dimensions mode), then the real output as above.
bool configureComplexInRealOutPorts(SysObjAdaptorSFun* block, int (*outputTypeId)(SysObjAdaptorSFun*),
                                    bool singlesAllowed, DimensionsMode_T dimsMode);

// The equalizer's user data: one zero-filled record from bnCalloc holding the
// frame kernel chosen at start for the signal and reset-input types.
#pragma once

#include "callbackbridge/types.h"

using MlseFrameKernel = void (*)(SysObjAdaptorSFun* block);

struct MlseRunRecord {
    MlseFrameKernel equalizeFrame;
};

// The four frame kernels: double or single signal, no or double reset input,
// or a boolean reset input.
void equalizeFrameDouble(SysObjAdaptorSFun* block);
void equalizeFrameSingle(SysObjAdaptorSFun* block);
void equalizeFrameDoubleBoolReset(SysObjAdaptorSFun* block);
void equalizeFrameSingleBoolReset(SysObjAdaptorSFun* block);

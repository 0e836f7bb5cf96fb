// What mdlSetWorkWidths registers, and the initial states written at start
// and on every reset.
#pragma once

#include "callbackbridge/types.h"

// The run-time parameters: "ICRTP" at 0, the coefficient sets from 1 on,
// "IC2RTP" after them for the direct form I layouts.
void registerFilterRunTimeParams(SysObjAdaptorSFun* block);
// The state work vectors and circular-buffer indices.
void registerFilterWorkVectors(SysObjAdaptorSFun* block);
// Index of "IC2RTP": one after the coefficient run-time parameters.
int ic2RunTimeParamIndex(SysObjAdaptorSFun* block);

void initIirDf1States(SysObjAdaptorSFun* block);
void initIirDf1FloatStates(SysObjAdaptorSFun* block);
void initIirDf1FixptStates(SysObjAdaptorSFun* block);
void initSosStates(SysObjAdaptorSFun* block);
void initFilterStates(SysObjAdaptorSFun* block);

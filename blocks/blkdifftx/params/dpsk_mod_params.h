// The five dialog parameters of the M-DPSK modulator: indices, accessors
// and the output type they fix.
#pragma once

#include "callbackbridge/types.h"

inline constexpr int kNumDpskModParams = 5;

enum DpskModParam : int {
    kParamM = 0,
    kParamInputType = 1,      // 1 bits, 2 integers
    kParamMapping = 2,        // 1 binary, 2 Gray
    kParamPhaseRotation = 3,  // radians
    kParamOutputType = 4,     // 1 double, 2 single
};

inline constexpr unsigned kDpskModOptions = 0x21281022u;

bool isBitInput(SysObjAdaptorSFun* block);
bool isIntegerInput(SysObjAdaptorSFun* block);
// Parameter 4, truncated.
int getOutputTypePopup(SysObjAdaptorSFun* block);
// Popup 1 gives 0 (double), any other 1 (single); an active data-type
// override decides instead (scaled doubles: -1 with a message).
int outputDataTypeOfPopup(SysObjAdaptorSFun* block, int popup);
// The popup tests of parameters 1, 2 and 4, each only when the one before
// passed.
void checkDPSKModPopups(SysObjAdaptorSFun* block);

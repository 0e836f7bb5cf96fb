// The block's user data: the positions of one step, which inputs are
// scalar, and the kernel chosen at start.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

struct ErrorRateUserData;

// One step of comparing and counting (kernels/error_rate_kernel.h).
using ErrorRateKernel = void (*)(ErrorRateUserData* record, SysObjAdaptorSFun* block);

struct ErrorRateUserData {
    std::int32_t width;  // positions compared per step
    bool isTxScalar;     // input 0 has one element, standing for every position
    bool isRxScalar;     // input 1 likewise
    ErrorRateKernel kernel;
};

// The run-time parameter's first element; `fallback` when it is missing or
// empty (no limit).
double firstRunTimeValue(SysObjAdaptorSFun* block, int index, double fallback);

// The APP decoder's user data: one zero-filled record from bnCalloc, filled
// at start with the port, work-vector and run-time-parameter pointers, the
// sizes and settings of a frame, and the step routine of the port type.
// Element pointers point at doubles or singles, as the ports are.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

struct AppDecoderRecord;

// Decodes one frame; called by mdlOutputs with a null first argument.
using AppStepFcn = void (*)(void* unused, AppDecoderRecord* record, SysObjAdaptorSFun* block);

struct AppDecoderRecord {
    void* branchMetrics;        // work vector 0 "branchMetric"
    void* beta;                 // work vector 2 "beta"
    void* alpha;                // work vector 1 "alpha"
    const void* uIn;            // input 0, L(u)
    const void* cIn;            // input 1, L(c)
    std::int32_t uWidth;        // current width of input 0
    std::int32_t cWidth;        // current width of input 1
    std::int8_t k;              // uncoded bits per trellis step
    std::int8_t n;              // coded bits per trellis step
    std::int32_t numSymbols;    // T = uWidth / k
    std::int8_t* currAlphaFlag; // work vector 3
    std::int32_t termination;   // 2 terminated, else truncated
    std::int32_t algorithm;     // 1 true APP, 2 max*, 3 max
    const void* maxStarTable;   // run-time parameter 2 (max*)
    std::int32_t maxStarTableLength;
    std::int32_t maxStarScale;
    const void* intMax;         // run-time parameters 2 to 5 (true APP)
    const void* floor;
    const void* intMaxExp;
    const void* floorExp;
    void* uOut;                 // output 0
    void* cOut;                 // output 1
    AppStepFcn step;
};

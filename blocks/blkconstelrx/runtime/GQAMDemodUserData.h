// The run-time record of the general QAM demodulator: the functions one step
// calls, chosen once at start, and raw pointers into host memory (ports and
// run-time parameters), fetched once. Zero-filled by bnCalloc.
#pragma once

#include <cstdint>

struct GQAMDemodUserData;
struct SysObjAdaptorSFun;
class DSPSFcnCache;

// Writers and ratio wrappers take two leading pointers that callers pass as
// null, then the record.
using GQAMKernelFcn = void (*)(const void*, const void*, GQAMDemodUserData*);
using GQAMStepFcn = void (*)(GQAMDemodUserData*);
using GQAMRunnerFcn = void (*)(SysObjAdaptorSFun*, GQAMDemodUserData*);

struct GQAMDemodUserData {
    GQAMStepFcn stepFcn;
    GQAMKernelFcn kernelFcn;
    GQAMRunnerFcn runnerFcn;
    void* outputSignal;
    const void* inputSignal;        // complex symbols, re and im interleaved
    const void* constellationData;  // "modDemap": the M points, the input's type
    std::int32_t numSymbols;
    std::int32_t bitsPerSymbol;
    std::int32_t numPoints;
    std::int32_t symbolIndex;   // symbol being processed
    std::int32_t nearestIndex;  // its nearest point
    GQAMStepFcn nearestPointFcn;
    const void* noiseVarianceData;
    const std::int32_t* s0Table;
    const std::int32_t* s1Table;
    DSPSFcnCache* fixptCache;  // null on the floating-point path
};

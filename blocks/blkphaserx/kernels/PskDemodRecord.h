// The state record of the floating-point M-PSK demodulator: kernel pointers
// chosen once at start and raw pointers into host memory (ports and run-time
// parameters), fetched once.
#pragma once

#include <cstdint>

struct PskDemodRecord;

// A per-sample kernel: two leading pointers that callers pass as null, then
// the record.
using PskKernel = void (*)(const void*, const void*, PskDemodRecord*);
// A per-frame step.
using PskStep = void (*)(PskDemodRecord*);

struct PskDemodRecord {
    PskStep step = nullptr;
    PskKernel symbolKernel = nullptr;
    PskKernel outputKernel = nullptr;
    const void* input = nullptr;       // complex samples, re and im interleaved
    void* output = nullptr;
    std::int32_t symbolIndex = 0;      // decided for the current sample, 0 .. M - 1
    std::int32_t position = 0;         // current sample within the frame
    std::int32_t width = 0;            // samples per step
    std::int32_t numBitsPerSymbol = 0;
    std::int32_t M = 0;
    const std::int32_t* mapping = nullptr;  // "mapping" with user mapping
    const void* cosInitPhase = nullptr;     // derotation, in the input's type
    const void* sinInitPhase = nullptr;
    const void* cos3Pi8Phase = nullptr;     // second frame of the general 8-PSK kernel
    const void* sin3Pi8Phase = nullptr;
    const void* noiseVariance = nullptr;
    double scaleFactor = 0.0;
    const void* constellation = nullptr;
    const std::int32_t* s0 = nullptr;
    const std::int32_t* s1 = nullptr;
    const std::int32_t* minIdx0 = nullptr;
    const std::int32_t* minIdx1 = nullptr;
};

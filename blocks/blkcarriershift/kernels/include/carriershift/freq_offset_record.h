// The run-time record of the phase/frequency offset block and its kernels.
#pragma once

#include <array>
#include <cstdint>

#include "carriershift/kernel_index.h"

struct FreqOffsetRecord;

// One step: writes output 0 and advances "omegatTnow".
using FreqOffsetKernel = void (*)(FreqOffsetRecord* record);

// Made with new at start, released by the shared record terminate; kept
// trivially destructible for that reason.
struct FreqOffsetRecord {
    FreqOffsetKernel rotateKernel = nullptr;
    void* outputData = nullptr;       // R*C complex elements (re, im) of the input's base type
    const void* inputData = nullptr;  // R*C elements, real or complex
    const void* freqData = nullptr;   // hertz
    const void* phaseData = nullptr;  // radians
    double sampleStep = 0.0;          // sample time / R: the time between two rows
    void* omegatTnow = nullptr;       // C accumulators, in cycles
    int32_t numChannels = 0;
    int32_t numRows = 0;
    // The shapes of the dialog values at start: a tuned value must keep them,
    // the layout and kernel having been chosen from them.
    int32_t phaseRows = 0;
    int32_t phaseCols = 0;
    int32_t freqRows = 0;
    int32_t freqCols = 0;
};

// The 100 kernels, indexed as selectKernelIndex gives; all distinct.
extern const std::array<FreqOffsetKernel, kNumFreqOffsetKernels> freqOffsetKernels;

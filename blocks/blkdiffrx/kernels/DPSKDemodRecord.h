// The run-time record of the M-DPSK demodulator: two kernel pointers chosen
// once at start and raw pointers into host memory (ports, work vectors and
// run-time parameters), fetched once. Zero-filled by bnCalloc.
#pragma once

#include <cstdint>

struct DPSKDemodRecord;

// Every kernel takes two leading pointers that callers pass as null, then
// the record.
using DPSKDemodKernel = void (*)(const void*, const void*, DPSKDemodRecord*);

struct DPSKDemodRecord {
    DPSKDemodKernel symbolKernel;
    DPSKDemodKernel outputKernel;
    const void* inputSignal;   // complex samples, re and im interleaved
    const void* modDemapData;  // "modDemap": M table phases
    const void* inPhData;      // "inPh": the rotation in [0, 2 pi)
    void* outputSignal;
    void* prevSymbol;          // "prevSymbol": the reference of the next decision
    void* phDiff;              // "phDiff": distances to the table phases
    std::int32_t M;
    std::int32_t symbolBits;   // one less than the bit count of M
    std::int32_t inputWidth;
    std::int32_t symbolIndex;  // decided for the current element
    std::int32_t inputPos;     // next input element of this step
    std::int32_t outputPos;    // symbols written in this step
};

// The run-time record of the M-DPSK modulator: two kernel pointers chosen
// once at start and raw pointers into host memory, fetched once.
// Zero-filled by bnCalloc.
#pragma once

#include <cstdint>

struct DPSKModRecord;

// A symbol kernel reads the next input elements into symbolIndex; it takes
// one leading pointer that callers pass as null. It throws
// SetIndexBinaryInputError or SetIndexIntegerInputError at a bad element.
using DPSKModSymbolKernel = void (*)(const void*, DPSKModRecord*);
// An output kernel writes one sample; two leading null pointers. Never throws.
using DPSKModOutputKernel = void (*)(const void*, const void*, DPSKModRecord*);

struct DPSKModRecord {
    DPSKModSymbolKernel symbolKernel;
    DPSKModOutputKernel outputKernel;
    const void* inputSignal;  // elements of the input data type
    const void* modmapData;   // "modmap": M phase steps in the output type
    void* outputSignal;       // creal_T or creal32_T samples
    void* prevPhase;          // "prevPhase": the phase of the last sample written
    std::int32_t M;
    std::int32_t symbolBits;  // one less than the bit count of M
    std::int32_t symbolIndex;
    std::int32_t symbolCount;  // symbols per step
    std::int32_t inputPos;     // next input element of this step
    std::int32_t outputPos;    // samples written in this step
};

// Thrown by value by the bit readers: an element is not exactly 0 or 1.
struct SetIndexBinaryInputError {};
// Thrown by value by the integer readers: an element is not an integer in
// 0 .. M - 1.
struct SetIndexIntegerInputError {};

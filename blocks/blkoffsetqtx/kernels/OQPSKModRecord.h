// The run-time record of the OQPSK modulator: a symbol kernel and an output
// kernel chosen once at start, raw pointers into host memory fetched once,
// and the scratch of one mdlOutputs call. Zero-filled by bnCalloc.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

struct OQPSKModRecord;

// Reads the next symbol (a bit pair or one integer) from inputSignal at
// inputPos, advances inputPos, stores the symbol 0..3 in symbolIndex and
// returns it. Throws SetIndexBitInputError or SetIndexIntegerInputError at a
// bad element.
using OQPSKModSymbolKernel = std::int32_t (*)(OQPSKModRecord*);
// Writes the samples of symbolIndex (single-rate), or the input and output
// halves of a multirate step that hit for taskId. Never throws.
using OQPSKModOutputKernel = void (*)(OQPSKModRecord*, int taskId);

struct OQPSKModRecord {
    std::int32_t symbolCount;  // symbols per mdlOutputs call
    std::int32_t symbolIndex;  // the last symbol read, 0..3
    std::int32_t inputPos;     // next input element of this call
    std::int32_t outputPos;    // symbols written in this call (single-rate)
    OQPSKModSymbolKernel symbolKernel;
    OQPSKModOutputKernel outputKernel;
    const void* inputSignal;
    void* outputSignal;         // complex samples of the output type
    const void* modmapData;     // "modmap": (I, Q) of symbols 0..3 in the output type
    void* lookupData;           // "lookup": 1 (single-rate) or 2 (multirate) complex samples
    std::int8_t* idxData;       // "idx" (multirate; null in single-rate)
    std::int32_t inputSampleTimeIndex;   // multirate; 0 in single-rate
    std::int32_t outputSampleTimeIndex;  // multirate; 0 in single-rate
    std::int64_t elementSize;            // bytes of one real element of the output type
    std::int64_t complexElementSize;     // one complex sample, one "modmap" pair
    SysObjAdaptorSFun* block;            // multirate; null in single-rate
};

// Thrown by value by the bit-pair readers: an element is not exactly 0 or 1.
struct SetIndexBitInputError {};
// Thrown by value by the integer readers: an element is not an integer 0..3.
struct SetIndexIntegerInputError {};

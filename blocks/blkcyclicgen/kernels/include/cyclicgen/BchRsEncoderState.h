// The encoder block's state record: dialog values, the host storage the
// kernel works on (ports, work vectors, run-time parameters) and the kernel
// chosen at start. The record owns none of the storage it points to.
#pragma once

#include <cstdint>

struct BchRsEncoderState;

// One time step: checks and encodes the whole frame. The second argument is
// passed as null and ignored.
using BchRsEncoderKernelFn = void (*)(BchRsEncoderState* state, void* unused);

struct BchRsEncoderState {
    int32_t codewordLength = 0;   // N
    int32_t messageLength = 0;    // K
    int32_t extensionField = 0;   // m
    int32_t shortenedLength = 0;  // S
    const int32_t* generator = nullptr;       // "Polynomial": [g_(N-K-1) ... g_0]
    const uint8_t* punctureVector = nullptr;  // "PunctureVector", N - K entries
    int32_t numPunctures = 0;                 // P
    int32_t codeType = 0;                     // 1 BCH, 2 Reed-Solomon
    int32_t inputWidth = 0;
    int32_t numMessages = 0;   // M = inputWidth / K
    int32_t parityLength = 0;  // N - K
    int32_t paddedLength = 0;  // S + K
    int32_t* firstParity = nullptr;     // "firstParity"
    int32_t* currentMessage = nullptr;  // "currentMessage"
    int32_t* parity = nullptr;          // "B"
    int32_t* paddedMessage = nullptr;   // "MessagePAD"
    const int32_t* antilogTable = nullptr;  // "table1"
    const int32_t* logTable = nullptr;      // "table2"
    const void* inputSignal = nullptr;
    void* codewordOutput = nullptr;
    BchRsEncoderKernelFn kernel = nullptr;
};

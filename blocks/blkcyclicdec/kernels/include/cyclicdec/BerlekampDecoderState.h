// The decoder block's state record: dialog values, the host storage the
// kernels work on (ports, work vectors, run-time parameters) and the kernel
// chosen at start. The record owns none of the storage it points to.
#pragma once

#include <cstdint>

struct BerlekampDecoderState;

// One time step: checks, converts and decodes the whole frame. a and b are
// passed as 0 and ignored.
using BerlekampKernelFn = void (*)(int a, int b, BerlekampDecoderState* state);

struct BerlekampDecoderState {
    int32_t codeType = 0;  // 1 BCH, any other value Reed-Solomon
    int32_t codewordLength = 0;             // N
    int32_t messageLength = 0;              // K
    int32_t extensionField = 0;             // m
    int32_t errorCorrectingCapability = 0;  // t
    int32_t powerOfAlpha = 0;               // b
    int32_t shortenedLength = 0;            // S
    const uint8_t* punctureVector = nullptr;  // N - K entries, 1 transmitted
    int32_t numPunctures = 0;               // P
    bool hasErasureInput = false;
    uint8_t* erasPuncVec = nullptr;         // "ErasPuncVec"
    bool hasErrorCountOutput = false;
    int32_t inputWidth = 0;

    int32_t* syndrome = nullptr;      // "Syndrome"
    int32_t* gammaZ = nullptr;        // "GammaZ"
    int32_t* gammaZTemp = nullptr;    // "GammaZTemp"
    int32_t* psiZ = nullptr;          // "PsiZ"
    int32_t* psiZStar = nullptr;      // "PsiZStar"
    int32_t* dz = nullptr;            // "Dz"
    int32_t* errloc = nullptr;        // "Errloc"
    int32_t* omegaZ = nullptr;        // "OmegaZ"
    int32_t* omegaZActual = nullptr;  // "OmegaZActual"
    int32_t* tempVec2t1 = nullptr;    // "TempVec2t1"
    int32_t* cCode = nullptr;         // "CCode"
    int32_t* psiZDeriv = nullptr;     // "PsiZDeriv"
    int32_t* d = nullptr;             // "d"
    int32_t* tmp = nullptr;           // "tmp"
    int32_t* tmpQuotient = nullptr;   // "tmpQuotient"

    const int32_t* antilogTable = nullptr;  // "table1"
    const int32_t* logTable = nullptr;      // "table2"
    int32_t* inputWork = nullptr;           // "input"
    uint8_t* erasureWork = nullptr;         // "erasures"
    int32_t* outMsg = nullptr;              // "outMsg"
    int32_t* outCNumErr = nullptr;          // "outCNumErr"
    int32_t* outCorrCode = nullptr;         // "outCorrCode"

    const void* inputSignal = nullptr;    // input port 0
    const void* erasureSignal = nullptr;  // input port 1, or null
    void* messageOutput = nullptr;        // output port 0
    void* errorCountOutput = nullptr;     // output port 1, or null

    BerlekampKernelFn kernel = nullptr;
};

// The generation-time values of the demodulator's generated code that follow
// from the dialog and the port widths alone.
#pragma once

#include <cstdint>

// log2 M (the binary exponent of M, minus 1) for bit output (output type 1),
// else 1.
std::int32_t codeBitsPerSymbol(std::int32_t maryNumber, std::uint8_t outputType);

struct CpmCodeSizes {
    std::int32_t symbolsPerFrame = 0;     // decided symbols per output step
    std::int32_t maxSymbolIndex = 0;      // M - 1
    std::int32_t memoryLength = 0;        // L - 1
    std::int32_t symbolMemoryStates = 1;  // M^(L-1)
    std::int32_t trellisStateCount = 0;   // P M^(L-1)
};

CpmCodeSizes deriveCpmCodeSizes(std::int32_t maryNumber, std::uint8_t outputType, std::int32_t pulseLength,
                                std::int32_t phaseStateCount, std::int32_t bitsPerSymbol, std::int32_t outputWidth);

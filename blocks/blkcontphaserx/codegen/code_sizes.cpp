/*
 * Turns M, L, P and the output width into the integer sizes of the demodulator: bits per symbol,
 * symbols per frame and trellis states. Both functions depend on their arguments alone.
 */
#include "codegen/code_sizes.h"

#include <cmath>

std::int32_t codeBitsPerSymbol(std::int32_t maryNumber, std::uint8_t outputType) {
    if (outputType != 1) {
        return 1;
    }
    int exponent = 0;
    // frexp puts the fraction in [0.5, 1), so M = 8 is 0.5 * 2^4 and gives 4 - 1 = 3 bits.
    std::frexp(static_cast<double>(maryNumber), &exponent);
    return exponent - 1;
}

CpmCodeSizes deriveCpmCodeSizes(std::int32_t maryNumber, std::uint8_t outputType, std::int32_t pulseLength,
                                std::int32_t phaseStateCount, std::int32_t bitsPerSymbol, std::int32_t outputWidth) {
    CpmCodeSizes s;
    // The test on bitsPerSymbol also keeps the division from a zero divisor.
    s.symbolsPerFrame = outputType == 1 && bitsPerSymbol > 0 ? outputWidth / bitsPerSymbol : outputWidth;
    s.maxSymbolIndex = maryNumber - 1;
    s.memoryLength = pulseLength - 1;
    // M^(L-1) by square and multiply over the bits of L - 1, in double.
    double power = 1.0;
    double base = static_cast<double>(maryNumber);
    for (std::int32_t e = s.memoryLength; e > 0; e >>= 1) {
        if ((e & 1) != 0) {
            power *= base;
        }
        base *= base;
    }
    s.symbolMemoryStates = static_cast<std::int32_t>(power);  // bounded by the work-vector limits
    s.trellisStateCount = s.symbolMemoryStates * phaseStateCount;
    return s;
}

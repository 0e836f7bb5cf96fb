/*
 * Bit counts for a symbol alphabet of size M, and rounding with halves away from zero.
 */
#include "modulation/symbol_math.h"

#include <cmath>

// Rounds up: M = 5 takes the exponent of 4, and M = 8 that of 7, both 3.
int bitsPerSymbol(unsigned M) {
    if (M <= 1) {
        return 1;
    }
    int exponent = 0;
    std::frexp(static_cast<double>(M - 1), &exponent);
    return exponent;
}

// Rounds down: M = 5 gives 3 - 1 = 2.
int symbolBitsOf(int M) {
    int exponent = 0;
    std::frexp(static_cast<double>(M), &exponent);
    return exponent - 1;
}

int bitsPerSymbolOrOne(unsigned M, bool one) {
    return one ? 1 : bitsPerSymbol(M);
}

double roundHalfAwayFromZero(double x) {
    return x < 0.0 ? std::ceil(x - 0.5) : std::floor(x + 0.5);
}

float roundHalfAwayFromZeroSingle(float x) {
    if (x < 0.0f) {
        const float shifted = x - 0.5f;
        return std::ceil(shifted);
    }
    const float shifted = x + 0.5f;
    return std::floor(shifted);
}

/*
 * Does the number work behind the trellis: counting states and packing known symbols into a state
 * number, which serves both the metric reset and the traceback start.
 */
#include "mlse/MlseTrellis.h"

#include <algorithm>

double powerBySquaring(double base, int32_t exponent)
{
    double result = 1.0;
    double square = base;
    // For 3^5 the bits of 5 pick the factors 3 and 81, giving 243.
    for (int32_t e = exponent; e > 0; e >>= 1) {
        if ((e & 1) != 0) result *= square;
        square *= square;
    }
    return result;
}

uint32_t knownSymbolsState(const uint32_t* symbols, int32_t length, int32_t m, int32_t l)
{
    // M^(L - 1) <= N / 2 fits: N is at most kMaxMlseStates.
    uint32_t weight = l > 0 ? static_cast<uint32_t>(powerBySquaring(m, l - 1)) : 0u;
    uint32_t state = 0;
    const int32_t known = std::min(length, l);
    for (int32_t k = 0; k < known; ++k) {
        // With M = 4, L = 2 and a sequence ending in 3, 1, the state is 4 x 1 + 1 x 3 = 7.
        state += weight * symbols[length - 1 - k];
        weight /= static_cast<uint32_t>(m);
    }
    return state;
}

uint32_t getTracebackStartState(int32_t postLen, int32_t i, int32_t symbolCount, int32_t m, int32_t l,
                                const uint32_t* postamble, uint32_t minState)
{
    if (postLen > 0 && i == symbolCount - 1) return knownSymbolsState(postamble, postLen, m, l);
    return minState;
}

// The phase-increment table "FSKModPhInc" as initialize conditions fill it;
// the code generator prints the same operations in the same order, so the
// generated initialize sets the same bits.
//   T = the input period (single-rate: over the input width, times the bits
//       per symbol for bit input), in the output's precision;
//   base = (separation * pi) * T, with pi rounded to the output's precision;
//   FSKModPhInc[i] = ((1 - M + 2i) * base) / N, in double, stored rounded.
#pragma once

#include <cstdint>

template <typename Out>
constexpr double kFskPi = 3.141592653589793;
template <>
inline constexpr double kFskPi<float> = 3.1415927410125732;

template <typename Out>
Out fskSymbolPeriod(double inputPeriod, bool singleRate, std::int32_t inputWidth, bool bitInput,
                    std::int32_t bitsPerSymbol) {
    Out t = static_cast<Out>(inputPeriod);
    if (singleRate) {
        t = t / static_cast<Out>(inputWidth);
        if (bitInput) t = t * static_cast<Out>(bitsPerSymbol);
    }
    return t;
}

inline double fskIncrementBase(double separation, double pi, double symbolPeriod) {
    return (separation * pi) * symbolPeriod;
}

inline double fskPhaseIncrement(int i, int m, int n, double base) {
    return (static_cast<double>(1 - m + 2 * i) * base) / n;
}

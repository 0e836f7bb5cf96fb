// Trellises used across the decoder tests.
#pragma once

#include "ShiftRegisterEncoder.h"

namespace vittest {

inline Trellis table(int32_t k, int32_t n, int32_t S, std::vector<std::vector<uint32_t>> next,
                     std::vector<std::vector<uint32_t>> out)
{
    // Rows are states, columns input symbols, as the dialog shows them.
    Trellis t;
    t.k = k;
    t.n = n;
    t.numStates = S;
    const int32_t A = 1 << k;
    t.nextStates.resize(static_cast<size_t>(S) * A);
    t.outputs.resize(static_cast<size_t>(S) * A);
    for (int32_t s = 0; s < S; ++s) {
        for (int32_t u = 0; u < A; ++u) {
            t.nextStates[u * S + s] = next[s][u];
            t.outputs[u * S + s] = out[s][u];
        }
    }
    return t;
}

inline Trellis code75() { return ShiftRegisterEncoder(3, {07, 05}).trellis(); }
inline Trellis code171133() { return ShiftRegisterEncoder(7, {0171, 0133}).trellis(); }
inline Trellis code151713() { return ShiftRegisterEncoder(4, {015, 017, 013}).trellis(); }

// [7 5] with feedback 7 (recursive systematic).
inline Trellis code75Recursive()
{
    return table(1, 2, 4, {{0, 2}, {2, 0}, {3, 1}, {1, 3}}, {{0, 3}, {0, 3}, {1, 2}, {1, 2}});
}

// Two inputs, constraint lengths [2 2], generator [3 1 0; 0 1 3].
inline Trellis codeTwoInputs()
{
    return table(2, 3, 4, {{0, 2, 1, 3}, {0, 2, 1, 3}, {0, 2, 1, 3}, {0, 2, 1, 3}},
                 {{0, 1, 4, 5}, {6, 7, 2, 3}, {3, 2, 7, 6}, {5, 4, 1, 0}});
}

} // namespace vittest

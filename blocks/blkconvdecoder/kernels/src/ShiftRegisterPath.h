// A faster, exactly equivalent route through the trellis steps for the common
// case of a single-input feed-forward shift-register code, whose next state is
// (u << (m - 1)) | (s >> 1) for S = 2^m states. The two branches into next
// state t leave states 2t mod S and 2t mod S + 1 on input t >= S/2, so each
// next state's survivor is found by two candidates in a fixed order, without
// data-dependent stores.
//
// The traceback of D + 1 survivor entries per step is replaced by a register of
// decided symbols per state: bit d of reg[s] is the input symbol found d
// entries back along the survivor chain that starts at state s in the newest
// ring column. The registers are rebuilt from the ring at the start of every
// frame, so the ring stays the only state carried between frames, and every
// work vector receives exactly what the plain step writes.
#pragma once

#include <cstdint>

#include "MetricArithmetic.h"

namespace vitdec {

inline constexpr int32_t kMaxShiftPathStates = 1024;
inline constexpr int32_t kMaxShiftPathDepth = 63; // D + 1 symbols fit in 64 bits

// Does this trellis and depth qualify? Reads the next-states table once.
inline bool qualifiesForShiftPath(int32_t numStates, int32_t numUncodedBits, int32_t depth,
                                  const uint32_t* nextStates)
{
    if (numUncodedBits != 1 || numStates < 2 || numStates > kMaxShiftPathStates || depth < 0 ||
        depth > kMaxShiftPathDepth || (numStates & (numStates - 1)) != 0) {
        return false;
    }
    const uint32_t half = static_cast<uint32_t>(numStates) / 2u;
    for (uint32_t u = 0; u < 2; ++u) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(numStates); ++s) {
            if (nextStates[u * static_cast<uint32_t>(numStates) + s] != u * half + (s >> 1)) {
                return false;
            }
        }
    }
    return true;
}

// Fills reg[s] from the ring, following each chain from the newest column
// (the one before *tbPtr). Returns false when the ring holds a state outside [0, S).
inline bool rebuildRegisters(uint64_t* reg, int32_t numStates, int32_t depth, const uint32_t* tbState,
                             const uint32_t* tbInput, int32_t tbPtr)
{
    const int32_t newest = tbPtr < 1 ? depth : tbPtr - 1;
    for (int32_t s = 0; s < numStates; ++s) {
        uint64_t r = 0;
        uint32_t x = static_cast<uint32_t>(s);
        int32_t p = newest;
        for (int32_t d = 0; d <= depth; ++d) {
            const int64_t q = static_cast<int64_t>(p) * numStates + x;
            r |= static_cast<uint64_t>(tbInput[q] & 1u) << d;
            x = tbState[q];
            if (x >= static_cast<uint32_t>(numStates)) {
                return false;
            }
            p = p < 1 ? depth : p - 1;
        }
        reg[s] = r;
    }
    return true;
}

// One trellis step: the same metrics, ring entries and best state as the plain
// add-compare-select step, plus the registers of the new column in next.
template <typename M>
int32_t shiftRegisterStep(int32_t numStates, const M* bm, M* tempMetric, M* stateMetric, uint32_t* tbState,
                          uint32_t* tbInput, int32_t tbPtr, const uint32_t* outputs, M ceiling, const uint64_t* cur,
                          uint64_t* next)
{
    const uint32_t S = static_cast<uint32_t>(numStates);
    const uint32_t half = S / 2u;
    const uint32_t mask = S - 1u;
    uint32_t* rowState = tbState + static_cast<int64_t>(tbPtr) * numStates;
    uint32_t* rowInput = tbInput + static_cast<int64_t>(tbPtr) * numStates;
    M best = ceiling;
    for (uint32_t u = 0; u < 2; ++u) {
        for (uint32_t j = 0; j < half; ++j) {
            const uint32_t t = u * half + j;
            const uint32_t s0 = 2u * j;
            const M c0 = addMetric(stateMetric[s0], bm[outputs[2u * t]]);
            const M c1 = addMetric(stateMetric[s0 + 1u], bm[outputs[2u * t + 1u]]);
            const bool take0 = c0 < ceiling;
            M a = take0 ? c0 : ceiling;
            const bool take1 = c1 < a;
            a = take1 ? c1 : a;
            tempMetric[t] = a;
            best = a < best ? a : best;
            if (take0 || take1) {
                rowState[t] = s0 + (take1 ? 1u : 0u);
                rowInput[t] = u;
            }
            next[t] = (cur[rowState[t] & mask] << 1) | (rowInput[t] & 1u);
        }
    }
    int32_t bestState = 0;
    for (uint32_t s = 0; s < S; ++s) {
        const M d = subMetric(tempMetric[s], best);
        stateMetric[s] = d;
        if (d == M(0)) {
            bestState = static_cast<int32_t>(s);
        }
    }
    return bestState;
}

} // namespace vitdec

// The add-compare-select step for the common case of a single-input
// feed-forward shift-register code, whose next state is (u << (m - 1)) | (s >> 1)
// for S = 2^m states: the two branches into next state t leave states
// 2t mod S and 2t mod S + 1 on input t >= S/2. Each next state's survivor is
// then the first of two candidates in a fixed order, which runs without
// data-dependent stores, four next states at a time. Metrics, ring entries and
// best state are exactly those of the plain step, ties and ceiling included.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "acs/MetricArithmetic.h"

namespace vitdec {

using acs::addMetric;
using acs::subMetric;

inline constexpr int32_t kMaxShiftPathStates = 1024;

// Does this trellis have the shift-register form? Reads the next-states table once.
inline bool qualifiesForShiftPath(int32_t numStates, int32_t numUncodedBits, const uint32_t* nextStates)
{
    if (numUncodedBits != 1 || numStates < 2 || numStates > kMaxShiftPathStates ||
        (numStates & (numStates - 1)) != 0) {
        return false;
    }
    const uint32_t S = static_cast<uint32_t>(numStates);
    for (uint32_t u = 0; u < 2; ++u) {
        for (uint32_t s = 0; s < S; ++s) {
            if (nextStates[u * S + s] != u * (S / 2u) + (s >> 1)) {
                return false;
            }
        }
    }
    return true;
}

using U32x4 = uint32_t __attribute__((vector_size(16)));
using I32x4 = int32_t __attribute__((vector_size(16)));

// Four 32-bit metrics in a vector, with their comparison masks.
template <typename M>
struct Lanes;

template <>
struct Lanes<int32_t> {
    using V = int32_t __attribute__((vector_size(16)));
    [[gnu::always_inline]] static V add(V a, V b) { return reinterpret_cast<V>(reinterpret_cast<U32x4>(a) + reinterpret_cast<U32x4>(b)); }
    [[gnu::always_inline]] static I32x4 less(V a, V b) { return a < b; }
};

template <>
struct Lanes<float> {
    using V = float __attribute__((vector_size(16)));
    [[gnu::always_inline]] static V add(V a, V b) { return a + b; }
    [[gnu::always_inline]] static I32x4 less(V a, V b) { return a < b; }
};

template <typename V>
[[gnu::always_inline]] inline V loadVec(const void* p)
{
    V v;
    std::memcpy(&v, p, sizeof(V));
    return v;
}

template <typename V>
[[gnu::always_inline]] inline void storeVec(void* p, V v)
{
    std::memcpy(p, &v, sizeof(V));
}

// x in every lane, its bits kept (V{} + x would turn -0.0 into +0.0).
template <typename V, typename M>
[[gnu::always_inline]] inline V splat(M x)
{
    return V{x, x, x, x};
}

// The zero the scalar scan keeps as the smallest of the ceiling and the
// candidates when that smallest compares equal to 0: the ceiling when it is a
// zero (it comes first), else the first zero candidate.
template <typename M>
inline M firstZeroMetric(const M* tempMetric, int32_t numStates, M ceiling)
{
    if (ceiling == M(0)) {
        return ceiling;
    }
    for (int32_t t = 0; t < numStates; ++t) {
        if (tempMetric[t] == M(0)) {
            return tempMetric[t];
        }
    }
    return M(0);
}

// Per-frame layout of the output symbols: for input u, the branches leaving the
// even and the odd states of each pair, in next-state order.
struct ShiftBranches {
    uint32_t even[2][kMaxShiftPathStates / 2];
    uint32_t odd[2][kMaxShiftPathStates / 2];

    void load(int32_t numStates, const uint32_t* outputs)
    {
        const int32_t half = numStates / 2;
        for (int32_t u = 0; u < 2; ++u) {
            for (int32_t j = 0; j < half; ++j) {
                even[u][j] = outputs[u * numStates + 2 * j];
                odd[u][j] = outputs[u * numStates + 2 * j + 1];
            }
        }
    }
};

// Branch metrics of four branches, picked from the 2^n metrics of the step.
template <typename M>
[[gnu::always_inline]] inline typename Lanes<M>::V pickMetrics(const M* bm, int32_t symbols, const uint32_t* index)
{
    using V = typename Lanes<M>::V;
    if (symbols <= 16) {
        const U32x4 idx = loadVec<U32x4>(index);
        V r = splat<V>(bm[0]);
        for (int32_t c = 1; c < symbols; ++c) {
            const I32x4 hit = reinterpret_cast<I32x4>(idx == static_cast<uint32_t>(c));
            r = hit ? splat<V>(bm[c]) : r;
        }
        return r;
    }
    return V{bm[index[0]], bm[index[1]], bm[index[2]], bm[index[3]]};
}

template <typename M>
inline M select(I32x4 mask, int lane, M a, M b)
{
    return mask[lane] != 0 ? a : b;
}

// One step, four next states at a time (S >= 8; 32-bit metrics).
template <typename M>
int32_t shiftStepVector(int32_t numStates, int32_t symbols, const M* bm, M* tempMetric, M* stateMetric,
                        uint32_t* rowState, uint32_t* rowInput, const ShiftBranches& br, M ceiling)
{
    using L = Lanes<M>;
    using V = typename L::V;
    const int32_t half = numStates / 2;
    const V ceil = splat<V>(ceiling);
    V minimum = ceil;
    for (int32_t u = 0; u < 2; ++u) {
        const U32x4 inputSym = U32x4{} + static_cast<uint32_t>(u);
        for (int32_t j = 0; j < half; j += 4) {
            const V lo = loadVec<V>(stateMetric + 2 * j);
            const V hi = loadVec<V>(stateMetric + 2 * j + 4);
            const V smEven = __builtin_shufflevector(lo, hi, 0, 2, 4, 6);
            const V smOdd = __builtin_shufflevector(lo, hi, 1, 3, 5, 7);
            const V c0 = L::add(smEven, pickMetrics(bm, symbols, &br.even[u][j]));
            const V c1 = L::add(smOdd, pickMetrics(bm, symbols, &br.odd[u][j]));
            const I32x4 take0 = L::less(c0, ceil);
            V a = take0 ? c0 : ceil;
            const I32x4 take1 = L::less(c1, a);
            a = take1 ? c1 : a;
            minimum = L::less(a, minimum) ? a : minimum;
            const int32_t t = u * half + j;
            storeVec(tempMetric + t, a);
            const I32x4 found = take0 | take1;
            const U32x4 pred = U32x4{0, 2, 4, 6} + static_cast<uint32_t>(2 * j) + (reinterpret_cast<U32x4>(take1) & 1u);
            storeVec(rowState + t, found ? pred : loadVec<U32x4>(rowState + t));
            storeVec(rowInput + t, found ? inputSym : loadVec<U32x4>(rowInput + t));
        }
    }
    M best = minimum[0];
    for (int lane = 1; lane < 4; ++lane) {
        best = minimum[lane] < best ? minimum[lane] : best;
    }
    if constexpr (std::is_floating_point_v<M>) {
        if (best == M(0)) {
            best = firstZeroMetric(tempMetric, numStates, ceiling); // lanes may have met zeros out of order
        }
    }
    const V bestV = splat<V>(best);
    int32_t bestState = -1;
    for (int32_t s = numStates - 4; s >= 0; s -= 4) {
        const V tv = loadVec<V>(tempMetric + s);
        V d;
        if constexpr (std::is_same_v<M, int32_t>) {
            d = reinterpret_cast<V>(reinterpret_cast<U32x4>(tv) - reinterpret_cast<U32x4>(bestV));
        } else {
            d = tv - bestV;
        }
        storeVec(stateMetric + s, d);
        if (bestState < 0) {
            for (int lane = 3; lane >= 0; --lane) {
                if (d[lane] == M(0)) { // as the scalar step (not tv == best: infinities)
                    bestState = s + lane;
                    break;
                }
            }
        }
    }
    return bestState < 0 ? 0 : bestState;
}

// One step for any S = 2^m, one next state at a time.
template <typename M>
int32_t shiftStepScalar(int32_t numStates, const M* bm, M* tempMetric, M* stateMetric, uint32_t* rowState,
                        uint32_t* rowInput, const ShiftBranches& br, M ceiling)
{
    const int32_t half = numStates / 2;
    M best = ceiling;
    for (int32_t u = 0; u < 2; ++u) {
        for (int32_t j = 0; j < half; ++j) {
            const int32_t t = u * half + j;
            const M c0 = addMetric(stateMetric[2 * j], bm[br.even[u][j]]);
            const M c1 = addMetric(stateMetric[2 * j + 1], bm[br.odd[u][j]]);
            // a0 = c0 when accepted, else the ceiling; a = c1 when it beats a0 (strictly).
            const M a0 = c0 < ceiling ? c0 : ceiling;
            const bool take1 = c1 < a0;
            const M a = take1 ? c1 : a0;
            tempMetric[t] = a;
            best = a < best ? a : best;
            const bool found = a < ceiling;
            const uint32_t pred = static_cast<uint32_t>(2 * j) + (take1 ? 1u : 0u);
            rowState[t] = found ? pred : rowState[t];
            rowInput[t] = found ? static_cast<uint32_t>(u) : rowInput[t];
        }
    }
    int32_t bestState = 0;
    for (int32_t s = 0; s < numStates; ++s) {
        const M d = subMetric(tempMetric[s], best);
        stateMetric[s] = d;
        if (d == M(0)) {
            bestState = s;
        }
    }
    return bestState;
}

template <typename M>
inline int32_t shiftRegisterStep(int32_t numStates, int32_t symbols, const M* bm, M* tempMetric, M* stateMetric,
                                 uint32_t* tbState, uint32_t* tbInput, int32_t tbPtr, const ShiftBranches& br,
                                 M ceiling)
{
    uint32_t* rowState = tbState + static_cast<int64_t>(tbPtr) * numStates;
    uint32_t* rowInput = tbInput + static_cast<int64_t>(tbPtr) * numStates;
    if constexpr (sizeof(M) == 4) {
        if (numStates >= 8) {
            return shiftStepVector(numStates, symbols, bm, tempMetric, stateMetric, rowState, rowInput, br, ceiling);
        }
    }
    return shiftStepScalar(numStates, bm, tempMetric, stateMetric, rowState, rowInput, br, ceiling);
}

} // namespace vitdec

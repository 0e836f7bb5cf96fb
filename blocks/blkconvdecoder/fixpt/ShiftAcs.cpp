/*
 * Runs one trellis step on vectors of four or eight 32-bit metrics, with the vector width chosen
 * at run time and the loop variant fixed at compile time. chooseShiftAcs() gives a function that
 * goes through acsFor() and acsModes() to one instance of acsLanes(), which does the work. That
 * reads the old metrics, puts the new ones into temp and their origins into the ring row, and only
 * then overwrites metric with the renormalised values. ShiftBranchTable lists the codewords in the
 * order this loop reads them, which suits just the trellis that isShiftRegisterTrellis() tests
 * for.
 */
#include "fixpt/ShiftAcs.h"

#include <cstring>

namespace vitdecfixpt {

namespace {

template <class T>
[[gnu::always_inline]] inline T minOf(T a, T b) {
    return a < b ? a : b;
}
template <class T>
[[gnu::always_inline]] inline T maxOf(T a, T b) {
    return a > b ? a : b;
}

// W 32-bit lanes.
template <int W>
struct Lanes;

template <>
struct Lanes<4> {
    using V = std::int32_t __attribute__((vector_size(16)));
    using U = std::uint32_t __attribute__((vector_size(16)));
    static constexpr V kIota{0, 1, 2, 3};
    static constexpr U kEven{0, 2, 4, 6};
    // With states 0 to 3 in lo and 4 to 7 in hi, even receives 0, 2, 4, 6 and odd 1, 3, 5, 7, so
    // lane l of the two results holds both predecessors of the same next state.
    [[gnu::always_inline]] static void split(const V& lo, const V& hi, V& even, V& odd) {
        even = __builtin_shufflevector(lo, hi, 0, 2, 4, 6);
        odd = __builtin_shufflevector(lo, hi, 1, 3, 5, 7);
    }
    // Lane 0 of the result: the smallest (largest) lane.
    [[gnu::always_inline]] static std::int32_t smallest(V x) {
        // Folds the halves together, then the neighbours: {5, 3, 9, 4} becomes {5, 3, 5, 3}, and
        // then 3 in every lane.
        x = minOf(x, __builtin_shufflevector(x, x, 2, 3, 0, 1));
        return minOf(x, __builtin_shufflevector(x, x, 1, 0, 3, 2))[0];
    }
    [[gnu::always_inline]] static std::int32_t largest(V x) {
        x = maxOf(x, __builtin_shufflevector(x, x, 2, 3, 0, 1));
        return maxOf(x, __builtin_shufflevector(x, x, 1, 0, 3, 2))[0];
    }
    // Bit l set when lane l of the comparison result is true.
    [[gnu::always_inline]] static unsigned mask(const V& x) {
#if defined(__SSE2__)
        // Collects the sign bits, which works because a vector comparison sets a lane to all ones
        // or all zeros. Other lane values would give a different answer here than in the portable
        // loop.
        return static_cast<unsigned>(__builtin_ia32_movmskps(reinterpret_cast<const float __attribute__((vector_size(16)))&>(x)));
#else
        unsigned m = 0;
        for (int lane = 0; lane < 4; ++lane) m |= x[lane] != 0 ? 1u << lane : 0u;
        return m;
#endif
    }
};

template <>
struct Lanes<8> {
    using V = std::int32_t __attribute__((vector_size(32)));
    using U = std::uint32_t __attribute__((vector_size(32)));
    static constexpr V kIota{0, 1, 2, 3, 4, 5, 6, 7};
    static constexpr U kEven{0, 2, 4, 6, 8, 10, 12, 14};
    [[gnu::always_inline]] static void split(const V& lo, const V& hi, V& even, V& odd) {
        even = __builtin_shufflevector(lo, hi, 0, 2, 4, 6, 8, 10, 12, 14);
        odd = __builtin_shufflevector(lo, hi, 1, 3, 5, 7, 9, 11, 13, 15);
    }
    [[gnu::always_inline]] static std::int32_t smallest(const V& x) {
        using Half = Lanes<4>;
        return Half::smallest(minOf(Half::V(__builtin_shufflevector(x, x, 0, 1, 2, 3)),
                                    Half::V(__builtin_shufflevector(x, x, 4, 5, 6, 7))));
    }
    [[gnu::always_inline]] static std::int32_t largest(const V& x) {
        using Half = Lanes<4>;
        return Half::largest(maxOf(Half::V(__builtin_shufflevector(x, x, 0, 1, 2, 3)),
                                   Half::V(__builtin_shufflevector(x, x, 4, 5, 6, 7))));
    }
    [[gnu::always_inline]] static unsigned mask(const V& x) {
        using Half = Lanes<4>;
        const Half::V lo = __builtin_shufflevector(x, x, 0, 1, 2, 3);
        const Half::V hi = __builtin_shufflevector(x, x, 4, 5, 6, 7);
        return Half::mask(lo) | (Half::mask(hi) << 4);
    }
};

// Helpers take and give vectors by reference, so that only the step that
// inlines them decides how wide registers are.
template <class T>
[[gnu::always_inline]] inline void loadV(T& v, const void* p) {
    std::memcpy(&v, p, sizeof v);
}

template <class T>
[[gnu::always_inline]] inline void storeV(void* p, const T& v) {
    std::memcpy(p, &v, sizeof v);
}

template <class V>
[[gnu::always_inline]] inline void keepMin(V& acc, const V& x) {
    acc = x < acc ? x : acc;
}
template <class V>
[[gnu::always_inline]] inline void keepMax(V& acc, const V& x) {
    acc = x > acc ? x : acc;
}

// The branch metrics of W branches from their codewords.
template <int W>
[[gnu::always_inline]] inline void pick(typename Lanes<W>::V& r, const std::int32_t* branch, std::int32_t codewords,
                                        const std::uint32_t* index) {
    using V = typename Lanes<W>::V;
    using U = typename Lanes<W>::U;
    U idx;
    loadV(idx, index);
    // Lanes with codeword 0 keep this value, which is why the comparisons start at 1. The work of
    // the comparison chain grows with the number of codewords, so above 16 each lane is looked up
    // by itself.
    r = V{} + branch[0];
    if (codewords <= 16) {
        for (std::int32_t c = 1; c < codewords; ++c) {
            r = idx == static_cast<std::uint32_t>(c) ? V{} + branch[c] : r;
        }
        return;
    }
    for (int lane = 0; lane < W; ++lane) {
        r[lane] = branch[idx[lane]];
    }
}

// Permute needs at most eight codewords and eight lanes. AllFound requires every candidate to be
// below the ceiling, since it drops the ceiling test and overwrites each ring entry. InputsWritten
// leaves the input row alone and has an effect only with AllFound. Without CandidateMax the
// summary reports INT32_MIN as the largest candidate.
template <int W, bool Permute, bool AllFound, bool InputsWritten, bool CandidateMax>
[[gnu::always_inline]] inline ShiftAcsSummary acsLanes(const ShiftAcsIo& io, const ShiftBranchTable& table) {
    using L = Lanes<W>;
    using V = typename L::V;
    using U = typename L::U;
    const std::int32_t half = io.numStates / 2;
    const std::int32_t* const branch = io.branch;
    const std::int32_t codewords = io.numCodewords;
    std::int32_t* const metric = io.metric;
    std::int32_t* const temp = io.temp;
    std::uint32_t* const rowState = io.rowState;
    std::uint32_t* const rowInput = io.rowInput;
    V branchTable{};
    if constexpr (Permute) {
        // Reads eight metrics whatever the number of codewords, hence the padding required of
        // io.branch.
        loadV(branchTable, branch);
    }
    const V ceiling = V{} + io.ceiling;
    V candMin = V{} + INT32_MAX, candMax = V{} + INT32_MIN;
    V minimum = ceiling, maximum = V{} + INT32_MIN;
    // Both inputs start from the same old metrics, so metric must stay untouched until this loop
    // is over; the new values wait in temp.
    for (std::int32_t u = 0; u < 2; ++u) {
        const U input = U{} + static_cast<std::uint32_t>(u);
        const std::uint32_t* even = table.even[u].data();
        const std::uint32_t* odd = table.odd[u].data();
        for (std::int32_t j = 0; j < half; j += W) {
            V lo, hi, mEven, mOdd, b0, b1;
            // The two loads cover states 2j to 2j + 2W - 1. As half is a power of two of at least
            // 8, j reaches it exactly and no load passes the end.
            loadV(lo, metric + 2 * j);
            loadV(hi, metric + 2 * j + W);
            L::split(lo, hi, mEven, mOdd);
            if constexpr (Permute) {
                // A lane-indexed permute of the eight metrics (one
                // instruction with 256-bit integer vectors).
                U i0, i1;
                loadV(i0, even + j);
                loadV(i1, odd + j);
                b0 = __builtin_shuffle(branchTable, reinterpret_cast<const V&>(i0));
                b1 = __builtin_shuffle(branchTable, reinterpret_cast<const V&>(i1));
            } else {
                pick<W>(b0, branch, codewords, even + j);
                pick<W>(b1, branch, codewords, odd + j);
            }
            const V c0 = mEven + b0;
            const V c1 = mOdd + b1;
            if constexpr (CandidateMax) {
                keepMax(candMax, c0);
                keepMax(candMax, c1);
            }
            const std::int32_t t = u * half + j;
            // The even predecessor of each lane: with W = 4 and j = 4 these are states 8, 10, 12,
            // 14. Adding 1 where take1 holds names the odd one instead.
            const U from = L::kEven + static_cast<std::uint32_t>(2 * j);
            if constexpr (AllFound) {
                // Strict, so on a tie the even state survives, as it would when the branches are
                // tried in order. A true lane is all ones, and the mask with 1 below turns it into
                // the 1 added to the state.
                const V take1 = c1 < c0;
                const V a = take1 ? c1 : c0;
                keepMin(minimum, a);
                keepMax(maximum, a);
                storeV(temp + t, a);
                storeV(rowState + t, from + (reinterpret_cast<const U&>(take1) & 1u));
                if constexpr (!InputsWritten) {
                    storeV(rowInput + t, input);
                }
            } else {
                keepMin(candMin, c0);
                keepMin(candMin, c1);
                // With a ceiling of 100, candidates 120 and 90 give take0 false, take1 true and a
                // new metric of 90 from the odd state. Candidates 120 and 110 both fail, so the
                // metric becomes 100 and found is false.
                const V take0 = c0 < ceiling;
                V a = take0 ? c0 : ceiling;
                const V take1 = c1 < a;
                a = take1 ? c1 : a;
                keepMin(minimum, a);
                keepMax(maximum, a);
                storeV(temp + t, a);
                const V found = take0 | take1;
                // The vector store writes all W entries, so the old ones are read first and put
                // back in the lanes where nothing was found.
                U oldState, oldInput;
                loadV(oldState, rowState + t);
                loadV(oldInput, rowInput + t);
                storeV(rowState + t, found ? from + (reinterpret_cast<const U&>(take1) & 1u) : oldState);
                storeV(rowInput + t, found ? input : oldInput);
            }
        }
    }
    // With every candidate below the ceiling the smallest candidate is the
    // smallest new metric.
    if constexpr (AllFound) {
        candMin = minimum;
    }
    ShiftAcsSummary r{L::smallest(candMin), CandidateMax ? L::largest(candMax) : INT32_MIN, L::smallest(minimum),
                      L::largest(maximum), -1};
    // Renormalise; the best state is the last one at the minimum.
    const V smallest = V{} + r.minimum;
    // Runs from the top down, so the first vector with a zero contains the last state at the
    // minimum; later vectors are only renormalised. Some lane does become zero, because no new
    // metric exceeds the ceiling that minimum started from.
    for (std::int32_t s = io.numStates - W; s >= 0; s -= W) {
        V d;
        loadV(d, temp + s);
        d -= smallest;
        storeV(metric + s, d);
        if (r.best < 0) {
            const unsigned zero = L::mask(d == 0);
            if (zero != 0) {
                // The highest set bit is the last such lane: s = 8 and a mask of binary 0101 give
                // lane 2, hence state 10. The test for zero is needed because __builtin_clz is
                // undefined for 0.
                r.best = s + 31 - __builtin_clz(zero);
            }
        }
    }
    return r;
}

template <int W, bool Permute>
[[gnu::always_inline]] inline ShiftAcsSummary acsModes(const ShiftAcsIo& io, const ShiftBranchTable& table) {
    // Once a candidate may reach the ceiling, the other two flags are ignored: the inputs are
    // blended entry by entry and the largest candidate is computed regardless.
    if (!io.everyCandidateBelowCeiling) {
        return acsLanes<W, Permute, false, false, true>(io, table);
    }
    if (io.inputRowWritten) {
        return io.candidateMaxNeeded ? acsLanes<W, Permute, true, true, true>(io, table)
                                     : acsLanes<W, Permute, true, true, false>(io, table);
    }
    return io.candidateMaxNeeded ? acsLanes<W, Permute, true, false, true>(io, table)
                                 : acsLanes<W, Permute, true, false, false>(io, table);
}

template <int W>
[[gnu::always_inline]] inline ShiftAcsSummary acsFor(const ShiftAcsIo& io, const ShiftBranchTable& table) {
    if constexpr (W == 8) {
        // A table of eight metrics fills one vector only at this width, so four lanes always use
        // pick().
        if (io.numCodewords <= 8) {
            return acsModes<W, true>(io, table);
        }
    }
    return acsModes<W, false>(io, table);
}

ShiftAcsSummary acsNarrow(const ShiftAcsIo& io, const ShiftBranchTable& table) {
    return acsFor<4>(io, table);
}

#if defined(__x86_64__) || defined(__i386__)
// The helpers are forced inline so that they are compiled for AVX2 here. Calling this on a
// processor without AVX2 would fault, so its address is given out only after the check in
// chooseShiftAcs().
[[gnu::target("avx2")]] ShiftAcsSummary acsWide(const ShiftAcsIo& io, const ShiftBranchTable& table) {
    return acsFor<8>(io, table);
}
#endif

}  // namespace

ShiftAcsFcn chooseShiftAcs(int lanes) {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    // Only a request for 4 rules out the wide version; 8 is a preference and still ends in
    // acsNarrow() where AVX2 is absent.
    if (lanes != 4 && __builtin_cpu_supports("avx2")) {
        return &acsWide;
    }
#endif
    return &acsNarrow;
}

bool isShiftRegisterTrellis(std::int32_t numStates, std::int32_t numUncodedBits, const std::uint32_t* nextStates) {
    // A power of two of at least 16 makes half the states a multiple of eight, which both vector
    // widths rely on.
    if (numUncodedBits != 1 || numStates < 16 || (numStates & (numStates - 1)) != 0) {
        return false;
    }
    const auto S = static_cast<std::uint32_t>(numStates);
    for (std::uint32_t u = 0; u < 2; ++u) {
        for (std::uint32_t s = 0; s < S; ++s) {
            // For 16 states, input 1 and state 5 must lead to 8 + 2 = 10. A single deviation
            // rejects the trellis, because acsLanes() derives predecessors from position and never
            // reads this table.
            if (nextStates[u * S + s] != u * (S / 2) + (s >> 1)) {
                return false;
            }
        }
    }
    return true;
}

ShiftBranchTable::ShiftBranchTable(std::int32_t numStates, const std::uint32_t* outputs) {
    const std::int32_t half = numStates / 2;
    for (std::int32_t u = 0; u < 2; ++u) {
        even[u].resize(static_cast<std::size_t>(half));
        odd[u].resize(static_cast<std::size_t>(half));
        for (std::int32_t j = 0; j < half; ++j) {
            // outputs is indexed by input, then state. For 16 states, u = 1 and j = 3, entries 22
            // and 23 belong to states 6 and 7, which both lead to next state 11.
            even[u][static_cast<std::size_t>(j)] = outputs[u * numStates + 2 * j];
            odd[u][static_cast<std::size_t>(j)] = outputs[u * numStates + 2 * j + 1];
        }
    }
}

}  // namespace vitdecfixpt

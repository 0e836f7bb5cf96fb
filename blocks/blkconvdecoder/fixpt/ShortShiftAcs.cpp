#include "fixpt/ShortShiftAcs.h"

#include <algorithm>
#include <cstring>

namespace vitdecfixpt {

ShortBranchTable::ShortBranchTable(std::int32_t numStates, const std::uint32_t* outputs) {
    const std::int32_t half = numStates / 2;
    for (std::int32_t u = 0; u < 2; ++u) {
        even[u].resize(static_cast<std::size_t>(half));
        odd[u].resize(static_cast<std::size_t>(half));
        evenBytes[u].resize(2 * static_cast<std::size_t>(half));
        oddBytes[u].resize(2 * static_cast<std::size_t>(half));
        for (std::int32_t j = 0; j < half; ++j) {
            const std::uint32_t e = outputs[u * numStates + 2 * j];
            const std::uint32_t o = outputs[u * numStates + 2 * j + 1];
            even[u][static_cast<std::size_t>(j)] = static_cast<std::uint16_t>(e);
            odd[u][static_cast<std::size_t>(j)] = static_cast<std::uint16_t>(o);
            // Only read with at most eight codewords.
            evenBytes[u][2 * static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(2 * (e & 7u));
            evenBytes[u][2 * static_cast<std::size_t>(j) + 1] = static_cast<std::uint8_t>(2 * (e & 7u) + 1);
            oddBytes[u][2 * static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(2 * (o & 7u));
            oddBytes[u][2 * static_cast<std::size_t>(j) + 1] = static_cast<std::uint8_t>(2 * (o & 7u) + 1);
        }
    }
}

#if defined(__x86_64__) || defined(__i386__)

namespace {

using V = std::int16_t __attribute__((vector_size(32)));
using UV = std::uint16_t __attribute__((vector_size(32)));
using H = std::int16_t __attribute__((vector_size(16)));
using UH = std::uint16_t __attribute__((vector_size(16)));
using V32 = std::int32_t __attribute__((vector_size(32)));
using U32 = std::uint32_t __attribute__((vector_size(32)));
using Q = long long __attribute__((vector_size(32)));
using Bytes = char __attribute__((vector_size(32)));

#define SHORT_INLINE [[gnu::always_inline, gnu::target("avx2")]] inline

template <class T>
SHORT_INLINE void loadV(T& v, const void* p) {
    std::memcpy(&v, p, sizeof v);
}
template <class T>
SHORT_INLINE void storeV(void* p, const T& v) {
    std::memcpy(p, &v, sizeof v);
}
SHORT_INLINE void keepMin(V& acc, const V& x) {
    acc = x < acc ? x : acc;
}
SHORT_INLINE void keepMax(V& acc, const V& x) {
    acc = x > acc ? x : acc;
}

// The even-numbered and odd-numbered lanes of lo followed by hi: each 32-bit
// pair split into its halves (sign-extended), packed (exact, the values are
// 16-bit) and the 64-bit quarters put back in order.
SHORT_INLINE void split(const V& lo, const V& hi, V& even, V& odd) {
    // (Casts between vectors of one size keep the bits.)
    const V32 l = (V32)lo, h = (V32)hi;
    const U32 lowL = (U32)lo << 16, lowH = (U32)hi << 16;
    const Q e = (Q)__builtin_ia32_packssdw256((V32)lowL >> 16, (V32)lowH >> 16);
    const Q o = (Q)__builtin_ia32_packssdw256(l >> 16, h >> 16);
    even = (V)__builtin_shufflevector(e, e, 0, 2, 1, 3);
    odd = (V)__builtin_shufflevector(o, o, 0, 2, 1, 3);
}

// Lane 0 of the result: the smallest (largest) of the sixteen lanes.
SHORT_INLINE std::int16_t smallest(const V& x) {
    H v = __builtin_shufflevector(x, x, 0, 1, 2, 3, 4, 5, 6, 7);
    const H w = __builtin_shufflevector(x, x, 8, 9, 10, 11, 12, 13, 14, 15);
    v = w < v ? w : v;
    H r = __builtin_shufflevector(v, v, 4, 5, 6, 7, 0, 1, 2, 3);
    v = r < v ? r : v;
    r = __builtin_shufflevector(v, v, 2, 3, 0, 1, 6, 7, 4, 5);
    v = r < v ? r : v;
    r = __builtin_shufflevector(v, v, 1, 0, 3, 2, 5, 4, 7, 6);
    v = r < v ? r : v;
    return v[0];
}
SHORT_INLINE std::int16_t largest(const V& x) {
    H v = __builtin_shufflevector(x, x, 0, 1, 2, 3, 4, 5, 6, 7);
    const H w = __builtin_shufflevector(x, x, 8, 9, 10, 11, 12, 13, 14, 15);
    v = w > v ? w : v;
    H r = __builtin_shufflevector(v, v, 4, 5, 6, 7, 0, 1, 2, 3);
    v = r > v ? r : v;
    r = __builtin_shufflevector(v, v, 2, 3, 0, 1, 6, 7, 4, 5);
    v = r > v ? r : v;
    r = __builtin_shufflevector(v, v, 1, 0, 3, 2, 5, 4, 7, 6);
    v = r > v ? r : v;
    return v[0];
}

// The low and high eight lanes widened to 32 bits (zero- or sign-extended).
// (One extension of a 128-bit half each.)
SHORT_INLINE void widen(const UV& x, U32& lo, U32& hi) {
    const H l = __builtin_shufflevector((V)x, (V)x, 0, 1, 2, 3, 4, 5, 6, 7);
    const H h = __builtin_shufflevector((V)x, (V)x, 8, 9, 10, 11, 12, 13, 14, 15);
    lo = (U32)__builtin_ia32_pmovzxwd256(l);
    hi = (U32)__builtin_ia32_pmovzxwd256(h);
}
SHORT_INLINE void widen(const V& x, V32& lo, V32& hi) {
    const H l = __builtin_shufflevector(x, x, 0, 1, 2, 3, 4, 5, 6, 7);
    const H h = __builtin_shufflevector(x, x, 8, 9, 10, 11, 12, 13, 14, 15);
    lo = __builtin_ia32_pmovsxwd256(l);
    hi = __builtin_ia32_pmovsxwd256(h);
}

// The branch metrics of sixteen branches: a byte shuffle of the table of
// eight (repeated in both 128-bit halves), or lane by lane.
SHORT_INLINE void pickFromTable(V& r, const V& table, const std::uint8_t* bytes) {
    Bytes idx;
    loadV(idx, bytes);
    r = (V)__builtin_ia32_pshufb256((Bytes)table, idx);
}
SHORT_INLINE void pickEach(V& r, const std::int16_t* branch, std::int32_t codewords, const std::uint16_t* index) {
    UV idx;
    loadV(idx, index);
    r = V{} + branch[0];
    if (codewords <= 16) {
        for (std::int32_t c = 1; c < codewords; ++c) {
            r = idx == static_cast<std::uint16_t>(c) ? V{} + branch[c] : r;
        }
        return;
    }
    for (int lane = 0; lane < 16; ++lane) {
        r[lane] = branch[idx[lane]];
    }
}

constexpr V kIota{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr UV kEven{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30};

// Half: S/2 when fixed at compile time (the loops unrolled), else 0.
template <int Half, bool Permute, bool AllFound, bool InputsWritten, bool CandidateMax>
SHORT_INLINE ShiftAcsSummary acsLanes(const ShortAcsIo& io, const ShortBranchTable& table) {
    const std::int32_t half = Half > 0 ? Half : io.numStates / 2;
    const std::int16_t* const branch = io.branch;
    const std::int32_t codewords = io.numCodewords;
    std::int16_t* const metric = io.metric;
    std::int16_t* const temp = io.temp;
    std::uint32_t* const rowState = io.rowState;
    std::uint32_t* const rowInput = io.rowInput;
    V branchTable{};
    if constexpr (Permute) {
        H eight;
        loadV(eight, branch);
        branchTable = __builtin_shufflevector(eight, eight, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
    }
    const V ceiling = V{} + io.ceiling;
    V candMin = V{} + std::int16_t{INT16_MAX}, candMax = V{} + std::int16_t{INT16_MIN};
    V minimum = ceiling, maximum = V{} + std::int16_t{INT16_MIN};
    for (std::int32_t j = 0; j < half; j += 16) {
        // Both inputs lead from the same pairs of states.
        V lo, hi, mEven, mOdd;
        loadV(lo, metric + 2 * j);
        loadV(hi, metric + 2 * j + 16);
        split(lo, hi, mEven, mOdd);
        const UV from = kEven + static_cast<std::uint16_t>(2 * j);
        for (std::int32_t u = 0; u < 2; ++u) {
            V b0, b1;
            if constexpr (Permute) {
                pickFromTable(b0, branchTable, table.evenBytes[u].data() + 2 * j);
                pickFromTable(b1, branchTable, table.oddBytes[u].data() + 2 * j);
            } else {
                pickEach(b0, branch, codewords, table.even[u].data() + j);
                pickEach(b1, branch, codewords, table.odd[u].data() + j);
            }
            const V c0 = mEven + b0;
            const V c1 = mOdd + b1;
            if constexpr (CandidateMax) {
                keepMax(candMax, c0);
                keepMax(candMax, c1);
            }
            const std::int32_t t = u * half + j;
            const U32 input = U32{} + static_cast<std::uint32_t>(u);
            U32 stateLo, stateHi;
            if constexpr (AllFound) {
                const V take1 = c1 < c0;
                const V a = take1 ? c1 : c0;
                keepMin(minimum, a);
                keepMax(maximum, a);
                storeV(temp + t, a);
                widen(from + ((UV)take1 & 1u), stateLo, stateHi);
                storeV(rowState + t, stateLo);
                storeV(rowState + t + 8, stateHi);
                if constexpr (!InputsWritten) {
                    storeV(rowInput + t, input);
                    storeV(rowInput + t + 8, input);
                }
            } else {
                keepMin(candMin, c0);
                keepMin(candMin, c1);
                const V take0 = c0 < ceiling;
                V a = take0 ? c0 : ceiling;
                const V take1 = c1 < a;
                a = take1 ? c1 : a;
                keepMin(minimum, a);
                keepMax(maximum, a);
                storeV(temp + t, a);
                widen(from + ((UV)take1 & 1u), stateLo, stateHi);
                V32 foundLo, foundHi;
                widen(take0 | take1, foundLo, foundHi);
                U32 oldState, oldInput;
                loadV(oldState, rowState + t);
                loadV(oldInput, rowInput + t);
                storeV(rowState + t, foundLo ? stateLo : oldState);
                storeV(rowInput + t, foundLo ? input : oldInput);
                loadV(oldState, rowState + t + 8);
                loadV(oldInput, rowInput + t + 8);
                storeV(rowState + t + 8, foundHi ? stateHi : oldState);
                storeV(rowInput + t + 8, foundHi ? input : oldInput);
            }
        }
    }
    // With every candidate below the ceiling the smallest candidate is the
    // smallest new metric.
    if constexpr (AllFound) {
        candMin = minimum;
    }
    ShiftAcsSummary r{smallest(candMin), CandidateMax ? largest(candMax) : INT32_MIN, smallest(minimum),
                      largest(maximum), -1};
    // Renormalise; the best state is the last one at the minimum.
    const V least = V{} + static_cast<std::int16_t>(r.minimum);
    V best = V{} - std::int16_t{1};
    for (std::int32_t s = 0; s < 2 * half; s += 16) {
        V d;
        loadV(d, temp + s);
        d -= least;
        storeV(metric + s, d);
        // States grow from vector to vector: a later zero replaces an earlier.
        best = d == 0 ? kIota + static_cast<std::int16_t>(s) : best;
    }
    r.best = largest(best);
    return r;
}

template <int Half, bool Permute>
SHORT_INLINE ShiftAcsSummary acsModes(const ShortAcsIo& io, const ShortBranchTable& table) {
    if (!io.everyCandidateBelowCeiling) {
        return acsLanes<Half, Permute, false, false, true>(io, table);
    }
    if (io.inputRowWritten) {
        return io.candidateMaxNeeded ? acsLanes<Half, Permute, true, true, true>(io, table)
                                     : acsLanes<Half, Permute, true, true, false>(io, table);
    }
    return io.candidateMaxNeeded ? acsLanes<Half, Permute, true, false, true>(io, table)
                                 : acsLanes<Half, Permute, true, false, false>(io, table);
}

[[gnu::target("avx2")]] ShiftAcsSummary acsShort(const ShortAcsIo& io, const ShortBranchTable& table) {
    if (io.numCodewords <= 8) {
        // 64 states (constraint length 7) unrolled.
        return io.numStates == 64 ? acsModes<32, true>(io, table) : acsModes<0, true>(io, table);
    }
    return acsModes<0, false>(io, table);
}


// The add-compare-select blocks of one step of runLanes: new metrics (in
// the registers' shift) into a, which of each pair won into take.
template <int NV, bool CandidateMax>
SHORT_INLINE void runBlocks(const V* sm, V* a, V* take, V& candMax, const V& shift, const V& branchTable,
                            const std::uint8_t* const (&evenBytes)[2], const std::uint8_t* const (&oddBytes)[2]) {
    constexpr int NH = NV / 2;
#pragma GCC unroll 16
    for (int h = 0; h < NH; ++h) {
        V mEven, mOdd;
        split(sm[2 * h], sm[2 * h + 1], mEven, mOdd);
#pragma GCC unroll 2
        for (int u = 0; u < 2; ++u) {
            V b0, b1;
            pickFromTable(b0, branchTable, evenBytes[u] + 32 * h);
            pickFromTable(b1, branchTable, oddBytes[u] + 32 * h);
            const V c0 = mEven + b0;
            const V c1 = mOdd + b1;
            if constexpr (CandidateMax) {
                keepMax(candMax, c0 - shift);
                keepMax(candMax, c1 - shift);
            }
            const V take1 = c1 < c0;
            take[u * NH + h] = take1;
            a[u * NH + h] = take1 ? c1 : c0;
        }
    }
}

// Bit t of the result: lane t mod 16 of vector t / 16 is nonzero, for
// states 32 q .. 32 q + 31 (AVX2 packs by 128-bit halves; the quarters are
// put back in order).
SHORT_INLINE std::uint32_t laneBits(const V& lo, const V& hi) {
    const Q packed = (Q)__builtin_ia32_packsswb256(lo, hi);
    return static_cast<std::uint32_t>(
        __builtin_ia32_pmovmskb256((Bytes)__builtin_shufflevector(packed, packed, 0, 2, 1, 3)));
}

// Survivor entries of S states from the ring or, for deferred columns, from
// the decision bits.
template <int S>
struct DecisionEntries {
    const std::uint32_t* tbState;
    const std::uint32_t* tbInput;
    const std::uint32_t* decisions;
    const std::uint8_t* deferred;
    [[gnu::always_inline]] std::uint32_t predecessor(std::int32_t column, std::uint32_t state) const {
        if (deferred[column] == 0) {
            return tbState[static_cast<std::ptrdiff_t>(column) * S + state];
        }
        const std::uint32_t word = decisions[static_cast<std::ptrdiff_t>(column) * (S / 32) + (state >> 5)];
        return 2u * (state & (S / 2 - 1)) + ((word >> (state & 31u)) & 1u);
    }
    [[gnu::always_inline]] std::uint32_t input(std::int32_t column, std::uint32_t state) const {
        if (deferred[column] == 0) {
            return tbInput[static_cast<std::ptrdiff_t>(column) * S + state];
        }
        return state >= S / 2 ? 1u : 0u;
    }
};

// The smallest of sixteen lanes: the halves folded, then the unsigned
// minimum of eight (with the sign bit flipped, signed order is unsigned).
SHORT_INLINE std::int16_t smallestOf16(const V& x) {
    const H lo = __builtin_shufflevector(x, x, 0, 1, 2, 3, 4, 5, 6, 7);
    const H hi = __builtin_shufflevector(x, x, 8, 9, 10, 11, 12, 13, 14, 15);
    const H m = hi < lo ? hi : lo;
    const UH flipped = (UH)m ^ std::uint16_t{0x8000};
    const UH r = (UH)__builtin_ia32_phminposuw128((H)flipped);
    return static_cast<std::int16_t>(r[0] ^ 0x8000u);
}

// The last state whose lane equals least, of NV vectors of sixteen (some
// lane does), without branches: which state it is cannot be predicted.
template <int NV>
SHORT_INLINE std::int32_t lastAt(const V* a, const V& least) {
    if constexpr (NV == 2) {
        return 31 - __builtin_clz(laneBits(a[0] == least, a[1] == least));
    } else {
        std::int32_t best = 0;
#pragma GCC unroll 8
        for (int w = 0; w < NV / 4; ++w) {
            const std::uint64_t bits =
                laneBits(a[4 * w] == least, a[4 * w + 1] == least) |
                (std::uint64_t{laneBits(a[4 * w + 2] == least, a[4 * w + 3] == least)} << 32);
            const std::int32_t highest = 64 * w + 63 - __builtin_clzll(bits | 1u);
            const std::int32_t use = -static_cast<std::int32_t>(bits != 0);
            best = (highest & use) | (best & ~use);
        }
        return best;
    }
}

// A run of AllFound steps (see acsLanes) on NV vectors of metrics held in
// registers, the survivors kept as decision bits and the statistics gathered
// across the run.
//
// The registers are not brought down to a smallest metric of 0 each step,
// which would make every step wait for the smallest new metric of the one
// before. With T the new metrics of step i, m its smallest and S = T - m the
// renormalised ones, the registers hold S + e(i) after step i, where
// e(i) = m(i) - m(i - 1) (e(-1) = m(-1) = 0): the candidates are the true
// ones plus e(i - 1), so they compare and select as the true ones do, and
// the smallest of step i is only needed by the end of step i + 1. Each step
// checks that its candidates, shifted so, stay within 16 bits; 16-bit
// arithmetic wraps, so the registers themselves may wrap in between.
template <int NV, int Codewords>
SHORT_INLINE ShortRunSummary runLanes(const ShortRunIo& given, const ShortBranchTable& table) {
    constexpr std::int32_t half = NV * 8;
    constexpr std::int32_t S = 2 * half;
    // Locals: the stores of decisions, marks and symbols may alias anything
    // reached through a pointer.
    const ShortRunIo io = given;
    const std::uint8_t* const evenBytes[2] = {table.evenBytes[0].data(), table.evenBytes[1].data()};
    const std::uint8_t* const oddBytes[2] = {table.oddBytes[0].data(), table.oddBytes[1].data()};
    V sm[NV];
    for (int v = 0; v < NV; ++v) {
        loadV(sm[v], io.metric + 16 * v);
    }
    // Spreads of the steps before the last, of the last, the largest new
    // metric, the largest candidate searched.
    V readMax = V{} + std::int16_t{INT16_MIN}, spread = readMax, newMax = readMax, candMax = readMax;
    std::int64_t bound = io.metricMax;  // at least the largest true metric
    std::int64_t metricMin = io.metricMin;
    bool boundExact = true;
    std::int64_t shift = 0;        // e(i - 1)
    std::int64_t lastMinimum = 0;  // m(i - 1)
    std::int32_t best = 0;
    std::int64_t minimumMin = INT64_MAX;
    std::int32_t slot = io.slot;
    const DecisionEntries<S> entries{io.tbState, io.tbInput, io.decisions, io.deferred};
    std::int32_t done = 0;
    for (; done < io.count; ++done) {
        const std::int64_t branchMin = io.branchMin[done], branchMax = io.branchMax[done];
        const std::int64_t lowest = metricMin + branchMin;
        if (branchMin < INT16_MIN || branchMax > INT16_MAX || lowest < io.lowestSum ||
            lowest + shift < INT16_MIN || io.ceiling - std::min(io.ceiling, lowest) > io.spreadLimit) {
            break;
        }
        if (bound + branchMax > io.highestSum || bound + branchMax + shift > INT16_MAX) {
            if (boundExact) {
                break;
            }
            // The true metrics (the registers may have wrapped).
            const V shiftV = V{} + static_cast<std::int16_t>(shift);
            V mx = sm[0] - shiftV;
            for (int v = 1; v < NV; ++v) {
                keepMax(mx, sm[v] - shiftV);
            }
            bound = largest(mx);
            boundExact = true;
            if (bound + branchMax > io.highestSum || bound + branchMax + shift > INT16_MAX) {
                break;
            }
        }
        const bool candidateMax = bound + branchMax > io.candidateSeenMax;
        const V shiftV = V{} + static_cast<std::int16_t>(shift);
        if (done > 0) {
            keepMax(readMax, spread);
        }
        // The step's metrics narrowed to 16 bits (a step whose metrics do
        // not fit has stopped the run), a table of eight.
        H eight;
        if constexpr (Codewords == 4) {
            using L4 = long long __attribute__((vector_size(32)));
            using H4 = std::int16_t __attribute__((vector_size(8)));
            L4 wide;
            loadV(wide, io.branch + static_cast<std::ptrdiff_t>(done) * io.stride);
            const H4 four = __builtin_convertvector(wide, H4);
            eight = __builtin_shufflevector(four, H4{}, 0, 1, 2, 3, 4, 5, 6, 7);
        } else {
            using L8 = long long __attribute__((vector_size(64)));
            L8 wide;
            loadV(wide, io.branch + static_cast<std::ptrdiff_t>(done) * io.stride);
            eight = __builtin_convertvector(wide, H);
        }
        const V branchTable = __builtin_shufflevector(eight, eight, 0, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7);
        V a[NV], take[NV];
        if (candidateMax) {
            runBlocks<NV, true>(sm, a, take, candMax, shiftV, branchTable, evenBytes, oddBytes);
        } else {
            runBlocks<NV, false>(sm, a, take, candMax, shiftV, branchTable, evenBytes, oddBytes);
        }
        std::uint32_t* const bits = io.decisions + static_cast<std::ptrdiff_t>(slot) * (S / 32);
#pragma GCC unroll 8
        for (int q = 0; q < NV / 2; ++q) {
            bits[q] = laneBits(take[2 * q], take[2 * q + 1]);
        }
        io.deferred[slot] = 1;
        // Down by m(i - 1) + e(i - 1), known before this step's smallest.
        const V down = V{} + static_cast<std::int16_t>(lastMinimum + shift);
        V mn = a[0], mx = a[0];
#pragma GCC unroll 16
        for (int v = 0; v < NV; ++v) {
            keepMin(mn, a[v]);
            keepMax(mx, a[v]);
            sm[v] = a[v] - down;
        }
        const std::int16_t least = smallestOf16(mn);  // m(i) + e(i - 1)
        const V leastV = V{} + least;
        keepMax(newMax, mx - static_cast<std::int16_t>(shift));
        spread = mx - leastV;
        best = lastAt<NV>(a, leastV);
        const std::int64_t minimum = least - shift;
        minimumMin = std::min(minimumMin, minimum);
        shift = minimum - lastMinimum;
        lastMinimum = minimum;
        bound = bound - metricMin + branchMax - branchMin;
        metricMin = 0;
        boundExact = false;
        if (done >= io.traceFrom) {
            io.symbols[done] = io.chain->symbolFrom(static_cast<std::uint32_t>(best), slot, entries);
        }
        slot = slot + 1 < io.ringColumns ? slot + 1 : 0;
    }
    ShortRunSummary r;
    r.done = done;
    if (done == 0) {
        return r;
    }
    const V shiftV = V{} + static_cast<std::int16_t>(shift);
    for (int v = 0; v < NV; ++v) {
        storeV(io.metric + 16 * v, sm[v] - shiftV);
    }
    r.best = best;
    r.minimumMin = minimumMin;
    r.lastMinimum = lastMinimum;
    r.newMax = largest(newMax);
    r.readMax = largest(readMax);
    r.lastSpread = largest(spread);
    r.candidateMax = largest(candMax);
    return r;
}

template <int NV, int Codewords>
[[gnu::target("avx2")]] ShortRunSummary runShort(const ShortRunIo& io, const ShortBranchTable& table) {
    return runLanes<NV, Codewords>(io, table);
}

#undef SHORT_INLINE

}  // namespace

#endif

ShortAcsFcn chooseShortAcs(int lanes, std::int32_t numStates) {
    if ((lanes != 0 && lanes != 16) || numStates < 32 || numStates > 32768) {
        return nullptr;
    }
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) {
        return &acsShort;
    }
#endif
    return nullptr;
}

ShortRunFcn chooseShortRun(int lanes, std::int32_t numStates, std::int32_t numCodewords) {
    if (chooseShortAcs(lanes, numStates) == nullptr || numCodewords > 8) {
        return nullptr;
    }
#if defined(__x86_64__) || defined(__i386__)
    const bool four = numCodewords <= 4;
    switch (numStates) {
        case 32: return four ? &runShort<2, 4> : &runShort<2, 8>;
        case 64: return four ? &runShort<4, 4> : &runShort<4, 8>;
        case 128: return four ? &runShort<8, 4> : &runShort<8, 8>;
        case 256: return four ? &runShort<16, 4> : &runShort<16, 8>;
        default: break;
    }
#endif
    return nullptr;
}

}  // namespace vitdecfixpt

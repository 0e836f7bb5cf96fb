// The 32-bit integer metrics of hard and soft decisions, carried in 16-bit
// lanes while that is exact. When every state metric and every branch metric
// of a step lies in [0, 8191], every candidate lies in [0, 16382]: below the
// ceiling of 32767, so every next state accepts one of its two candidates, and
// no sum or difference leaves the 16-bit range. The step then needs no ceiling
// test, and its survivor entries follow from one decision per next state
// (which of the two predecessors won); they are kept as bytes and written into
// the ring columns only when the frame ends or the exact 32-bit step takes over.
// The work vectors receive exactly what the 32-bit step writes.
//
// Branch metrics of hard and soft decisions are sums of one term per code bit,
// so the metric of any output symbol is that of symbol 0 plus, for each of its
// 1 bits, the difference the bit makes alone (all modulo 2^32).
#pragma once

#include <cstdint>
#include <cstring>

#include "ShiftRegisterPath.h"

namespace vitdec {

inline constexpr int32_t kShortMaxStates = 256;
inline constexpr int32_t kShortMaxCodedBits = 4;
inline constexpr int32_t kShortMaxDecisions = 16384; // (D + 1) x S decision bytes on the stack
inline constexpr int32_t kShortLimit = 8191;

using I16x8 = int16_t __attribute__((vector_size(16)));
using U8x8 = uint8_t __attribute__((vector_size(8)));

// Eight or sixteen 16-bit lanes. Helpers take vectors by reference so that
// only the step that inlines them decides how wide registers are.
template <int W>
struct ShortLanes;

template <>
struct ShortLanes<8> {
    using V = I16x8;
    using Bytes = uint8_t __attribute__((vector_size(8)));
    // The even-numbered and the odd-numbered lanes of lo followed by hi.
    [[gnu::always_inline]] static void split(const V& lo, const V& hi, V& even, V& odd)
    {
        even = __builtin_shufflevector(lo, hi, 0, 2, 4, 6, 8, 10, 12, 14);
        odd = __builtin_shufflevector(lo, hi, 1, 3, 5, 7, 9, 11, 13, 15);
    }
    [[gnu::always_inline]] static int16_t smallest(const V& x)
    {
        V v = x;
        V r = __builtin_shufflevector(v, v, 4, 5, 6, 7, 0, 1, 2, 3);
        v = v < r ? v : r;
        r = __builtin_shufflevector(v, v, 2, 3, 0, 1, 6, 7, 4, 5);
        v = v < r ? v : r;
        r = __builtin_shufflevector(v, v, 1, 0, 3, 2, 5, 4, 7, 6);
        v = v < r ? v : r;
        return v[0];
    }
    // The highest lane holding 0, or -1.
    [[gnu::always_inline]] static int32_t highestZero(const V& x)
    {
        const V zero = x == 0;
#if defined(__SSE2__)
        const int mask = __builtin_ia32_pmovmskb128(reinterpret_cast<__attribute__((vector_size(16))) char>(zero));
        return mask == 0 ? -1 : (31 - __builtin_clz(static_cast<unsigned>(mask))) / 2;
#else
        for (int lane = 7; lane >= 0; --lane) {
            if (zero[lane] != 0) {
                return lane;
            }
        }
        return -1;
#endif
    }
};

template <>
struct ShortLanes<16> {
    using V = int16_t __attribute__((vector_size(32)));
    using Bytes = uint8_t __attribute__((vector_size(16)));
    using Half = ShortLanes<8>;
    [[gnu::always_inline]] static void split(const V& lo, const V& hi, V& even, V& odd)
    {
        even = __builtin_shufflevector(lo, hi, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
        odd = __builtin_shufflevector(lo, hi, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
    }
    [[gnu::always_inline]] static Half::V low(const V& x)
    {
        return __builtin_shufflevector(x, x, 0, 1, 2, 3, 4, 5, 6, 7);
    }
    [[gnu::always_inline]] static Half::V high(const V& x)
    {
        return __builtin_shufflevector(x, x, 8, 9, 10, 11, 12, 13, 14, 15);
    }
    [[gnu::always_inline]] static int16_t smallest(const V& x)
    {
        const Half::V a = low(x);
        const Half::V b = high(x);
        return Half::smallest(a < b ? a : b);
    }
    [[gnu::always_inline]] static int32_t highestZero(const V& x)
    {
        const int32_t upper = Half::highestZero(high(x));
        return upper >= 0 ? 8 + upper : Half::highestZero(low(x));
    }
};

class ShortMetricPath {
public:
    static bool fits(int32_t numStates, int32_t numCodedBits, int32_t depth, int32_t ceiling)
    {
        return numStates >= 16 && numStates <= kShortMaxStates && numCodedBits >= 1 &&
               numCodedBits <= kShortMaxCodedBits && depth >= 0 &&
               (static_cast<int64_t>(depth) + 1) * numStates <= kShortMaxDecisions && ceiling > 2 * kShortLimit;
    }

    ShortMetricPath(int32_t numStates, int32_t numCodedBits, int32_t depth, const uint32_t* outputs,
                    uint32_t* tbState, uint32_t* tbInput)
        : S_(numStates), H_(numStates / 2), n_(numCodedBits), D_(depth), tbState_(tbState), tbInput_(tbInput)
    {
        for (int32_t u = 0; u < 2; ++u) {
            for (int32_t b = 0; b < n_; ++b) {
                for (int32_t j = 0; j < H_; ++j) {
                    even_[u][b][j] = ((outputs[u * S_ + 2 * j] >> b) & 1u) != 0 ? -1 : 0;
                    odd_[u][b][j] = ((outputs[u * S_ + 2 * j + 1] >> b) & 1u) != 0 ? -1 : 0;
                }
            }
        }
        std::memset(deferred_, 0, sizeof(deferred_));
#if defined(__x86_64__) || defined(__i386__)
        __builtin_cpu_init();
        wide_ = numStates >= 32 && __builtin_cpu_supports("avx2");
#endif
    }

    bool active() const { return active_; }

    // Takes over from the 32-bit metrics when they fit.
    bool enter(const int32_t* stateMetric)
    {
        for (int32_t s = 0; s < S_; ++s) {
            if (stateMetric[s] < 0 || stateMetric[s] > kShortLimit) {
                return false;
            }
        }
        for (int32_t s = 0; s < S_; ++s) {
            sm_[s] = static_cast<int16_t>(stateMetric[s]);
        }
        smFits_ = true;
        active_ = true;
        return true;
    }

    // Can the next step run here, given its branch metrics?
    bool stepFits(const int32_t* bm) const
    {
        if (!smFits_) {
            return false;
        }
        const int32_t symbols = int32_t{1} << n_;
        for (int32_t c = 0; c < symbols; ++c) {
            if (bm[c] < 0 || bm[c] > kShortLimit) {
                return false;
            }
        }
        return true;
    }

    // Hands the metrics back to the work vectors and writes the deferred ring columns.
    void leave(int32_t* stateMetric, int32_t* tempMetric, bool tempWritten)
    {
        for (int32_t s = 0; s < S_; ++s) {
            stateMetric[s] = sm_[s];
        }
        if (tempWritten) {
            for (int32_t s = 0; s < S_; ++s) {
                tempMetric[s] = temp_[s];
            }
        }
        for (int32_t q = 0; q <= D_; ++q) {
            if (deferred_[q] != 0) {
                writeColumn(q);
            }
        }
        active_ = false;
    }

    // Sixteen lanes need S >= 32 and a processor with 256-bit integer vectors.
    bool wide() const { return wide_; }

    // One trellis step writing ring column p; returns the best state.
    int32_t step(const int32_t* bm, int32_t p) { return stepLanes<8>(bm, p); }
#if defined(__x86_64__) || defined(__i386__)
    [[gnu::target("avx2")]] int32_t stepWide(const int32_t* bm, int32_t p) { return stepLanes<16>(bm, p); }
#else
    int32_t stepWide(const int32_t* bm, int32_t p) { return stepLanes<8>(bm, p); }
#endif

    // Survivor entries, from the decisions where a column is still deferred.
    uint32_t predecessor(int32_t column, uint32_t state) const
    {
        if (deferred_[column] != 0) {
            return 2u * (state & static_cast<uint32_t>(H_ - 1)) + dec_[static_cast<int64_t>(column) * S_ + state];
        }
        return tbState_[static_cast<int64_t>(column) * S_ + state];
    }
    uint32_t input(int32_t column, uint32_t state) const
    {
        if (deferred_[column] != 0) {
            return state >= static_cast<uint32_t>(H_) ? 1u : 0u;
        }
        return tbInput_[static_cast<int64_t>(column) * S_ + state];
    }

private:
    template <int W>
    [[gnu::always_inline]] int32_t stepLanes(const int32_t* bm, int32_t p)
    {
        using L = ShortLanes<W>;
        using V = typename L::V;
        const int16_t base = static_cast<int16_t>(bm[0]);
        int16_t w[kShortMaxCodedBits] = {};
        for (int32_t b = 0; b < n_; ++b) {
            w[b] = static_cast<int16_t>(bm[int32_t{1} << b] - bm[0]);
        }
        uint8_t* dec = dec_ + static_cast<int64_t>(p) * S_;
        V minimum = V{} + static_cast<int16_t>(0x7FFF);
        for (int32_t j = 0; j < H_; j += W) {
            V lo, hi;
            std::memcpy(&lo, sm_ + 2 * j, sizeof(V));
            std::memcpy(&hi, sm_ + 2 * j + W, sizeof(V));
            V smEven, smOdd;
            L::split(lo, hi, smEven, smOdd);
            for (int32_t u = 0; u < 2; ++u) {
                V pe = V{} + base;
                V po = pe;
                for (int32_t b = 0; b < n_; ++b) {
                    V me, mo;
                    std::memcpy(&me, &even_[u][b][j], sizeof(V));
                    std::memcpy(&mo, &odd_[u][b][j], sizeof(V));
                    pe += me & w[b];
                    po += mo & w[b];
                }
                const V c0 = smEven + pe;
                const V c1 = smOdd + po;
                const V take1 = c1 < c0;
                const V a = take1 ? c1 : c0;
                minimum = a < minimum ? a : minimum;
                std::memcpy(temp_ + u * H_ + j, &a, sizeof(V));
                const typename L::Bytes bytes = __builtin_convertvector(take1 & 1, typename L::Bytes);
                std::memcpy(dec + u * H_ + j, &bytes, sizeof(bytes));
            }
        }
        deferred_[p] = 1;
        const int16_t best = L::smallest(minimum);
        const V bestV = V{} + best;
        V largest = V{};
        int32_t bestState = -1;
        for (int32_t s = S_ - W; s >= 0; s -= W) {
            V tv;
            std::memcpy(&tv, temp_ + s, sizeof(V));
            const V d = tv - bestV;
            std::memcpy(sm_ + s, &d, sizeof(V));
            largest = d > largest ? d : largest;
            if (bestState < 0) {
                const int32_t lane = L::highestZero(d);
                if (lane >= 0) {
                    bestState = s + lane;
                }
            }
        }
        const V negated = -largest;
        smFits_ = -L::smallest(negated) <= kShortLimit;
        return bestState;
    }

    void writeColumn(int32_t q)
    {
        uint32_t* rowState = tbState_ + static_cast<int64_t>(q) * S_;
        uint32_t* rowInput = tbInput_ + static_cast<int64_t>(q) * S_;
        const uint8_t* dec = dec_ + static_cast<int64_t>(q) * S_;
        for (int32_t t = 0; t < S_; ++t) {
            rowState[t] = 2u * static_cast<uint32_t>(t & (H_ - 1)) + dec[t];
            rowInput[t] = t >= H_ ? 1u : 0u;
        }
        deferred_[q] = 0;
    }

    int32_t S_;
    int32_t H_;
    int32_t n_;
    int32_t D_;
    uint32_t* tbState_;
    uint32_t* tbInput_;
    bool active_ = false;
    bool smFits_ = false;
    bool wide_ = false;
    alignas(16) int16_t sm_[kShortMaxStates];
    alignas(16) int16_t temp_[kShortMaxStates];
    alignas(16) int16_t even_[2][kShortMaxCodedBits][kShortMaxStates / 2];
    alignas(16) int16_t odd_[2][kShortMaxCodedBits][kShortMaxStates / 2];
    uint8_t dec_[kShortMaxDecisions];
    uint8_t deferred_[kShortMaxDecisions / 16]; // D + 1 columns, S >= 16
};

} // namespace vitdec

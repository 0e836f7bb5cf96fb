// The shift-register add-compare-select step of unquantized decisions in
// double metrics, four next states at a time in 256-bit vectors. Each lane does
// the scalar step's additions and comparisons in the scalar step's order, so
// metrics, ring entries and best state are those of shiftStepScalar<double>,
// ties, ceiling, infinities and NaN included. The one cross-lane result, the
// smallest candidate, is taken lane by lane and then, when it is a zero, given
// the sign of the first zero the scalar scan meets.
#pragma once

#include <cstdint>

#include "ShiftRegisterPath.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VITDEC_DOUBLE_SHIFT_AVX2 1
#endif

namespace vitdec {

class DoubleShiftStep {
public:
    // Chooses the kernel once: 256-bit vectors for S >= 8 where the processor has AVX2.
    DoubleShiftStep(int32_t numStates, int32_t numCodedBits, const uint32_t* outputs)
        : S_(numStates), n_(numCodedBits)
    {
#ifdef VITDEC_DOUBLE_SHIFT_AVX2
        __builtin_cpu_init();
        wide_ = numStates >= 8 && numStates <= kMaxShiftPathStates && numCodedBits >= 1 && numCodedBits <= 31 &&
                __builtin_cpu_supports("avx2");
        if (wide_) {
            const int32_t half = S_ / 2;
            for (int32_t u = 0; u < 2; ++u) {
                for (int32_t j = 0; j < half; ++j) {
                    evenSym_[u][j] = outputs[u * S_ + 2 * j];
                    oddSym_[u][j] = outputs[u * S_ + 2 * j + 1];
                    setLane(even_[u], j, evenSym_[u][j]);
                    setLane(odd_[u], j, oddSym_[u][j]);
                }
            }
            kernel_ = n_ == 1 ? &DoubleShiftStep::stepWith<1> : n_ == 2 ? &DoubleShiftStep::stepWith<2>
                    : n_ == 3 ? &DoubleShiftStep::stepWith<3> : &DoubleShiftStep::stepWith<4>;
        }
#else
        (void)outputs;
#endif
    }

    bool wide() const { return wide_; }

#ifdef VITDEC_DOUBLE_SHIFT_AVX2
    // One step writing ring column tbPtr; returns the best state. Needs wide().
    int32_t step(const double* bm, double* tempMetric, double* stateMetric, uint32_t* tbState, uint32_t* tbInput,
                 int32_t tbPtr, double ceiling) const
    {
        return (this->*kernel_)(bm, tempMetric, stateMetric, tbState, tbInput, tbPtr, ceiling);
    }
#else
    int32_t step(const double*, double*, double*, uint32_t*, uint32_t*, int32_t, double) const { return 0; }
#endif

private:
#ifdef VITDEC_DOUBLE_SHIFT_AVX2
    // The step for n coded bits (4: four or more).
    template <int N>
    [[gnu::target("avx2")]] int32_t stepWith(const double* bm, double* tempMetric, double* stateMetric,
                                             uint32_t* tbState, uint32_t* tbInput, int32_t tbPtr, double ceiling) const
    {
        uint32_t* rowState = tbState + static_cast<int64_t>(tbPtr) * S_;
        uint32_t* rowInput = tbInput + static_cast<int64_t>(tbPtr) * S_;
        const int32_t half = S_ / 2;
        // The branch metrics as one or two vectors of four (n <= 3), or gathered.
        __m256d bmLo = _mm256_setzero_pd();
        __m256d bmHi = _mm256_setzero_pd();
        if constexpr (N == 1) {
            bmLo = _mm256_broadcast_pd(reinterpret_cast<const __m128d*>(bm));
        } else if constexpr (N <= 3) {
            bmLo = _mm256_loadu_pd(bm);
            bmHi = N == 3 ? _mm256_loadu_pd(bm + 4) : bmLo;
        }
        const __m256d ceil = _mm256_set1_pd(ceiling);
        __m256d minimum = ceil;
        for (int32_t j = 0; j < half; j += 4) {
            const __m256d lo = _mm256_loadu_pd(stateMetric + 2 * j);
            const __m256d hi = _mm256_loadu_pd(stateMetric + 2 * j + 4);
            const __m256d smEven = _mm256_permute4x64_pd(_mm256_unpacklo_pd(lo, hi), 0xD8);
            const __m256d smOdd = _mm256_permute4x64_pd(_mm256_unpackhi_pd(lo, hi), 0xD8);
            const __m128i pairBase = _mm_add_epi32(_mm_set1_epi32(2 * j), _mm_setr_epi32(0, 2, 4, 6));
            const int32_t g = j / 4;
            minimum = nextStates<N>(0, smEven, smOdd, bm, bmLo, bmHi, g, ceil, minimum, pairBase, tempMetric + j,
                                    rowState + j, rowInput + j);
            minimum = nextStates<N>(1, smEven, smOdd, bm, bmLo, bmHi, g, ceil, minimum, pairBase,
                                    tempMetric + half + j, rowState + half + j, rowInput + half + j);
        }
        alignas(32) double lanes[4];
        _mm256_store_pd(lanes, minimum);
        double best = lanes[0];
        for (int lane = 1; lane < 4; ++lane) {
            best = lanes[lane] < best ? lanes[lane] : best;
        }
        if (best == 0.0) {
            best = firstZeroMetric(tempMetric, S_, ceiling); // lanes may have met zeros out of order
        }
        // Renormalisation; the best state is the last one whose metric is now 0.
        const __m256d bestV = _mm256_set1_pd(best);
        const __m256d zero = _mm256_setzero_pd();
        int32_t bestState = 0;
        for (int32_t chunk = 0; chunk < S_; chunk += 64) {
            const int32_t end = chunk + 64 < S_ ? chunk + 64 : S_;
            uint64_t zeros = 0;
            for (int32_t s = chunk; s < end; s += 4) {
                const __m256d d = _mm256_sub_pd(_mm256_loadu_pd(tempMetric + s), bestV);
                _mm256_storeu_pd(stateMetric + s, d);
                const uint64_t z = static_cast<uint64_t>(_mm256_movemask_pd(_mm256_cmp_pd(d, zero, _CMP_EQ_OQ)));
                zeros |= z << (s - chunk);
            }
            if (zeros != 0) {
                bestState = chunk + 63 - __builtin_clzll(zeros);
            }
        }
        return bestState;
    }

    // Next states u * S / 2 + 4g to u * S / 2 + 4g + 3: their metrics, ring
    // entries and the running smallest metric.
    template <int N>
    [[gnu::target("avx2"), gnu::always_inline]] __m256d nextStates(int32_t u, __m256d smEven, __m256d smOdd,
                                                                  const double* bm, __m256d bmLo, __m256d bmHi,
                                                                  int32_t g, __m256d ceil, __m256d minimum,
                                                                  __m128i pairBase, double* temp, uint32_t* rowState,
                                                                  uint32_t* rowInput) const
    {
        const __m256d c0 = _mm256_add_pd(smEven, pick<N>(bm, bmLo, bmHi, even_[u][g], &evenSym_[u][4 * g]));
        const __m256d c1 = _mm256_add_pd(smOdd, pick<N>(bm, bmLo, bmHi, odd_[u][g], &oddSym_[u][4 * g]));
        // vminpd(x, y) is x < y ? x : y lane by lane, NaN and zeros included.
        const __m256d a0 = _mm256_min_pd(c0, ceil);
        const __m256d take1 = _mm256_cmp_pd(c1, a0, _CMP_LT_OQ);
        const __m256d a = _mm256_min_pd(c1, a0);
        _mm256_storeu_pd(temp, a);
        const __m128i pred = _mm_add_epi32(pairBase, laneBits(_mm256_movemask_pd(take1)));
        const __m128i input = _mm_set1_epi32(u);
        auto* stateAt = reinterpret_cast<__m128i*>(rowState);
        auto* inputAt = reinterpret_cast<__m128i*>(rowInput);
        const int found = _mm256_movemask_pd(_mm256_cmp_pd(a, ceil, _CMP_LT_OQ));
        if (found == 0xF) {
            _mm_storeu_si128(stateAt, pred);
            _mm_storeu_si128(inputAt, input);
        } else {
            const __m128i keep = _mm_cmpeq_epi32(laneBits(found), _mm_setzero_si128());
            _mm_storeu_si128(stateAt, _mm_blendv_epi8(pred, _mm_loadu_si128(stateAt), keep));
            _mm_storeu_si128(inputAt, _mm_blendv_epi8(input, _mm_loadu_si128(inputAt), keep));
        }
        return _mm256_min_pd(a, minimum);
    }

    // Lane j of a table of four-lane groups: the 32-bit element pair that picks
    // metric sym & 3 from a vector of four doubles, the sign of the pair's
    // upper element set when sym & 4 picks the upper vector.
    static void setLane(int32_t (*groups)[8], int32_t j, uint32_t sym)
    {
        int32_t* pair = groups[j / 4] + 2 * (j % 4);
        pair[0] = static_cast<int32_t>(2 * (sym & 3u));
        pair[1] = static_cast<int32_t>((2 * (sym & 3u) + 1) | ((sym & 4u) != 0 ? 0x80000000u : 0u));
    }

    // The branch metrics of four branches: permuted from the vectors for n <= 3, else gathered.
    template <int N>
    [[gnu::target("avx2"), gnu::always_inline]] static __m256d pick(const double* bm, __m256d lo, __m256d hi,
                                                                   const int32_t* group, const uint32_t* symbols)
    {
        const __m256i idx = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(group));
        if constexpr (N <= 2) {
            return _mm256_castps_pd(_mm256_permutevar8x32_ps(_mm256_castpd_ps(lo), idx));
        } else if constexpr (N == 3) {
            const __m256d fromLo = _mm256_castps_pd(_mm256_permutevar8x32_ps(_mm256_castpd_ps(lo), idx));
            const __m256d fromHi = _mm256_castps_pd(_mm256_permutevar8x32_ps(_mm256_castpd_ps(hi), idx));
            return _mm256_blendv_pd(fromLo, fromHi, _mm256_castsi256_pd(idx));
        } else {
            const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i*>(symbols));
            return _mm256_mask_i32gather_pd(_mm256_setzero_pd(), bm, at, _mm256_castsi256_pd(_mm256_set1_epi64x(-1)), 8);
        }
    }

    // Lane k set to 1 for each bit k of a four-bit mask.
    alignas(16) static constexpr int32_t kLaneBits[16][4] = {
        {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 1, 0}, {0, 1, 1, 0}, {1, 1, 1, 0},
        {0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}, {1, 1, 1, 1}};
    [[gnu::always_inline]] static __m128i laneBits(int mask)
    {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(kLaneBits[mask]));
    }

#endif

    static constexpr int32_t kGroups = kMaxShiftPathStates / 8; // four-lane groups of half the states

    int32_t S_;
    int32_t n_;
    bool wide_ = false;
#ifdef VITDEC_DOUBLE_SHIFT_AVX2
    using Kernel = int32_t (DoubleShiftStep::*)(const double*, double*, double*, uint32_t*, uint32_t*, int32_t,
                                                double) const;
    Kernel kernel_ = nullptr;
#endif
    alignas(32) int32_t even_[2][kGroups][8];
    alignas(32) int32_t odd_[2][kGroups][8];
    uint32_t evenSym_[2][kMaxShiftPathStates / 2];
    uint32_t oddSym_[2][kMaxShiftPathStates / 2];
};

} // namespace vitdec

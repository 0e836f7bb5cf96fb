/*
 * Computes branch metrics for blocks of sixteen steps with AVX2, one routine for two code values
 * per step and one for three. Each pass first checks that the whole block is in range, then forms
 * one vector per codeword with a lane per step, and finally transposes these so that each step's
 * metrics are adjacent in memory. Extremes are gathered in vectors along the way and reduced to
 * scalars once at the end. A pass stops before writing anything for a block that fails the check,
 * and the count returned tells RawBranchMetrics::steps() where its plain loop must take over.
 * chooseCleanRun() has to be asked first, because the routines need a processor with AVX2.
 */
#include "fixpt/RawBranchBatchAvx2.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace vitdecfixpt {

#if defined(__x86_64__) || defined(__i386__)
namespace {

// Reduces the vector accumulators to three scalars and overwrites extremes rather than merging
// into it. The target attribute enables AVX2 for this function alone.
[[gnu::target("avx2")]] void noteExtremes(__m256i valueMin, __m256i valueMax, __m256i largestMax,
                                           CleanRunExtremes& extremes) {
    // The aligned stores below require 32-byte alignment.
    alignas(32) std::uint8_t lows[32], highs[32];
    alignas(32) std::int16_t tops[16];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lows), valueMin);
    _mm256_store_si256(reinterpret_cast<__m256i*>(highs), valueMax);
    _mm256_store_si256(reinterpret_cast<__m256i*>(tops), largestMax);
    // Neutral starting points: bytes lie in 0..255, and metrics of in-range values are not
    // negative.
    std::int32_t lo = 255, hi = 0, largestTop = 0;
    for (int i = 0; i < 32; ++i) {
        lo = lows[i] < lo ? lows[i] : lo;
        hi = highs[i] > hi ? highs[i] : hi;
    }
    for (int i = 0; i < 16; ++i) {
        largestTop = tops[i] > largestTop ? tops[i] : largestTop;
    }
    extremes.valueMin = lo;
    extremes.valueMax = hi;
    extremes.largestMax = largestTop;
}

// Expects top to fit an unsigned byte and the sums to fit 16 signed bits. RawBranchMetrics ensures
// both by picking a kernel only for one-byte sources, two-byte metrics and a top within their
// limits.
[[gnu::target("avx2")]] std::int32_t cleanRate2Avx2(const std::uint8_t* values, std::int32_t count, std::int16_t top,
                                                   std::int16_t* branch, std::int16_t* smallest,
                                                   std::int16_t* largest, CleanRunExtremes& extremes) {
    const __m256i topWords = _mm256_set1_epi16(top);
    const __m256i topBytes = _mm256_set1_epi8(static_cast<char>(top));
    const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
    __m256i valueMin = _mm256_set1_epi8(static_cast<char>(0xFF));
    __m256i valueMax = _mm256_setzero_si256();
    __m256i largestMax = _mm256_setzero_si256();
    std::int32_t t = 0;
    // Only full blocks are taken, so the 32-byte load stays within the 2 * count input bytes.
    for (; count - t >= kCleanRunSteps; t += kCleanRunSteps) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + 2 * t));
        // AVX2 has no unsigned byte comparison, so x <= top is tested as max(x, top) == top: with
        // top 7, a 7 passes and an 8 does not.
        const __m256i inRange = _mm256_cmpeq_epi8(_mm256_max_epu8(x, topBytes), topBytes);
        // All 32 mask bits set reads as -1. Leaving here, before the extremes are updated, keeps
        // the rejected block out of the statistics.
        if (_mm256_movemask_epi8(inRange) != -1) {
            break;
        }
        valueMin = _mm256_min_epu8(valueMin, x);
        valueMax = _mm256_max_epu8(valueMax, x);
        // Lane s holds step t + s: its first and second value, and top minus each.
        const __m256i first = _mm256_and_si256(x, lowBytes);
        // Little-endian order puts a step's first value in the low byte of its 16-bit lane and the
        // second in the high byte.
        const __m256i second = _mm256_srli_epi16(x, 8);
        const __m256i firstFlipped = _mm256_sub_epi16(topWords, first);
        const __m256i secondFlipped = _mm256_sub_epi16(topWords, second);
        // For top 7 and values 2 and 5, the flipped values are 5 and 2, so c0 to c3 are 7, 4, 10
        // and 7.
        const __m256i c0 = _mm256_add_epi16(first, second);
        const __m256i c1 = _mm256_add_epi16(first, secondFlipped);
        const __m256i c2 = _mm256_add_epi16(firstFlipped, second);
        const __m256i c3 = _mm256_add_epi16(firstFlipped, secondFlipped);
        // Each position is flipped independently of the other, so the smallest metric is the sum
        // of the per-position minima, and likewise for the largest. The values 2 and 5 with top 7
        // give 2 + 2 = 4 and 5 + 5 = 10, without comparing the four sums.
        const __m256i low = _mm256_add_epi16(_mm256_min_epi16(first, firstFlipped),
                                             _mm256_min_epi16(second, secondFlipped));
        const __m256i high = _mm256_add_epi16(_mm256_max_epi16(first, firstFlipped),
                                              _mm256_max_epi16(second, secondFlipped));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(smallest + t), low);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(largest + t), high);
        largestMax = _mm256_max_epi16(largestMax, high);
        // Four codeword vectors of sixteen steps to sixteen steps of four
        // codewords: pairs, then quadruples within each 128-bit half (steps
        // 0-7 low, 8-15 high), then the halves in step order.
        const __m256i lo01 = _mm256_unpacklo_epi16(c0, c1);
        const __m256i hi01 = _mm256_unpackhi_epi16(c0, c1);
        const __m256i lo23 = _mm256_unpacklo_epi16(c2, c3);
        const __m256i hi23 = _mm256_unpackhi_epi16(c2, c3);
        const __m256i s01 = _mm256_unpacklo_epi32(lo01, lo23);  // steps 0, 1 | 8, 9
        const __m256i s23 = _mm256_unpackhi_epi32(lo01, lo23);  // 2, 3 | 10, 11
        const __m256i s45 = _mm256_unpacklo_epi32(hi01, hi23);  // 4, 5 | 12, 13
        const __m256i s67 = _mm256_unpackhi_epi32(hi01, hi23);  // 6, 7 | 14, 15
        __m256i* out = reinterpret_cast<__m256i*>(branch + 4 * t);
        // Selector 0x20 joins the low halves (steps 0 to 3 here) and 0x31 the high halves (steps 8
        // to 11), so the four stores run in step order.
        _mm256_storeu_si256(out, _mm256_permute2x128_si256(s01, s23, 0x20));
        _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(s45, s67, 0x20));
        _mm256_storeu_si256(out + 2, _mm256_permute2x128_si256(s01, s23, 0x31));
        _mm256_storeu_si256(out + 3, _mm256_permute2x128_si256(s45, s67, 0x31));
    }
    // With no block done, extremes is left alone; the accumulators would still hold their starting
    // values.
    if (t > 0) {
        noteExtremes(valueMin, valueMax, largestMax, extremes);
    }
    return t;
}


// Shuffles gathering position p of sixteen steps (byte 3 s + p) from the
// three 16-byte thirds of a block; -128 zeroes a byte.
struct Rate3Gather {
    // Aligned to 16 bytes for the aligned load in cleanRate3Avx2().
    alignas(16) std::int8_t mask[3][3][16];  // [position][third][step]
    constexpr Rate3Gather() : mask{} {
        for (int p = 0; p < 3; ++p) {
            for (int third = 0; third < 3; ++third) {
                for (int s = 0; s < 16; ++s) {
                    // Offset of the wanted byte within this third. For p = 1 and s = 5 the byte is
                    // 16, so third 1 takes its byte 0 while thirds 0 and 2 get -128. Each lane is
                    // thus supplied by exactly one third.
                    const int at = 3 * s + p - 16 * third;
                    mask[p][third][s] = static_cast<std::int8_t>(at >= 0 && at < 16 ? at : -128);
                }
            }
        }
    }
};
constexpr Rate3Gather kRate3Gather;

// Same contract as cleanRate2Avx2(), but sixteen steps now span 48 bytes, so the input is handled
// as three 128-bit pieces and widened to 16 bits after regrouping.
[[gnu::target("avx2")]] std::int32_t cleanRate3Avx2(const std::uint8_t* values, std::int32_t count, std::int16_t top,
                                                   std::int16_t* branch, std::int16_t* smallest,
                                                   std::int16_t* largest, CleanRunExtremes& extremes) {
    const __m256i topWords = _mm256_set1_epi16(top);
    const __m128i topBytes = _mm_set1_epi8(static_cast<char>(top));
    __m128i valueMin = _mm_set1_epi8(static_cast<char>(0xFF));
    __m128i valueMax = _mm_setzero_si128();
    __m256i largestMax = _mm256_setzero_si256();
    std::int32_t t = 0;
    for (; count - t >= kCleanRunSteps; t += kCleanRunSteps) {
        const __m128i* block = reinterpret_cast<const __m128i*>(values + 3 * t);
        const __m128i thirds[3] = {_mm_loadu_si128(block), _mm_loadu_si128(block + 1), _mm_loadu_si128(block + 2)};
        // A byte above top in any third survives into this maximum, so a single comparison covers
        // all 48 bytes.
        const __m128i most = _mm_max_epu8(_mm_max_epu8(thirds[0], thirds[1]), thirds[2]);
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(most, topBytes), topBytes)) != 0xFFFF) {
            break;
        }
        valueMin = _mm_min_epu8(valueMin, _mm_min_epu8(_mm_min_epu8(thirds[0], thirds[1]), thirds[2]));
        valueMax = _mm_max_epu8(valueMax, most);
        // Lane s: step t + s at each position, and top minus it.
        __m256i value[3], flipped[3];
        __m256i low = _mm256_setzero_si256(), high = _mm256_setzero_si256();
        for (int p = 0; p < 3; ++p) {
            __m128i bytes = _mm_setzero_si128();
            for (int third = 0; third < 3; ++third) {
                const __m128i mask = _mm_load_si128(reinterpret_cast<const __m128i*>(kRate3Gather.mask[p][third]));
                // The other thirds contribute zeros in each lane, so OR merges the three without
                // disturbing a value.
                bytes = _mm_or_si128(bytes, _mm_shuffle_epi8(thirds[third], mask));
            }
            value[p] = _mm256_cvtepu8_epi16(bytes);
            flipped[p] = _mm256_sub_epi16(topWords, value[p]);
            low = _mm256_add_epi16(low, _mm256_min_epi16(value[p], flipped[p]));
            high = _mm256_add_epi16(high, _mm256_max_epi16(value[p], flipped[p]));
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(smallest + t), low);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(largest + t), high);
        largestMax = _mm256_max_epi16(largestMax, high);
        // Codeword c: position 0 flipped where bit 2 is set, 1 at bit 1, 2 at bit 0.
        __m256i c[8];
        // With top 7 and values 1, 2, 3, codeword 5 (binary 101) flips positions 0 and 2: 6 + 2 +
        // 4 = 12.
        for (int w = 0; w < 8; ++w) {
            c[w] = _mm256_add_epi16(_mm256_add_epi16((w & 4) != 0 ? flipped[0] : value[0],
                                                     (w & 2) != 0 ? flipped[1] : value[1]),
                                    (w & 1) != 0 ? flipped[2] : value[2]);
        }
        // Eight codeword vectors of sixteen steps to sixteen steps of eight
        // codewords: an 8 x 8 transpose within each 128-bit half (steps 0-7
        // low, 8-15 high), then the halves in step order.
        __m256i pairs[8], quads[8], rows[8];
        for (int i = 0; i < 4; ++i) {
            pairs[i] = _mm256_unpacklo_epi16(c[2 * i], c[2 * i + 1]);      // steps 0-3 | 8-11
            pairs[i + 4] = _mm256_unpackhi_epi16(c[2 * i], c[2 * i + 1]);  // steps 4-7 | 12-15
        }
        for (int h = 0; h < 2; ++h) {  // h: steps 0-3 or 4-7 of each half
            quads[4 * h] = _mm256_unpacklo_epi32(pairs[4 * h], pairs[4 * h + 1]);      // codewords 0-3
            quads[4 * h + 1] = _mm256_unpackhi_epi32(pairs[4 * h], pairs[4 * h + 1]);
            quads[4 * h + 2] = _mm256_unpacklo_epi32(pairs[4 * h + 2], pairs[4 * h + 3]);  // 4-7
            quads[4 * h + 3] = _mm256_unpackhi_epi32(pairs[4 * h + 2], pairs[4 * h + 3]);
            // Each 128-bit half now holds all eight codewords of one step: rows[i] has step i in
            // its low half and step i + 8 in its high half.
            rows[4 * h] = _mm256_unpacklo_epi64(quads[4 * h], quads[4 * h + 2]);
            rows[4 * h + 1] = _mm256_unpackhi_epi64(quads[4 * h], quads[4 * h + 2]);
            rows[4 * h + 2] = _mm256_unpacklo_epi64(quads[4 * h + 1], quads[4 * h + 3]);
            rows[4 * h + 3] = _mm256_unpackhi_epi64(quads[4 * h + 1], quads[4 * h + 3]);
        }
        __m256i* out = reinterpret_cast<__m256i*>(branch + 8 * t);
        for (int k = 0; k < 4; ++k) {
            // Low halves fill the first four vectors with steps 0 to 7, high halves the last four
            // with steps 8 to 15.
            _mm256_storeu_si256(out + k, _mm256_permute2x128_si256(rows[2 * k], rows[2 * k + 1], 0x20));
            _mm256_storeu_si256(out + 4 + k, _mm256_permute2x128_si256(rows[2 * k], rows[2 * k + 1], 0x31));
        }
    }
    if (t > 0) {
        // The byte accumulators are doubled to 256 bits to suit noteExtremes(); repeated bytes do
        // not change a minimum or maximum.
        noteExtremes(_mm256_set_m128i(valueMin, valueMin), _mm256_set_m128i(valueMax, valueMax), largestMax,
                     extremes);
    }
    return t;
}

}  // namespace

// A null result is a normal answer: steps() then does the whole run in its plain loop.
CleanRunFcn chooseCleanRun(std::int32_t n) {
    // Needed before the feature query if this can run ahead of static constructors; repeating it
    // is harmless.
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx2")) {
        return nullptr;
    }
    return n == 2 ? &cleanRate2Avx2 : n == 3 ? &cleanRate3Avx2 : nullptr;
}
#else
// Other processors have no kernel, whatever the number of positions.
CleanRunFcn chooseCleanRun(std::int32_t) { return nullptr; }
#endif

}  // namespace vitdecfixpt

#include "fixpt/RawBranchBatchAvx2.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace vitdecfixpt {

#if defined(__x86_64__) || defined(__i386__)
namespace {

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
    for (; count - t >= kCleanRate2Steps; t += kCleanRate2Steps) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + 2 * t));
        const __m256i inRange = _mm256_cmpeq_epi8(_mm256_max_epu8(x, topBytes), topBytes);
        if (_mm256_movemask_epi8(inRange) != -1) {
            break;
        }
        valueMin = _mm256_min_epu8(valueMin, x);
        valueMax = _mm256_max_epu8(valueMax, x);
        // Lane s holds step t + s: its first and second value, and top minus each.
        const __m256i first = _mm256_and_si256(x, lowBytes);
        const __m256i second = _mm256_srli_epi16(x, 8);
        const __m256i firstFlipped = _mm256_sub_epi16(topWords, first);
        const __m256i secondFlipped = _mm256_sub_epi16(topWords, second);
        const __m256i c0 = _mm256_add_epi16(first, second);
        const __m256i c1 = _mm256_add_epi16(first, secondFlipped);
        const __m256i c2 = _mm256_add_epi16(firstFlipped, second);
        const __m256i c3 = _mm256_add_epi16(firstFlipped, secondFlipped);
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
        _mm256_storeu_si256(out, _mm256_permute2x128_si256(s01, s23, 0x20));
        _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(s45, s67, 0x20));
        _mm256_storeu_si256(out + 2, _mm256_permute2x128_si256(s01, s23, 0x31));
        _mm256_storeu_si256(out + 3, _mm256_permute2x128_si256(s45, s67, 0x31));
    }
    if (t > 0) {
        alignas(32) std::uint8_t lows[32], highs[32];
        alignas(32) std::int16_t tops[16];
        _mm256_store_si256(reinterpret_cast<__m256i*>(lows), valueMin);
        _mm256_store_si256(reinterpret_cast<__m256i*>(highs), valueMax);
        _mm256_store_si256(reinterpret_cast<__m256i*>(tops), largestMax);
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
    return t;
}

}  // namespace

CleanRate2Fcn chooseCleanRate2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? &cleanRate2Avx2 : nullptr;
}
#else
CleanRate2Fcn chooseCleanRate2() { return nullptr; }
#endif

}  // namespace vitdecfixpt

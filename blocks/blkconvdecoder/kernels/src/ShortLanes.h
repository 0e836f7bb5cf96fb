// Eight (any processor) or sixteen (256-bit integer vectors) 16-bit lanes
// for the 16-bit path of hard and soft decisions: the shuffles, reductions and
// masks its step needs, each taking and giving vectors by reference so that
// only the step that inlines them decides how wide registers are.
#pragma once

#include <cstdint>
#include <cstring>

namespace vitdec {

using I16x8 = int16_t __attribute__((vector_size(16)));
using I16x16 = int16_t __attribute__((vector_size(32)));
using I8x16 = char __attribute__((vector_size(16)));
using I8x32 = char __attribute__((vector_size(32)));

// Eight (any processor) or sixteen (256-bit integer vectors) 16-bit lanes.
template <int W>
struct ShortLanes;

template <>
struct ShortLanes<8> {
    using V = I16x8;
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
    // One bit per lane of two masks (lanes all ones or all zeros): a's lanes, then b's.
    [[gnu::always_inline]] static uint32_t bits2(const V& a, const V& b)
    {
#if defined(__SSE2__)
        const I8x16 packed = __builtin_ia32_packsswb128(a, b);
        return static_cast<uint32_t>(__builtin_ia32_pmovmskb128(packed));
#else
        uint32_t bits = 0;
        for (int lane = 0; lane < 8; ++lane) {
            bits |= (a[lane] != 0 ? 1u : 0u) << lane;
            bits |= (b[lane] != 0 ? 1u : 0u) << (lane + 8);
        }
        return bits;
#endif
    }
    // Branch metrics of eight branches: base plus the selected bit differences.
    [[gnu::always_inline]] static V pick(const int16_t* metric, int32_t n, const int16_t* const* masks)
    {
        V r = V{} + metric[0];
        for (int32_t b = 0; b < n; ++b) {
            V m;
            std::memcpy(&m, masks[b], sizeof(V));
            r += m & static_cast<int16_t>(metric[1 << b] - metric[0]);
        }
        return r;
    }
};

#if defined(__x86_64__) || defined(__i386__)
// Written in assembly where no generic vector form exists: these run only
// inlined into functions built for processors with 256-bit integer vectors.
template <>
struct ShortLanes<16> {
    using V = I16x16;
    [[gnu::always_inline]] static void split(const V& lo, const V& hi, V& even, V& odd)
    {
        even = __builtin_shufflevector(lo, hi, 0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
        odd = __builtin_shufflevector(lo, hi, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
    }
    // Metrics are never negative here, so the unsigned minimum is the minimum.
    [[gnu::always_inline]] static int16_t smallest(const V& x)
    {
        const I16x8 lo = __builtin_shufflevector(x, x, 0, 1, 2, 3, 4, 5, 6, 7);
        const I16x8 hi = __builtin_shufflevector(x, x, 8, 9, 10, 11, 12, 13, 14, 15);
        const I16x8 m = lo < hi ? lo : hi;
        I16x8 r;
        asm("vphminposuw %1, %0" : "=x"(r) : "x"(m));
        return r[0];
    }
    [[gnu::always_inline]] static uint32_t bits2(const V& a, const V& b)
    {
        I8x32 packed; // a0-7 b0-7 a8-15 b8-15
        asm("vpacksswb %2, %1, %0" : "=x"(packed) : "x"(a), "x"(b));
        using I64x4 = long long __attribute__((vector_size(32)));
        const I64x4 ordered = __builtin_shufflevector(reinterpret_cast<I64x4>(packed),
                                                      reinterpret_cast<I64x4>(packed), 0, 2, 1, 3);
        uint32_t bits;
        asm("vpmovmskb %1, %0" : "=r"(bits) : "x"(ordered));
        return bits;
    }
    // Byte i of out: byte index[i] of table's 128-bit half that holds i.
    [[gnu::always_inline]] static void lookup(const I8x32& table, const I8x32& index, V& out)
    {
        asm("vpshufb %2, %1, %0" : "=x"(out) : "x"(table), "x"(index));
    }
    // Branch metrics of sixteen branches looked up in the step's table (two
    // tables of eight where the code has sixteen symbols).
    [[gnu::always_inline]] static void pick(const I8x32& tableLo, const I8x32& tableHi, const int16_t* index,
                                            const int16_t* high, bool sixteenSymbols, V& out)
    {
        I8x32 idx;
        std::memcpy(&idx, index, sizeof(idx));
        lookup(tableLo, idx, out);
        if (sixteenSymbols) {
            V h;
            std::memcpy(&h, high, sizeof(h));
            V fromHigh;
            lookup(tableHi, idx, fromHigh);
            out = h != 0 ? fromHigh : out;
        }
    }
};
#endif

} // namespace vitdec

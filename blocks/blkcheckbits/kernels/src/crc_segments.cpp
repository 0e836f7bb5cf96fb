// The segment kernels, one template over the element's bit rule. Chunks of
// eight elements take a fast path when every element is exactly 0 or 1 (a
// double) or always (a boolean byte); the rest goes element by element.
#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "checkbits/CrcKernels.h"
#include "foundation/param_helpers.h"

namespace {

// The bits of each byte in reverse order.
constexpr std::array<std::uint8_t, 256> kReversedByte = [] {
    std::array<std::uint8_t, 256> t{};
    for (unsigned v = 0; v < 256; ++v) {
        unsigned r = 0;
        // Bit i moves to position 7 - i, so 0x01 becomes 0x80 and 0x03 becomes 0xC0.
        for (int i = 0; i < 8; ++i) r |= ((v >> i) & 1u) << (7 - i);
        t[v] = static_cast<std::uint8_t>(r);
    }
    return t;
}();

struct DoubleBits {
    using T = double;
    // 3.7 truncates to 3 and gives 1, -0.5 gives 0, and -1 gives 1 from its two's-complement
    // pattern.
    static std::uint32_t bit(double x) {
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(truncateDialogValueToInt64(x)) & 1u);
    }
    static double element(std::uint32_t bit) { return bit != 0 ? 1.0 : 0.0; }
    // Eight elements, MSB first, copied as bits; false (and nothing to keep)
    // when one of them is not exactly 0 or 1.
    static bool byteOf(const double* in, double* out, std::uint32_t& value) {
#if defined(__SSE2__)
        const __m128d one = _mm_set1_pd(1.0);
        const __m128d zero = _mm_setzero_pd();
        unsigned ones = 0;
        unsigned plain = 0;
        for (int j = 0; j < 8; j += 2) {
            const __m128d x = _mm_loadu_pd(in + j);
            const __m128d isOne = _mm_cmpeq_pd(x, one);
            // Each pass yields two mask bits, for elements j and j + 1. Element 0 thus ends up in
            // the lowest bit, and the table reverses the order afterwards.
            ones |= static_cast<unsigned>(_mm_movemask_pd(isOne)) << j;
            // A NaN equals neither constant, so its bit stays clear and the whole chunk goes to
            // the element loop.
            plain |= static_cast<unsigned>(_mm_movemask_pd(_mm_or_pd(isOne, _mm_cmpeq_pd(x, zero)))) << j;
            // The output is written even when the chunk is refused; the caller's element loop then
            // overwrites the same eight places.
            _mm_storeu_pd(out + j, _mm_and_pd(isOne, one));
        }
        value = kReversedByte[ones];  // element 0 is the most significant bit
        return plain == 0xFFu;
#else
        std::uint32_t v = 0;
        bool plain = true;
        for (int j = 0; j < 8; ++j) {
            const double x = in[j];
            const bool one = x == 1.0;
            plain = plain && (one || x == 0.0);
            v = (v << 1) | static_cast<std::uint32_t>(one);
            out[j] = one ? 1.0 : 0.0;
        }
        value = v;
        return plain;
#endif
    }
};

struct BooleanBits {
    using T = std::uint8_t;
    static std::uint32_t bit(std::uint8_t x) { return x & 1u; }
    static std::uint8_t element(std::uint32_t bit) { return static_cast<std::uint8_t>(bit); }
    static bool byteOf(const std::uint8_t* in, std::uint8_t* out, std::uint32_t& value) {
        std::uint64_t w;
        std::memcpy(&w, in, 8);
        // Keeps the lowest bit of each byte, so 3 counts as 1 and the output bytes are 0 or 1.
        w &= 0x0101010101010101ull;
        std::memcpy(out, &w, 8);
        // Byte i (in input order) lands on bit 7 - i of the top byte.
        value = static_cast<std::uint32_t>((w * 0x8040201008040201ull) >> 56);
        return true;
    }
};

template <class Bits>
void detectFrame(const typename Bits::T* in, typename Bits::T* messages, typename Bits::T* flags, const CrcFrame& f) {
    using T = typename Bits::T;
    const std::int64_t C = f.segments;
    // Handled apart because the shifts by r - 1 and n - 1 below need r of at least 1.
    if (f.r == 0) {
        for (std::int64_t k = 0; k < f.outWidth; ++k) messages[k] = Bits::element(Bits::bit(in[k]));
        std::fill_n(flags, C, Bits::element(0));
        return;
    }
    const int r = f.r;
    const int n = std::min(r, 8);
    const int shift = r >= 8 ? r - 8 : 0;
    const std::uint32_t first = std::uint32_t{1} << (n - 1);
    const std::uint32_t chunkMask = (std::uint32_t{1} << n) - 1;
    const std::uint32_t top = std::uint32_t{1} << (r - 1);
    // For r = 32, 2 * top wraps to 0 and subtracting 2 still leaves all ones after the OR; for r =
    // 3 the mask is 7.
    const std::uint32_t mask = ((2 * top) - 2) | 1;
    const std::int64_t K = f.outWidth / C;
    const std::int64_t L = f.inWidth / C;
    const std::int64_t chunks = L / n;
    const std::int64_t leftover = L % n;
    const std::uint32_t* table = f.table;

    for (std::int64_t i = 0; i < C; ++i) {
        const T* seg = in + i * L;
        T* out = messages + i * K;
        std::uint32_t reg = f.initialState;
        std::int64_t bitNumber = 0;
        for (std::int64_t c = 0; c < chunks; ++c) {
            std::uint32_t value = 0;
            // The order of the tests matters: byteOf writes eight outputs, so the room left is
            // checked first. With K = 12 the chunk at bit 0 may take the fast path, while the one
            // at bit 8 must not.
            if (n != 8 || bitNumber + 8 > K || !Bits::byteOf(seg + bitNumber, out + bitNumber, value)) {
                // A refused byteOf has already set value, so it is cleared before the bits are
                // gathered again.
                value = 0;
                std::uint32_t weight = first;
                for (int j = 0; j < n; ++j, ++bitNumber, weight >>= 1) {
                    const std::uint32_t b = Bits::bit(seg[bitNumber]);
                    if (bitNumber < K) out[bitNumber] = Bits::element(b);
                    value |= weight * b;
                }
            } else {
                bitNumber += 8;
            }
            // With r = 3, P = 3, initial state 0 and segment 1101001, the first chunk 110 makes
            // the register 6. The second chunk 100 looks up table[6] = 1 and gives 1 ^ 52 = 53.
            reg = table[(reg >> shift) & chunkMask] ^ ((reg << n) | value);
        }
        // Continuing that segment, the last bit 1 finds msb = 1 in 53: the register becomes 107,
        // then 107 ^ 3 = 104. Its low three bits are 0, so the flag is 0.
        for (std::int64_t j = 0; j < leftover; ++j, ++bitNumber) {
            const std::uint32_t msb = (reg >> (r - 1)) & 1u;
            reg = (reg << 1) | Bits::bit(seg[bitNumber]);
            if (msb != 0) reg ^= f.polynomial;
        }
        flags[i] = Bits::element((reg & mask) != 0 ? 1u : 0u);
    }
}

}  // namespace

// The overload chosen by element type fixes the bit rule at compile time; the division itself is
// shared.
void detectCrcFrame(const double* in, double* messages, double* flags, const CrcFrame& f) {
    detectFrame<DoubleBits>(in, messages, flags, f);
}

void detectCrcFrame(const std::uint8_t* in, std::uint8_t* messages, std::uint8_t* flags, const CrcFrame& f) {
    detectFrame<BooleanBits>(in, messages, flags, f);
}

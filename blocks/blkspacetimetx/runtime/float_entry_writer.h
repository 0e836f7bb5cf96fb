// Codeword entries in floating point: bits are moved, never computed. A
// conjugate flips the sign bit of the imaginary part, a negation both sign
// bits, a negated conjugate the real part's; a zero entry is +0.0 in both
// parts. Signed zeros and NaN payloads therefore pass as the codes say.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "callbackbridge/types.h"

template <class C>  // creal_T or creal32_T
class FloatEntryWriter {
    static_assert(std::is_same_v<C, creal_T> || std::is_same_v<C, creal32_T>);
    using Part = decltype(C::re);
    using Bits = std::conditional_t<sizeof(Part) == 8, std::uint64_t, std::uint32_t>;
    static constexpr Bits kSign = Bits{1} << (8 * sizeof(Bits) - 1);

public:
    // in and out: the port buffers, laid out as C (real part, then imaginary).
    FloatEntryWriter(const void* in, void* out)
        : in_(static_cast<const unsigned char*>(in)), out_(static_cast<unsigned char*>(out)) {}

    void copy(std::ptrdiff_t o, std::ptrdiff_t i) { store(o, load(i)); }
    void conj(std::ptrdiff_t o, std::ptrdiff_t i) { store(o, flip(load(i), 0, kSign)); }
    void negConj(std::ptrdiff_t o, std::ptrdiff_t i) { store(o, flip(load(i), kSign, 0)); }
    void neg(std::ptrdiff_t o, std::ptrdiff_t i) { store(o, flip(load(i), kSign, kSign)); }
    void zero(std::ptrdiff_t o) { store(o, C{}); }

private:
    C load(std::ptrdiff_t i) const {
        C s;
        std::memcpy(&s, in_ + i * static_cast<std::ptrdiff_t>(sizeof(C)), sizeof(C));
        return s;
    }
    void store(std::ptrdiff_t o, const C& s) { std::memcpy(out_ + o * static_cast<std::ptrdiff_t>(sizeof(C)), &s, sizeof(C)); }
    static C flip(C s, Bits reSign, Bits imSign) {
        s.re = flipPart(s.re, reSign);
        s.im = flipPart(s.im, imSign);
        return s;
    }
    static Part flipPart(Part x, Bits sign) {
        Bits b;
        std::memcpy(&b, &x, sizeof b);
        b ^= sign;
        std::memcpy(&x, &b, sizeof b);
        return x;
    }

    const unsigned char* in_;
    unsigned char* out_;
};

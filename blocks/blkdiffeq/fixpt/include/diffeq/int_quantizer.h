// Fixed-point arithmetic on plain int64 for the integer kernels: floor
// rounding with wrap or saturation, the result of every step equal to what
// the fixed-point values give (the exact result quantised to the receiver's
// format). A planner works out each step's shifts once, from the formats,
// and refuses any step whose exact intermediate could leave 64 bits.
#pragma once

#include <cstdint>
#include <optional>

#include "numformat/FixptFormat.h"

namespace diffeq::intq {

// A real fixed-point format of 1..63 bits as the kernels use it.
struct IntFormat {
    int frac = 0;
    int bits = 0;  // two's-complement bits that hold every stored integer
    std::int64_t lo = 0;
    std::int64_t hi = 0;
    std::uint64_t mask = 0;  // 2^wordLength - 1
};
std::optional<IntFormat> intFormatOf(const numformat::FixptFormat& f);

// Brings an exact value with some fraction length to a format: a floor
// shift right or an exact shift left, then wrap or saturation.
struct Quant {
    int right = 0;
    int left = 0;
    std::int64_t lo = 0;
    std::int64_t hi = 0;
    std::uint64_t mask = 0;
};

// acc +- addend, both aligned to the finer grid, then quantised.
struct Sum {
    int leftAcc = 0;
    int leftAddend = 0;
    Quant q;
};

template <bool Saturate>
inline std::int64_t quantize(std::int64_t v, const Quant& q) {
    v >>= q.right;
    v = static_cast<std::int64_t>(static_cast<std::uint64_t>(v) << q.left);
    if constexpr (Saturate) {
        return v < q.lo ? q.lo : (v > q.hi ? q.hi : v);
    } else {
        const auto lo = static_cast<std::uint64_t>(q.lo);
        return static_cast<std::int64_t>(((static_cast<std::uint64_t>(v) - lo) & q.mask) + lo);
    }
}

// c * v quantised (the product of two stored integers fits 64 bits).
template <bool Saturate>
inline std::int64_t multiply(std::int64_t c, std::int64_t v, const Quant& q) {
    return quantize<Saturate>(c * v, q);
}

template <bool Saturate>
inline std::int64_t add(std::int64_t acc, std::int64_t addend, const Sum& s) {
    const std::uint64_t a = static_cast<std::uint64_t>(acc) << s.leftAcc;
    const std::uint64_t b = static_cast<std::uint64_t>(addend) << s.leftAddend;
    return quantize<Saturate>(static_cast<std::int64_t>(a + b), s.q);
}

template <bool Saturate>
inline std::int64_t subtract(std::int64_t acc, std::int64_t addend, const Sum& s) {
    const std::uint64_t a = static_cast<std::uint64_t>(acc) << s.leftAcc;
    const std::uint64_t b = static_cast<std::uint64_t>(addend) << s.leftAddend;
    return quantize<Saturate>(static_cast<std::int64_t>(a - b), s.q);
}

// Works out the steps; exact() stays true while every step it planned keeps
// its exact intermediate within 64 bits.
class Planner {
public:
    // A value of `fromBits` bits with `fromFrac` fraction bits, to `to`.
    Quant convert(int fromFrac, int fromBits, const IntFormat& to);
    Quant convert(const IntFormat& from, const IntFormat& to) { return convert(from.frac, from.bits, to); }
    // The product c * v, to the product format `prod`.
    Quant product(const IntFormat& c, const IntFormat& v, const IntFormat& prod);
    // acc +- addend, back to acc's format.
    Sum sum(const IntFormat& acc, const IntFormat& addend);
    bool exact() const { return exact_; }

private:
    bool exact_ = true;
};

}  // namespace diffeq::intq

// One element's value, as read from a fixed-point value or produced by an
// operation (a product, a negation, a part of a complex element). It keeps
// the attributes of the value it came from (of the left operand, for a
// product), which must outlive it; it is meant to be used within the
// expression that made it.
#pragma once

#include <bit>
#include <cstdint>

#include "numformat/FixptFormat.h"
#include "numformat/QuantizeKernel.h"
#include "velnumeric/detail/FixptAttributes.h"

namespace VELDSPFixpt {

class Fixpt;
class FixptProduct;
class FixptValue;

namespace detail {
// Compares part 0 (re) or 1 (im) of two values exactly: -1, 0, 1, or 2 when
// a NaN makes them unordered.
int compareParts(const FixptValue& a, const FixptValue& b, int part);
}  // namespace detail

class FixptValue {
public:
    // Product with q on the right, formed in this value's product format
    // with this value's rounding and overflow modes. Real operands: the
    // product quantised to the product format. A complex operand: each real
    // partial product quantised to the product format, then combined
    // (re = p.re*q.re - p.im*q.im, im = p.re*q.im + p.im*q.re) and
    // quantised to the accumulator format. Floating operands compute in
    // floating point (double if either is double, else single).
    FixptValue operator*(const FixptValue& q) const;
    // Exact negation and conjugation in this format; an overflow wraps or
    // saturates by this value's overflow mode.
    FixptValue operator-() const;
    FixptValue conj() const;
    // A part of a complex element as a real value of the same format; the
    // imaginary part of a real value is 0.
    FixptValue real() const;
    FixptValue imag() const;

    // Sign tests of the real part (all false for NaN).
    bool isPositive() const { return signOfReal() == 1; }
    bool isNegative() const { return signOfReal() == -1; }
    bool isZero() const { return signOfReal() == 0; }
    bool isNonPositive() const { const int s = signOfReal(); return s == 0 || s == -1; }

    bool isComplex() const { return complex_; }
    bool isFloating() const { return detail::isFloating(kind_); }
    const numformat::FixptFormat& format() const { return fmt_; }
    // Real-world value of a part, rounded to double.
    double realDouble() const;
    double imagDouble() const;
    // Stored integer of a part (its low 64 bits); floating values are
    // converted toward zero with saturation.
    std::int64_t storedReal() const;
    std::int64_t storedImag() const;

private:
    friend class Fixpt;
    friend struct ValueAccess;

    int signOfReal() const;  // -1, 0, 1, or 2 for NaN
    // The product x * y * 2^-frac of two stored integers of at most 63 bits,
    // quantised to the product format of a and logged there: its stored
    // integer, and the value made of it.
    static __int128 productStored(detail::Attributes* a, std::int64_t x, std::int64_t y, int frac);
    static FixptValue makeProduct(detail::Attributes* a, __int128 stored);
    static FixptValue productFast(detail::Attributes* a, std::int64_t x, std::int64_t y, int frac)
    {
        return makeProduct(a, productStored(a, x, y, frac));
    }
    // The comparison of the real parts: -1, 0, 1 or 2 (unordered).
    static int compareReal(const FixptValue& a, const FixptValue& b)
    {
        if (a.fastReal_ && b.fastReal_ && a.fmt_.fracLength == b.fmt_.fracLength) [[likely]] {
            return a.re_ < b.re_ ? -1 : (a.re_ > b.re_ ? 1 : 0);
        }
        return detail::compareParts(a, b, 0);
    }
    friend bool operator<(const FixptValue& a, const FixptValue& b);
    friend bool operator>(const FixptValue& a, const FixptValue& b);
    friend bool operator<=(const FixptValue& a, const FixptValue& b);
    friend bool operator>=(const FixptValue& a, const FixptValue& b);
    friend bool operator==(const FixptValue& a, const FixptValue& b);

    detail::Attributes* attrs_ = nullptr;
    numformat::FixptFormat fmt_;
    detail::Kind kind_ = detail::Kind::fixedFast;
    bool complex_ = false;
    bool fastReal_ = true;  // kind_ is fixedFast and the value is real
    // Fixed-point values: the stored integers (see numformat::loadStored).
    // Floating values: the bits of the doubles.
    __int128 re_ = 0;
    __int128 im_ = 0;

    static double bitsToDouble(__int128 bits)
    {
        return std::bit_cast<double>(static_cast<std::uint64_t>(static_cast<unsigned __int128>(bits)));
    }
    static __int128 doubleToBits(double v) { return static_cast<__int128>(std::bit_cast<std::uint64_t>(v)); }
    double fre() const { return bitsToDouble(re_); }
    double fim() const { return bitsToDouble(im_); }
};

inline FixptValue conj(const FixptValue& v)
{
    return v.conj();
}

// Comparisons of the represented values, exact. Complex values compare
// their real parts, except == and != which compare both parts. A NaN
// compares unordered.
bool operator<(const FixptValue& a, const FixptValue& b);
bool operator>(const FixptValue& a, const FixptValue& b);
bool operator<=(const FixptValue& a, const FixptValue& b);
bool operator>=(const FixptValue& a, const FixptValue& b);
bool operator==(const FixptValue& a, const FixptValue& b);

namespace detail {
// The product on the general (multiprecision and floating) path.
FixptValue multiplyGeneral(const FixptValue& p, const FixptValue& q);
}  // namespace detail

inline __int128 FixptValue::productStored(detail::Attributes* attrs, std::int64_t x, std::int64_t y, int frac)
{
    // The exact product fits 126 bits. When it is already on the product's
    // grid and in its range there is nothing to round or wrap; otherwise the
    // kernel decides.
    detail::Attributes& a = *attrs;
    std::int64_t m64;
    if (frac == a.prod.fracLength && !__builtin_mul_overflow(x, y, &m64) && m64 >= a.prodMin64 &&
        m64 <= a.prodMax64) [[likely]] {
        a.prodLog.note64(m64, 0, a.overflow);
        return m64;
    }
    unsigned events = 0;
    const __int128 m =
        detail::quantizeKernel(static_cast<__int128>(x) * y, frac, a.prod, a.rounding, a.overflow, &events);
    a.prodLog.note(m, events, a.overflow);
    return m;
}

inline FixptValue FixptValue::makeProduct(detail::Attributes* attrs, __int128 stored)
{
    FixptValue r;
    r.attrs_ = attrs;
    r.fmt_ = attrs->prod;
    r.kind_ = attrs->prodKind;
    r.fastReal_ = attrs->prodKind == detail::Kind::fixedFast;
    r.re_ = stored;
    return r;
}

inline bool operator<(const FixptValue& a, const FixptValue& b)
{
    return FixptValue::compareReal(a, b) == -1;
}
inline bool operator>(const FixptValue& a, const FixptValue& b)
{
    return FixptValue::compareReal(a, b) == 1;
}
inline bool operator<=(const FixptValue& a, const FixptValue& b)
{
    const int c = FixptValue::compareReal(a, b);
    return c == -1 || c == 0;
}
inline bool operator>=(const FixptValue& a, const FixptValue& b)
{
    const int c = FixptValue::compareReal(a, b);
    return c == 1 || c == 0;
}
inline bool operator==(const FixptValue& a, const FixptValue& b)
{
    if (FixptValue::compareReal(a, b) != 0) return false;
    if (a.fastReal_ && b.fastReal_) return true;  // both real
    if (!a.complex_ && !b.complex_) return true;
    return detail::compareParts(a, b, 1) == 0;
}

inline FixptValue FixptValue::operator*(const FixptValue& q) const
{
    if (fastReal_ && q.fastReal_ && attrs_->prodFast) {
        return productFast(attrs_, static_cast<std::int64_t>(re_), static_cast<std::int64_t>(q.re_),
                           fmt_.fracLength + q.fmt_.fracLength);
    }
    return detail::multiplyGeneral(*this, q);
}

}  // namespace VELDSPFixpt

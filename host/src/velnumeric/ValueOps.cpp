// The operations of FixptValue off the inline fast path.
#include <algorithm>
#include <cmath>

#include "ExactOps.h"

namespace VELDSPFixpt {
namespace {

using A = ValueAccess;
using numformat::ExactValue;
using numformat::FixptFormat;

// Lies outside -1, 0 and 1, so a comparison with NaN reads as neither less, equal nor greater.
constexpr int kUnordered = 2;

// Full-precision product format of two fixed operands (capped at 128 bits).
FixptFormat fullProduct(const FixptFormat& p, const FixptFormat& q, bool isSigned)
{
    // Scales multiply, so fraction lengths add: 16 bits with 15 fractional times 16 bits with 14
    // gives 32 bits with 29. When the cap applies, the fraction length stays as it is and the
    // range shrinks instead.
    return {isSigned, std::min(p.wordLength + q.wordLength, numformat::kMaxWordLength),
            p.fracLength + q.fracLength};
}

// Negates part `part` of v in v's own format with v's overflow mode.
__int128 negatePart(const FixptValue& v, int part)
{
    detail::Attributes* a = A::attrs(v);
    const FixptFormat& f = A::format(v);
    // The negation is done in BigInt because the result may not fit f: -128 in 8 signed bits
    // becomes 128, and a nonzero unsigned value becomes negative. The overflow mode then settles
    // what is stored, and the event is counted in ownLog.
    const numformat::Quantized q =
        numformat::quantize(-A::big(v, part), f.fracLength, f, static_cast<fxpModeRounding_tag>(a->rounding),
                            static_cast<fxpModeOverflow_tag>(a->overflow));
    a->ownLog.count(q.events(), a->overflow);
    return numformat::fromBigInt(q.stored, f);
}

// Compares part `part` of two values: -1, 0, 1 or kUnordered.
int comparePart(const FixptValue& a, const FixptValue& b, int part)
{
    if (!A::floating(a) && !A::floating(b)) {
        const FixptFormat& fa = A::format(a);
        const FixptFormat& fb = A::format(b);
        const int shift = fa.fracLength - fb.fracLength;
        // A 64-bit mantissa shifted by 62 still fits in 128 bits. Larger gaps between the fraction
        // lengths take the exact path below.
        if (A::kind(a) == Kind::fixedFast && A::kind(b) == Kind::fixedFast && shift >= -62 && shift <= 62) {
            __int128 x = A::stored(a, part);
            __int128 y = A::stored(b, part);
            // The side with fewer fractional bits is scaled up. With fraction lengths 4 and 2, x =
            // 24 and y = 6 both mean 1.5, and y << 2 gives 24. The shift runs on the unsigned type
            // because shifting a negative signed value left is undefined before C++20.
            if (shift >= 0) y = static_cast<__int128>(static_cast<unsigned __int128>(y) << shift);
            else x = static_cast<__int128>(static_cast<unsigned __int128>(x) << -shift);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
    } else if (A::floating(a) && A::floating(b)) {
        // Two floating values are compared as doubles, which orders infinities too; an ExactValue
        // cannot hold them.
        const double x = A::floatPart(a, part);
        const double y = A::floatPart(b, part);
        if (std::isnan(x) || std::isnan(y)) return kUnordered;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    ExactValue x, y;
    const bool fx = A::exact(a, part, x);
    const bool fy = A::exact(b, part, y);
    if (!fx || !fy) {
        // One side is a NaN or an infinity (the other is a fixed-point value).
        const double dx = fx ? 0.0 : A::floatPart(a, part);
        const double dy = fy ? 0.0 : A::floatPart(b, part);
        if (std::isnan(dx) || std::isnan(dy)) return kUnordered;
        if (!fx && !fy) return dx < dy ? -1 : (dx > dy ? 1 : 0);
        // A finite side cannot change the order, so the sign of the infinity decides: a at -inf
        // gives -1, b at -inf gives 1.
        return !fx ? (dx < 0 ? -1 : 1) : (dy < 0 ? 1 : -1);
    }
    return compareExact(x, y);
}

// The product of two fixed-point values (see FixptValue::operator*): real
// parts into pf; complex, partial products into pf combined into af.
template <class I>
FixptValue multiplyFixed(const FixptValue& p, const FixptValue& q, const FixptFormat& pf, const FixptFormat& af)
{
    // The left operand supplies rounding, overflow mode and logs; q contributes only its value,
    // format and complexity.
    detail::Attributes* a = A::attrs(p);
    const bool cp = A::complex(p);
    const bool cq = A::complex(q);
    const int frac = A::format(p).fracLength + A::format(q).fracLength;
    // Each partial product is brought into pf and logged before any addition, so a complex result
    // is quantized twice: here and in combine.
    auto partial = [&](const I& m) {
        unsigned events = 0;
        const I s = exact::quantize(m, frac, pf, a->rounding, a->overflow, events);
        a->prodLog.noteStored(exact::toStored(s, pf), pf, events, a->overflow);
        return s;
    };
    const I pr = exact::load<I>(p, 0), qr = exact::load<I>(q, 0);
    if (!cp && !cq) return A::makeFixed(a, pf, false, exact::toStored(partial(pr * qr), pf), 0);
    I re, im;
    if (cp && cq) {
        const I pi = exact::load<I>(p, 1), qi = exact::load<I>(q, 1);
        // The sum or difference of two pf mantissas can need one bit more than pf. It is held in
        // I, unquantized, until combine fits it to af.
        re = partial(pr * qr) - partial(pi * qi);
        im = partial(pr * qi) + partial(pi * qr);
    } else if (cp) {
        // With one real factor the two products that would be zero are neither formed nor logged.
        re = partial(pr * qr);
        im = partial(exact::load<I>(p, 1) * qr);
    } else {
        re = partial(pr * qr);
        im = partial(pr * exact::load<I>(q, 1));
    }
    auto combine = [&](const I& m) {
        unsigned events = 0;
        // partial left m at pf's scale, so the source fraction length is pf.fracLength and no
        // longer frac.
        const __int128 s = exact::toStored(exact::quantize(m, pf.fracLength, af, a->rounding, a->overflow, events), af);
        a->accumLog.noteStored(s, af, events, a->overflow);
        return s;
    };
    const __int128 sre = combine(re);
    const __int128 sim = combine(im);
    return A::makeFixed(a, af, true, sre, sim);
}

}  // namespace

int compareExact(const ExactValue& a, const ExactValue& b)
{
    // Aligning to the larger fraction length keeps both shifts non-negative and loses no bits: 3
    // with one fractional bit becomes 6 with two, equal to a stored 6 there.
    const int frac = std::max(a.fracLength, b.fracLength);
    const BigInt x = a.mant << static_cast<unsigned>(frac - a.fracLength);
    const BigInt y = b.mant << static_cast<unsigned>(frac - b.fracLength);
    return x < y ? -1 : (x > y ? 1 : 0);
}

FixptValue detail::multiplyGeneral(const FixptValue& p, const FixptValue& q)
{
    detail::Attributes* a = A::attrs(p);
    const bool cp = A::complex(p);
    const bool cq = A::complex(q);
    if (A::floating(p) || A::floating(q)) {
        const Kind k = floatingKind(p, q);
        // Rounding after each operation, and not just once at the end, gives single results the
        // precision of float arithmetic at every step. For double it changes nothing.
        auto r = [k](double x) { return roundTo(k, x); };
        const double pr = A::toDouble(p, 0), pi = cp ? A::toDouble(p, 1) : 0.0;
        const double qr = A::toDouble(q, 0), qi = cq ? A::toDouble(q, 1) : 0.0;
        double re = 0, im = 0;
        if (cp && cq) {
            re = r(r(pr * qr) - r(pi * qi));
            im = r(r(pr * qi) + r(pi * qr));
        } else if (cp) {
            re = r(pr * qr);
            im = r(pi * qr);
        } else if (cq) {
            re = r(pr * qr);
            im = r(pr * qi);
        } else {
            re = r(pr * qr);
        }
        // Only final results are logged here, complex ones in accumLog and real ones in prodLog.
        // Unlike the fixed path, partial products leave no record.
        detail::LogState& log = (cp || cq) ? a->accumLog : a->prodLog;
        log.noteDouble(re);
        if (cp || cq) log.noteDouble(im);
        return A::makeFloating(a, k, cp || cq, re, im);
    }
    const FixptFormat& fp = A::format(p);
    const FixptFormat& fq = A::format(q);
    // A word length of 0 in the attributes means no format was given, so the full-precision one is
    // derived from the operands. The accumulator gets one more bit for the sum: 16 by 16 bits
    // gives a 32-bit product and a 33-bit sum, up to the cap.
    const FixptFormat pf = a->prod.wordLength != 0 ? a->prod : fullProduct(fp, fq, fp.isSigned || fq.isSigned);
    const FixptFormat af = a->accum.wordLength != 0
                               ? a->accum
                               : FixptFormat{pf.isSigned, std::min(pf.wordLength + 1, numformat::kMaxWordLength),
                                             pf.fracLength};
    // The __int128 version needs room for products and sums, hence the 64-bit limits. The
    // accumulator format matters only when a complex operand makes combine run.
    const bool fast = A::kind(p) == Kind::fixedFast && A::kind(q) == Kind::fixedFast && pf.wordLength <= 64 &&
                      (!(cp || cq) || af.wordLength <= 64);
    return fast ? multiplyFixed<__int128>(p, q, pf, af) : multiplyFixed<BigInt>(p, q, pf, af);
}

FixptValue FixptValue::operator-() const
{
    // A floating negation cannot overflow, so it needs no quantizing and no log entry.
    if (detail::isFloating(kind_)) return A::makeFloating(attrs_, kind_, complex_, -fre(), -fim());
    const __int128 re = negatePart(*this, 0);
    const __int128 im = complex_ ? negatePart(*this, 1) : 0;
    return A::makeFixed(attrs_, fmt_, complex_, re, im);
}

FixptValue FixptValue::conj() const
{
    if (!complex_) return *this;
    FixptValue v = *this;
    // Only the imaginary part changes. In fixed point it can overflow like any negation, and
    // negatePart applies the overflow mode and counts it.
    if (detail::isFloating(kind_)) v.im_ = doubleToBits(-fim());
    else v.im_ = negatePart(*this, 1);
    return v;
}

FixptValue FixptValue::real() const
{
    FixptValue v = *this;
    v.complex_ = false;
    // fastReal_ must stay equal to "fixedFast and not complex", as makeFixed sets it, so it is
    // recomputed whenever complex_ is cleared.
    v.fastReal_ = kind_ == Kind::fixedFast;
    v.im_ = 0;  // 0 or +0.0
    return v;
}

FixptValue FixptValue::imag() const
{
    FixptValue v = *this;
    v.complex_ = false;
    v.fastReal_ = kind_ == Kind::fixedFast;
    v.re_ = complex_ ? im_ : 0;  // 0 or +0.0
    v.im_ = 0;
    return v;
}

// Gives -1, 0 or 1, and kUnordered for NaN, so callers must not treat every positive result as a
// positive value.
int FixptValue::signOfReal() const
{
    if (detail::isFloating(kind_)) {
        const double f = fre();
        if (std::isnan(f)) return kUnordered;
        return f > 0 ? 1 : (f < 0 ? -1 : 0);
    }
    if (!fmt_.isSigned) return re_ != 0 ? 1 : 0;  // an unsigned 128-bit pattern may look negative
    return re_ > 0 ? 1 : (re_ < 0 ? -1 : 0);
}

double FixptValue::realDouble() const
{
    return A::toDouble(*this, 0);
}

double FixptValue::imagDouble() const
{
    return complex_ ? A::toDouble(*this, 1) : 0.0;
}

namespace {

std::int64_t storedPart(const FixptValue& v, int part)
{
    if (A::floating(v)) {
        // A floating part has no stored integer, so it is converted to a signed 64-bit integer
        // without fractional bits.
        const numformat::Quantized q = numformat::convertFromFloat(A::floatPart(v, part), {true, 64, 0});
        return static_cast<std::int64_t>(numformat::fromBigInt(q.stored, {true, 64, 0}));
    }
    // Keeps the low 64 bits: a wider mantissa loses its upper bits, and an unsigned one with bit
    // 63 set comes out negative.
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<unsigned __int128>(A::stored(v, part))));
}

}  // namespace

std::int64_t FixptValue::storedReal() const
{
    return storedPart(*this, 0);
}

std::int64_t FixptValue::storedImag() const
{
    return complex_ ? storedPart(*this, 1) : 0;
}

// Makes comparePart reachable from outside this file; the result can also be 2, for unordered.
int detail::compareParts(const FixptValue& a, const FixptValue& b, int part)
{
    return comparePart(a, b, part);
}

}  // namespace VELDSPFixpt

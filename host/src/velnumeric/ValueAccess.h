// Internal: the parts of a FixptValue, exact or as doubles, for the general
// (multiprecision and floating) paths.
#pragma once

#include "numformat/Quantize.h"
#include "numformat/Storage.h"
#include "velnumeric/FixptValue.h"

namespace VELDSPFixpt {

using numformat::BigInt;
using detail::Kind;

// Rounds a double to the precision of a floating kind.
inline double roundTo(Kind k, double v)
{
    return k == Kind::singleFloat ? static_cast<double>(static_cast<float>(v)) : v;
}

struct ValueAccess {
    static detail::Attributes* attrs(const FixptValue& v) { return v.attrs_; }
    static Kind kind(const FixptValue& v) { return v.kind_; }
    static bool floating(const FixptValue& v) { return detail::isFloating(v.kind_); }
    static bool complex(const FixptValue& v) { return v.complex_; }
    static const numformat::FixptFormat& format(const FixptValue& v) { return v.fmt_; }
    // Part 0 (re) or 1 (im); the imaginary part of a real value is 0.
    static __int128 stored(const FixptValue& v, int part) { return part == 0 ? v.re_ : v.im_; }
    static double floatPart(const FixptValue& v, int part) { return part == 0 ? v.fre() : v.fim(); }
    static BigInt big(const FixptValue& v, int part) { return numformat::toBigInt(stored(v, part), v.fmt_); }
    static double toDouble(const FixptValue& v, int part)
    {
        if (floating(v)) return floatPart(v, part);
        return numformat::toDouble(big(v, part), v.fmt_.fracLength);
    }
    // The exact value of a part; false for NaN and infinities.
    static bool exact(const FixptValue& v, int part, numformat::ExactValue& out)
    {
        if (floating(v)) return numformat::exactFromDouble(floatPart(v, part), out);
        out.mant = big(v, part);
        out.fracLength = v.fmt_.fracLength;
        return true;
    }

    static FixptValue makeFixed(detail::Attributes* a, const numformat::FixptFormat& f, bool complex, __int128 re,
                                __int128 im)
    {
        FixptValue v;
        v.attrs_ = a;
        v.fmt_ = f;
        v.kind_ = detail::kindOf(f);
        v.complex_ = complex;
        v.fastReal_ = v.kind_ == Kind::fixedFast && !complex;
        v.re_ = re;
        v.im_ = complex ? im : 0;
        return v;
    }
    static FixptValue makeFloating(detail::Attributes* a, Kind k, bool complex, double re, double im)
    {
        FixptValue v;
        v.attrs_ = a;
        v.fmt_ = a->own;
        v.kind_ = k;
        v.complex_ = complex;
        v.fastReal_ = false;
        v.re_ = FixptValue::doubleToBits(re);
        v.im_ = FixptValue::doubleToBits(complex ? im : 0.0);
        return v;
    }
};

// The floating kind two operands compute in: double unless neither is double.
inline Kind floatingKind(const FixptValue& a, const FixptValue& b)
{
    return (ValueAccess::kind(a) == Kind::doubleFloat || ValueAccess::kind(b) == Kind::doubleFloat)
               ? Kind::doubleFloat
               : Kind::singleFloat;
}

// Exact comparison of two exact values: -1, 0, 1.
int compareExact(const numformat::ExactValue& a, const numformat::ExactValue& b);

}  // namespace VELDSPFixpt

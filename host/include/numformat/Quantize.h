// Exact quantisation of any value to any fixed-point format, with
// multiprecision intermediates. Rounding and overflow follow the table of
// QuantizeKernel.h (shared with the 128-bit fast path and generated code).
#pragma once

#include <boost/multiprecision/cpp_int.hpp>

#include "numformat/FixptFormat.h"
#include "numformat/FxpModes.h"
#include "numformat/QuantizeKernel.h"

namespace numformat {

using BigInt = boost::multiprecision::cpp_int;

// An exact binary value: mant * 2^-fracLength.
struct ExactValue {
    BigInt mant;
    int fracLength = 0;
};

// A quantised value: its stored integer and what happened on the way.
struct Quantized {
    BigInt stored;
    bool overflow = false;  // the rounded value lay outside the format (wrapped or saturated)
    bool inexact = false;   // rounding changed the value
    unsigned events() const { return (overflow ? NF_EVENT_OVERFLOW : 0u) | (inexact ? NF_EVENT_INEXACT : 0u); }
};

BigInt minStored(const FixptFormat& f);
BigInt maxStored(const FixptFormat& f);

// mant * 2^-mantFrac rounded to a multiple of 2^-f.fracLength with the
// rounding code, then wrapped or saturated into f's range.
Quantized quantize(const BigInt& mant, int mantFrac, const FixptFormat& f, fxpModeRounding_tag rounding,
                   fxpModeOverflow_tag overflow);
inline Quantized quantize(const ExactValue& v, const FixptFormat& f, fxpModeRounding_tag rounding,
                          fxpModeOverflow_tag overflow)
{
    return quantize(v.mant, v.fracLength, f, rounding, overflow);
}

// The exact quotient (num * 2^-numFrac) / (den * 2^-denFrac) quantised to f.
// A zero divisor saturates by the sign of the numerator (max for num > 0,
// min for num < 0, 0 for 0/0) whatever the overflow code, and reports an
// overflow event.
Quantized quantizeQuotient(const BigInt& num, int numFrac, const BigInt& den, int denFrac, const FixptFormat& f,
                           fxpModeRounding_tag rounding, fxpModeOverflow_tag overflow);

// A finite double as an exact value (false for NaN and infinities).
bool exactFromDouble(double v, ExactValue& out);

// Conversion from floating point (to a fixed-point or integer type): v is
// scaled by 2^fracLength and truncated toward zero; NaN gives 0; values out of
// range, infinities included, saturate. Rounding and overflow codes play no part.
Quantized convertFromFloat(double v, const FixptFormat& f);

// Quantisation of a double's exact value with rounding and overflow codes, as
// for a fixed-point source. NaN gives 0; infinities saturate.
Quantized quantizeDouble(double v, const FixptFormat& f, fxpModeRounding_tag rounding, fxpModeOverflow_tag overflow);

// The real-world value stored * 2^-fracLength, rounded to the nearest double
// (ties to even).
double toDouble(const BigInt& stored, int fracLength);

}  // namespace numformat

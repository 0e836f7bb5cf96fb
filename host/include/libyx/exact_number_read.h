// Reading a number's text exactly onto a binary grid: the counterpart of
// exactNumberText (libyx/exact_number_text.h) for types wider than a double.
// The text's decimal value, not the double nearest it, is scaled by
// 2^fractionLength and rounded to the nearest integer, halves away from zero:
// "9007199254740993" at fraction length 0 is 2^53 + 1, and
// "4503599627370496.0009765625" at 10 is 2^62 + 1.
#pragma once

#include <string_view>

namespace yx {

enum class ScaledReading {
    ok,         // magnitude holds the rounded value (below 2^128)
    tooLarge,   // the rounded value is 2^128 or more in magnitude
    malformed,  // not [+-]digits[.digits][(e|E)[+-]digits] (nor .digits)
};

// Reads text as above into negative and magnitude (a negative zero is
// magnitude 0). Digits beyond those the rounding can depend on are not
// read, so a text of any length costs about as much as one of a thousand
// digits; fractionLength is expected within -16384 to 16384.
ScaledReading readScaled(std::string_view text, int fractionLength, bool& negative, unsigned __int128& magnitude);

}  // namespace yx

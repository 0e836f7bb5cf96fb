// Octal-digit numbers: non-negative whole numbers held in a double whose
// decimal digits, each 0 to 7, are read as octal digits (17 stands for
// fifteen). Generator polynomials and trellis outputs use this form.
#pragma once

#include <cstdint>

namespace fn::octal {

// The octal-digit form of 2^31 - 1, the largest value the functions convert:
// every octal-digit number up to it stands for a value that fits 32 bits, so
// fnfrombase8 takes back everything fntobase8 gives.
inline constexpr double maxOctalDigitNumber = 17777777777.0;

// True when x is a whole number from 0 to 2^31 - 1. NaN, infinities,
// fractions and negative values fail; -0 passes.
bool isWholeInt32(double x);

// True when x is a whole number from 0 to 17777777777 whose decimal digits
// are all 0..7.
bool hasOnlyOctalDigits(double x);

// The value of an octal-digit number (0 <= a <= 17777777777, digits 0..7);
// digits above 7 are not looked for, callers test with hasOnlyOctalDigits
// first.
std::int32_t octalToDecimal(std::int64_t a);

// The value of an element that passed hasOnlyOctalDigits.
inline std::int32_t octalValue(double x) { return octalToDecimal(static_cast<std::int64_t>(x)); }

// The octal-digit form of a non-negative value, exact over the whole int32
// range (2^31 - 1 gives 17777777777, which needs 64 bits).
std::int64_t decimalToOctal(std::int32_t a);

}  // namespace fn::octal

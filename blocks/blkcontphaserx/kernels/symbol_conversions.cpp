/*
 * Gives the conversion templates plain names outside the namespace, one function per digit type.
 * Each passes its arguments on unchanged, so the rules for digit order, negative input and
 * wrapping live in the templates alone.
 */
#include "kernels/symbol_conversions.h"

// The parameter list must match the header's declarations; a different one would define an
// overload and leave the declared function without a body.
#define CPM_SYMBOL_TO_DIGITS(Name, Digit)                                                                           \
    void Name(const std::int32_t* symbols, std::int32_t m, std::int32_t count, bool bipolarIn, bool gray,        \
              Digit* out, std::int32_t b, std::int32_t n, bool bipolarOut) {                                     \
        cpm::symbolToDigits(symbols, m, count, bipolarIn, gray, out, b, n, bipolarOut);                          \
    }

// Symbol 5 in base 2 with n = 3 gives 1, 0, 1, or 1, -1, 1 when bipolar.
CPM_SYMBOL_TO_DIGITS(symbolToDigitsInt8, std::int8_t)
CPM_SYMBOL_TO_DIGITS(symbolToDigitsUint8, std::uint8_t)
CPM_SYMBOL_TO_DIGITS(symbolToDigitsInt16, std::int16_t)
CPM_SYMBOL_TO_DIGITS(symbolToDigitsInt32, std::int32_t)
CPM_SYMBOL_TO_DIGITS(symbolToDigitsDouble, double)

#define CPM_DIGITS_TO_SYMBOL(Name, Digit)                                                                           \
    void Name(const Digit* digits, std::int32_t b, std::int32_t n, std::int32_t count, std::uint32_t* out,       \
              bool bipolarIn) {                                                                                  \
        cpm::digitsToSymbol(digits, b, n, count, out, bipolarIn);                                                \
    }

CPM_DIGITS_TO_SYMBOL(digitsToSymbolDouble, double)
CPM_DIGITS_TO_SYMBOL(digitsToSymbolSingle, float)
CPM_DIGITS_TO_SYMBOL(digitsToSymbolInt32, std::int32_t)

#include "octal/octal_digits.h"

namespace fn::octal {

bool isWholeInt32(double x) {
    // The range test comes first, so that NaN, infinities and values too
    // large for 32 bits never reach the integer conversion.
    if (!(x >= 0.0 && x < 2147483648.0)) return false;
    const auto v = static_cast<std::int32_t>(x);
    return static_cast<double>(v) == x;
}

bool hasOnlyOctalDigits(double x) {
    // The range test comes first, as above: nothing out of range reaches the
    // integer conversion.
    if (!(x >= 0.0 && x <= maxOctalDigitNumber)) return false;
    const auto whole = static_cast<std::int64_t>(x);
    if (static_cast<double>(whole) != x) return false;
    for (std::int64_t v = whole; v > 0; v /= 10)
        if (v % 10 > 7) return false;
    return true;
}

std::int32_t octalToDecimal(std::int64_t a) {
    std::int64_t sum = 0;
    std::int64_t place = 1;
    for (std::int64_t v = a; v > 0; v /= 10) {
        sum += (v % 10) * place;
        place *= 8;
    }
    return static_cast<std::int32_t>(sum);
}

std::int64_t decimalToOctal(std::int32_t a) {
    std::int64_t sum = 0;
    std::int64_t place = 1;
    std::int64_t v = a < 0 ? 0 : a;
    while (v > 7) {
        sum += (v % 8) * place;
        place *= 10;
        v /= 8;
    }
    return sum + place * v;
}

}  // namespace fn::octal

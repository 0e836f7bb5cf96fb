// Sample times read to 12 significant digits, as exact fractions.
#include "exact_time.h"

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace sim::detail {

namespace {

constexpr int kDigits = 12;
// times from 1e-24 up to (not including) 1e24
constexpr int kMinExponent = -24, kMaxExponent = 23;

Int128 powerOfTen(int n) {
    Int128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

Int128 gcd(Int128 a, Int128 b) {
    while (b != 0) {
        const Int128 t = a % b;
        a = b;
        b = t;
    }
    return a;
}

ExactTime reduced(Int128 num, Int128 den) {
    const Int128 g = gcd(num, den);
    return {num / g, den / g};
}

// The fraction of smallest denominator in [a/b, c/d] (0 <= a/b <= c/d).
ExactTime simplestBetween(Int128 a, Int128 b, Int128 c, Int128 d) {
    const Int128 whole = a / b;
    if (whole * b == a) return {whole, 1};
    if ((whole + 1) * d <= c) return {whole + 1, 1};
    // both ends lie in (whole, whole + 1): x = whole + 1/y
    const ExactTime y = simplestBetween(d, c - whole * d, b, a - whole * b);
    return {whole * y.num + y.den, y.num};
}

// A time read to 12 significant digits: mantissa m (12 digits) and the
// power of ten of its first digit, t ~ m * 10^(exponent - 11).
bool decimalDigits(double t, long long& mantissa, int& exponent) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*e", kDigits - 1, t);
    mantissa = 0;
    const char* p = text;
    for (; *p != 'e' && *p != '\0'; ++p)
        if (*p >= '0' && *p <= '9') mantissa = mantissa * 10 + (*p - '0');
    if (*p != 'e') return false;
    exponent = std::atoi(p + 1);
    return true;
}

__extension__ typedef unsigned __int128 UInt128;

// A product of two terms of fractions, on 256 bits: it need not fit 128.
struct Wide {
    UInt128 high, low;
};

Wide product(Int128 x, Int128 y) {
    const auto a = static_cast<UInt128>(x), b = static_cast<UInt128>(y);
    const UInt128 mask = ~std::uint64_t{0};
    const UInt128 p00 = (a & mask) * (b & mask), p01 = (a & mask) * (b >> 64),
                  p10 = (a >> 64) * (b & mask), p11 = (a >> 64) * (b >> 64);
    const UInt128 middle = (p00 >> 64) + (p01 & mask) + (p10 & mask);
    return {p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64), (middle << 64) | (p00 & mask)};
}

bool less(const Wide& a, const Wide& b) { return a.high != b.high ? a.high < b.high : a.low < b.low; }
Wide twice(const Wide& a) { return {(a.high << 1) | (a.low >> 127), a.low << 1}; }
Wide minus(const Wide& a, const Wide& b) { return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low}; }

std::string digitsOf(Int128 v) {
    std::string s;
    do {
        s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    } while (v != 0);
    return s;
}

}  // namespace

std::optional<ExactTime> readTime(double t) {
    if (!(t > 0.0) || !std::isfinite(t)) return std::nullopt;
    long long m = 0;
    int e = 0;
    if (!decimalDigits(t, m, e) || e < kMinExponent || e > kMaxExponent) return std::nullopt;
    // u = m / 10^11 in [1, 10): the decimal of its digits, or the simplest
    // fraction in the interval that rounds to those digits when its
    // denominator is far smaller (its square below the decimal's).
    const Int128 scale = powerOfTen(kDigits - 1);
    const ExactTime decimal = reduced(m, scale);
    const ExactTime simplest = simplestBetween(2 * Int128(m) - 1, 2 * scale, 2 * Int128(m) + 1, 2 * scale);
    const ExactTime u = simplest.den * simplest.den < decimal.den ? simplest : decimal;
    return e >= 0 ? reduced(u.num * powerOfTen(e), u.den) : reduced(u.num, u.den * powerOfTen(-e));
}

std::optional<ExactTime> readStopTime(double t) {
    return t == 0.0 ? std::optional<ExactTime>(ExactTime{0, 1}) : readTime(t);
}

bool sameTime(double a, double b) {
    if (a == b) return true;
    const auto x = readTime(a), y = readTime(b);
    return x && y && *x == *y;
}

std::optional<ExactTime> commonStep(const ExactTime& a, const ExactTime& b) {
    const Int128 num = gcd(a.num, b.num);
    Int128 den = 0;
    if (__builtin_mul_overflow(a.den / gcd(a.den, b.den), b.den, &den)) return std::nullopt;
    return ExactTime{num, den};
}

std::optional<Int128> stepsOf(const ExactTime& t, const ExactTime& step) {
    if (t.num % step.num != 0 || step.den % t.den != 0) return std::nullopt;
    Int128 n = 0;
    if (__builtin_mul_overflow(t.num / step.num, step.den / t.den, &n)) return std::nullopt;
    return n;
}

double toDouble(const ExactTime& t) {
    // 40 significant digits of the quotient, which strtod rounds correctly
    std::string text = digitsOf(t.num / t.den) + ".";
    Int128 rest = t.num % t.den;
    int significant = t.num / t.den == 0 ? 0 : static_cast<int>(text.size()) - 1;
    for (int k = 0; k < 120 && significant < 40 && rest != 0; ++k) {
        Int128 next = 0;
        if (__builtin_mul_overflow(rest, Int128(10), &next))  // only for denominators beyond 10^37
            return static_cast<double>(static_cast<long double>(t.num) / static_cast<long double>(t.den));
        const int digit = static_cast<int>(next / t.den);
        rest = next % t.den;
        text += static_cast<char>('0' + digit);
        if (significant > 0 || digit != 0) ++significant;
    }
    return std::strtod(text.c_str(), nullptr);
}

std::optional<Int128> stepsThrough(const ExactTime& stop, const ExactTime& step) {
    // floor((stop.num * step.den) / (stop.den * step.num)) + 1, on 256 bits
    const Wide n = product(stop.num, step.den), d = product(stop.den, step.num);
    constexpr Int128 kLimit = Int128(1) << 62;
    Wide rest{0, 0};
    Int128 quotient = 0;
    for (int bit = 255; bit >= 0; --bit) {
        rest = twice(rest);
        rest.low |= (bit >= 128 ? n.high >> (bit - 128) : n.low >> bit) & 1;
        quotient *= 2;
        if (!less(rest, d)) {
            rest = minus(rest, d);
            ++quotient;
        }
        if (quotient >= kLimit) return std::nullopt;
    }
    // the next step too when it is the stop time to 12 digits (a stop time
    // read as a decimal just below it)
    Int128 next = 0;
    if (stop.num > 0 && !__builtin_mul_overflow(quotient + 1, step.num, &next) &&
        readTime(toDouble(reduced(next, step.den))) == stop)
        ++quotient;
    return quotient + 1;
}

}  // namespace sim::detail

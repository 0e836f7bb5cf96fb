// Values written in another class (int8(x) ... uint64(x), single(x),
// double(x), logical(x), and a concatenation that takes the class of its
// first integer block), against an exact model computed here in 128-bit
// integers: x is read as the double nearest it; an integer class rounds that
// to nearest, halves away from zero, and saturates at its ends (NaN is 0);
// double and single round to nearest, ties to even (beyond the largest
// finite value: an infinity); a value reaches a reader of doubles (a block's
// dialog value) as the double nearest it, so int64(9223372036854775807) is
// 2^63 and uint64(18446744073709551615) is 2^64. A seeded sweep draws values
// around every boundary: the ends of each integer class (and halves beside
// them), 2^24, 2^53, 2^63, 2^64, the largest single and its half unit, the
// smallest single, and values beyond every range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "libyx/literal.h"

// Named: the test programs are built in batches of sources.
namespace classvalues {

using I128 = __int128;
using U128 = unsigned __int128;

struct Destroy {
    void operator()(yxArray_tag* a) const { yxDestroyArray(a); }
};
using Owned = std::unique_ptr<yxArray_tag, Destroy>;

// An exact value: NaN, an infinity, or (-1)^negative * m * 2^e.
struct Exact {
    enum Kind { finite, infinite, nan } kind = finite;
    bool negative = false;
    U128 m = 0;
    int e = 0;
};

int bitLength(U128 m) {
    int n = 0;
    while (m != 0) m >>= 1, ++n;
    return n;
}

Exact fromDouble(double d) {
    Exact x;
    if (std::isnan(d)) x.kind = Exact::nan;
    x.negative = std::signbit(d);
    if (std::isinf(d)) x.kind = Exact::infinite;
    if (x.kind != Exact::finite || d == 0) return x;
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(d), &exponent);  // in [0.5, 1)
    x.m = static_cast<U128>(std::ldexp(fraction, 53));             // exact: 53 bits
    x.e = exponent - 53;
    return x;
}

Exact fromInteger(I128 n) {
    Exact x;
    x.negative = n < 0;
    x.m = static_cast<U128>(n < 0 ? -n : n);
    return x;
}

// The integer of a finite x with |x| < 2^100.
I128 asInteger(const Exact& x) {
    const U128 m = x.e >= 0 ? x.m << x.e : x.m >> -x.e;
    return x.negative ? -static_cast<I128>(m) : static_cast<I128>(m);
}

// x rounded to `precision` bits, to a multiple of 2^minExponent at least
// (subnormals), ties to even; from 2^maxExponent on an infinity.
double nearest(const Exact& x, int precision, int minExponent, int maxExponent) {
    const double sign = x.negative ? -1.0 : 1.0;
    if (x.kind == Exact::nan) return std::numeric_limits<double>::quiet_NaN();
    if (x.kind == Exact::infinite) return sign * INFINITY;
    if (x.m == 0) return sign * 0.0;
    const int top = bitLength(x.m) + x.e;  // x < 2^top
    const int quantum = std::max(top - precision, minExponent);
    const int shift = quantum - x.e;
    U128 q = x.m;
    if (shift > 120) {
        q = 0;  // far below half a quantum
    } else if (shift > 0) {
        q = x.m >> shift;
        const U128 rest = x.m - (q << shift), half = static_cast<U128>(1) << (shift - 1);
        if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    }
    const int exponent = shift > 0 ? quantum : x.e;
    if (q != 0 && bitLength(q) + exponent > maxExponent) return sign * INFINITY;
    return sign * std::ldexp(static_cast<double>(static_cast<std::uint64_t>(q)), exponent);
}

double nearestDouble(const Exact& x) { return nearest(x, 53, -1074, 1024); }
double nearestSingle(const Exact& x) { return nearest(x, 24, -149, 128); }

struct IntegerClass {
    const char* name;
    I128 lo, hi;
};
const IntegerClass kIntegerClasses[] = {
    {"int8", -128, 127},
    {"uint8", 0, 255},
    {"int16", -32768, 32767},
    {"uint16", 0, 65535},
    {"int32", -2147483648LL, 2147483647},
    {"uint32", 0, 4294967295LL},
    {"int64", -(static_cast<I128>(1) << 63), (static_cast<I128>(1) << 63) - 1},
    {"uint64", 0, (static_cast<I128>(1) << 64) - 1},
};

const IntegerClass* integerClass(const std::string& name) {
    for (const IntegerClass& c : kIntegerClasses)
        if (name == c.name) return &c;
    return nullptr;
}

// x rounded to an integer, halves away from zero, saturated to the class.
Exact toInteger(const IntegerClass& c, const Exact& x) {
    if (x.kind == Exact::nan) return fromInteger(0);
    if (x.kind == Exact::infinite || (x.m != 0 && bitLength(x.m) + x.e > 70))
        return fromInteger(x.negative ? c.lo : c.hi);
    U128 m = x.m;
    if (x.e > 0) {
        m <<= x.e;
    } else if (x.e < 0) {
        const int shift = -x.e;
        m = shift > 120 ? 0 : x.m >> shift;
        const U128 rest = shift > 120 ? x.m : x.m - (m << shift);
        if (shift <= 120 && rest >= (static_cast<U128>(1) << (shift - 1))) ++m;
    }
    const I128 n = x.negative ? -static_cast<I128>(m) : static_cast<I128>(m);
    return fromInteger(n < c.lo ? c.lo : (n > c.hi ? c.hi : n));
}

// x as a value of class cls, as the model says; ok false where the class
// cannot take it (logical NaN).
Exact inClass(const std::string& cls, const Exact& x, bool& ok) {
    if (const IntegerClass* c = integerClass(cls)) return toInteger(*c, x);
    if (cls == "double") return fromDouble(nearestDouble(x));
    if (cls == "single") return fromDouble(nearestSingle(x));
    // logical
    if (x.kind == Exact::nan) ok = false;
    return fromInteger(x.kind != Exact::finite || x.m != 0 ? 1 : 0);
}

std::string decimal(I128 n) {
    if (n == 0) return "0";
    const bool negative = n < 0;
    U128 m = negative ? static_cast<U128>(-n) : static_cast<U128>(n);
    std::string s;
    while (m != 0) s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(m % 10))), m /= 10;
    return negative ? "-" + s : s;
}

std::string describe(const Exact& x) {
    if (x.kind == Exact::nan) return "NaN";
    if (x.kind == Exact::infinite) return x.negative ? "-Inf" : "Inf";
    if (x.e >= 0 && bitLength(x.m) + x.e < 120) return decimal(asInteger(x));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", nearestDouble(x));
    return buf;
}

bool sameDouble(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

// The element as the array stores it, exactly.
Exact stored(const yxArray_tag* a, const void* data) {
    switch (yxGetClassId(a)) {
        case yxDOUBLE_CLASS: return fromDouble(*static_cast<const double*>(data));
        case yxSINGLE_CLASS: return fromDouble(*static_cast<const float*>(data));
        case yxINT8_CLASS: return fromInteger(*static_cast<const std::int8_t*>(data));
        case yxUINT8_CLASS:
        case yxLOGICAL_CLASS: return fromInteger(*static_cast<const std::uint8_t*>(data));
        case yxINT16_CLASS: return fromInteger(*static_cast<const std::int16_t*>(data));
        case yxUINT16_CLASS: return fromInteger(*static_cast<const std::uint16_t*>(data));
        case yxINT32_CLASS: return fromInteger(*static_cast<const std::int32_t*>(data));
        case yxUINT32_CLASS: return fromInteger(*static_cast<const std::uint32_t*>(data));
        case yxINT64_CLASS: return fromInteger(*static_cast<const std::int64_t*>(data));
        case yxUINT64_CLASS: return fromInteger(*static_cast<const std::uint64_t*>(data));
        default: return fromDouble(std::numeric_limits<double>::quiet_NaN());
    }
}

// x with m odd (or 0 and e 0): one form for each value.
Exact normalized(Exact x) {
    if (x.m == 0) x.e = 0;
    while (x.m != 0 && (x.m & 1) == 0) x.m >>= 1, ++x.e;
    return x;
}

bool sameExact(const Exact& a, const Exact& b) {
    const Exact x = normalized(a), y = normalized(b);
    if (x.kind != y.kind) return false;
    if (x.kind == Exact::nan) return true;
    return x.negative == y.negative && (x.kind == Exact::infinite || (x.m == y.m && x.e == y.e));
}

// A number's text and its value read as a double.
struct Number {
    std::string text;
    Exact value;
};
Number number(const std::string& text) { return {text, fromDouble(std::strtod(text.c_str(), nullptr))}; }
Number number(double d) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", d);
    return number(std::string(buf));
}

// Values around every boundary, drawn from the seed.
std::vector<Number> drawNumbers(std::mt19937_64& rng, std::size_t count) {
    const I128 two = 2;
    std::vector<I128> integerPoints = {0, 1LL << 24, 1LL << 53, (static_cast<I128>(1) << 63),
                                       (static_cast<I128>(1) << 64), static_cast<I128>(1) << 65};
    for (const IntegerClass& c : kIntegerClasses) {
        integerPoints.push_back(c.lo);
        integerPoints.push_back(c.hi);
    }
    const double floatMax = std::numeric_limits<float>::max();
    const double floatOverflow = floatMax + std::ldexp(1.0, 103);  // half a unit beyond: a tie, to infinity
    const std::vector<double> doublePoints = {floatMax, floatOverflow, std::ldexp(1.0, -149), std::ldexp(1.0, -150),
                                              std::numeric_limits<float>::min(), 0.5, 1e19, 1e30};
    std::uniform_int_distribution<int> pick(0, 9);
    std::uniform_int_distribution<long long> offset(-3000, 3000);
    std::uniform_int_distribution<int> steps(-40, 40);
    std::vector<Number> out;
    while (out.size() < count) {
        const int kind = pick(rng);
        const bool negative = (rng() & 1) != 0;
        if (kind <= 4) {  // an integer near a boundary, as digits
            I128 n = integerPoints[rng() % integerPoints.size()] + offset(rng);
            if (negative) n = -n;
            out.push_back(number(decimal(n)));
        } else if (kind == 5) {  // a half beside a small class's end
            const I128 n = integerPoints[rng() % integerPoints.size()] + offset(rng) % 4;
            if (n > (two << 40) || n < -(two << 40)) continue;
            out.push_back(number(decimal(negative ? -n : n) + ".5"));
        } else if (kind == 6) {  // a double steps away from a single boundary
            double d = doublePoints[rng() % doublePoints.size()];
            for (int s = steps(rng); s != 0; s += s > 0 ? -1 : 1) d = std::nextafter(d, s > 0 ? INFINITY : 0.0);
            out.push_back(number(negative ? -d : d));
        } else if (kind == 7) {  // a large integer in exponent form
            const I128 n = integerPoints[rng() % integerPoints.size()] + offset(rng);
            const std::string digits = decimal(n < 0 ? -n : n);
            if (digits.size() < 2) continue;
            out.push_back(number(std::string(negative ? "-" : "") + digits[0] + "." + digits.substr(1) + "e" +
                                 std::to_string(digits.size() - 1)));
        } else if (kind == 8) {
            static const char* const beyond[] = {"Inf", "-Inf", "NaN", "1e400", "-1e400", "1e-400", "-0"};
            out.push_back(number(beyond[rng() % 7]));
        } else {  // anything between
            std::uniform_real_distribution<double> any(-20.0, 20.0);
            out.push_back(number(std::pow(2.0, any(rng) * 3.3) * (negative ? -1 : 1)));
        }
    }
    return out;
}

const char* const kClasses[] = {"int8",   "uint8",  "int16",  "uint16", "int32",   "uint32",
                                "int64",  "uint64", "single", "double", "logical"};

// Parses the literal and checks its one element (real or complex) against
// the model's values: the stored element exactly, and the element as a
// reader of doubles gets it (the double nearest it).
void expectElement(const std::string& literal, const std::string& cls, const Exact& re, const Exact* im) {
    SCOPED_TRACE(literal);
    Owned a(yx::parseLiteral(literal));
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(yxGetNumberOfElements(a.get()), 1u);
    ASSERT_EQ(yxIsComplex(a.get()), im != nullptr);
    const Exact gotRe = stored(a.get(), yxGetData(a.get()));
    EXPECT_TRUE(sameExact(gotRe, re)) << "stored " << describe(gotRe) << ", model " << describe(re);
    EXPECT_TRUE(sameDouble(yxGetRealElementAsDouble(a.get(), 0), nearestDouble(re)))
        << "read as " << yxGetRealElementAsDouble(a.get(), 0) << ", model " << describe(re);
    if (im == nullptr) return;
    const Exact gotIm = stored(a.get(), yxGetImagData(a.get()));
    EXPECT_TRUE(sameExact(gotIm, *im)) << "stored imaginary " << describe(gotIm) << ", model " << describe(*im);
    EXPECT_TRUE(sameDouble(yxGetImagElementAsDouble(a.get(), 0), nearestDouble(*im)));
}

TEST(ClassValues, EveryClassConvertsAsTheModelAroundEveryBoundary) {
    std::mt19937_64 rng(143);
    const std::vector<Number> numbers = drawNumbers(rng, 1500);
    int checked = 0;
    for (const Number& x : numbers) {
        for (const std::string cls : kClasses) {
            bool ok = true;
            const Exact v = inClass(cls, x.value, ok);
            if (!ok) continue;
            expectElement(cls + "(" + x.text + ")", cls, v, nullptr);
            ++checked;
        }
    }
    EXPECT_GT(checked, 12000);
}

// A class of a class: int64(x) made uint64, single, double, int32 ..., and
// complex values, whose two parts convert alike.
TEST(ClassValues, AClassOfAClassConvertsTheExactValue) {
    std::mt19937_64 rng(1430);
    const std::vector<Number> numbers = drawNumbers(rng, 2000);
    const char* const numeric[] = {"int8", "uint8", "int32", "uint32", "int64", "uint64", "single", "double"};
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        const Number& x = numbers[k];
        const std::string inner = numeric[rng() % 8], outer = numeric[rng() % 8];
        bool ok = true;
        const Exact v = inClass(outer, inClass(inner, x.value, ok), ok);
        expectElement(outer + "(" + inner + "(" + x.text + "))", outer, v, nullptr);
        // complex: this number and the next as the two parts
        const Number& y = numbers[(k + 1) % numbers.size()];
        if (x.text.find_first_of("IN") != std::string::npos || y.text.find_first_of("IN") != std::string::npos)
            continue;  // Inf and NaN have no "a+bi" form with a sign inside
        const std::string sign = y.text[0] == '-' ? "" : "+";
        const Exact vr = inClass(outer, x.value, ok), vi = inClass(outer, y.value, ok);
        expectElement(outer + "(" + x.text + sign + y.text + "i)", outer, vr, &vi);
    }
}

// A concatenation takes the class of its first integer block: the other
// blocks convert to it as the constructor does.
TEST(ClassValues, AConcatenationConvertsEveryBlockToItsClass) {
    std::mt19937_64 rng(14300);
    const std::vector<Number> numbers = drawNumbers(rng, 2000);
    for (std::size_t k = 0; k + 1 < numbers.size(); k += 2) {
        const Number &x = numbers[k], &y = numbers[k + 1];
        const std::string first = kClasses[rng() % 8], second = kClasses[rng() % 11];
        bool ok = true;
        const Exact vx = inClass(first, x.value, ok);
        const Exact vy = inClass(first, inClass(second, y.value, ok), ok);
        if (!ok) continue;
        const std::string literal = "[" + first + "(" + x.text + ") " + second + "(" + y.text + ")]";
        SCOPED_TRACE(literal);
        Owned a(yx::parseLiteral(literal));
        ASSERT_EQ(yxGetNumberOfElements(a.get()), 2u);
        const auto* bytes = static_cast<const unsigned char*>(yxGetData(a.get()));
        const Exact gx = stored(a.get(), bytes), gy = stored(a.get(), bytes + yxGetElementSize(a.get()));
        EXPECT_TRUE(sameExact(gx, vx)) << describe(gx) << " against " << describe(vx);
        EXPECT_TRUE(sameExact(gy, vy)) << describe(gy) << " against " << describe(vy);
        EXPECT_TRUE(sameDouble(yxGetRealElementAsDouble(a.get(), 1), nearestDouble(vy)));
    }
}

// The ends of the 64-bit classes, worked by hand.
TEST(ClassValues, TheEndsOfTheSixtyFourBitClasses) {
    struct Row {
        const char* literal;
        const char* storedAs;  // the integer the array holds
        double readAs;         // the double a block gets
    };
    const Row rows[] = {
        {"int64(9223372036854775807)", "9223372036854775807", 9223372036854775808.0},
        {"int64(9223372036854775295)", "9223372036854774784", 9223372036854774784.0},  // the double below 2^63
        {"int64(9223372036854775296)", "9223372036854775807", 9223372036854775808.0},  // a tie: read as 2^63
        {"int64(1e19)", "9223372036854775807", 9223372036854775808.0},
        {"int64(-9223372036854775809)", "-9223372036854775808", -9223372036854775808.0},
        {"int64(-Inf)", "-9223372036854775808", -9223372036854775808.0},
        {"uint64(18446744073709551615)", "18446744073709551615", 18446744073709551616.0},
        {"uint64(Inf)", "18446744073709551615", 18446744073709551616.0},
        {"uint64(18446744073709549568)", "18446744073709549568", 18446744073709549568.0},
        {"uint64(int64(9223372036854775807))", "9223372036854775807", 9223372036854775808.0},
        {"int64(uint64(1e20))", "9223372036854775807", 9223372036854775808.0},
        {"[uint64(0) int64(9223372036854775807)]", "9223372036854775807", 9223372036854775808.0},
        {"int64(9007199254740993)", "9007199254740992", 9007199254740992.0},  // read as a double first
        {"int64(-2.5)", "-3", -3.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.literal);
        Owned a(yx::parseLiteral(row.literal));
        const std::size_t last = yxGetNumberOfElements(a.get()) - 1;
        const auto* bytes = static_cast<const unsigned char*>(yxGetData(a.get())) + last * 8;
        const std::string storedAs = yxGetClassId(a.get()) == yxINT64_CLASS
                                         ? std::to_string(*reinterpret_cast<const std::int64_t*>(bytes))
                                         : std::to_string(*reinterpret_cast<const std::uint64_t*>(bytes));
        EXPECT_EQ(storedAs, row.storedAs);
        EXPECT_EQ(yxGetRealElementAsDouble(a.get(), last), row.readAs);
    }
}

}  // namespace classvalues

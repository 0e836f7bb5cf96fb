// The one reading of a number's text: which texts are numbers, the double
// each reads as (overflow to Inf, underflow to 0, halves to even), and how
// a complex number splits into the texts of its parts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "libyx/number_read.h"

namespace {

// Checks the two functions that read a number's text. readNumber must take the whole text or
// refuse it, so a blank at either end is enough to fail, and it yields the nearest double.
// scanNumber takes the longest number at the start of a text and reports how far it got, leaving
// the rest to its caller; it splits a complex number into texts without converting them.
TEST(NumberRead, TheDoubleOfEachText) {
    const double inf = HUGE_VAL;
    const struct {
        const char* text;
        bool number;
        double value;
    } rows[] = {
        {"7", true, 7},
        {"+5", true, 5},
        {"-3.5e2", true, -350},
        {".5", true, 0.5},
        {"5.", true, 5},
        {"1.e5", true, 100000},
        {"-.25E1", true, -2.5},
        {"007", true, 7},
        {"1e400", true, inf},
        {"-1e400", true, -inf},
        {"1e+309", true, inf},
        {"1e-400", true, 0},
        {"-1e-400", true, -0.0},
        {"2.4703282292062327e-324", true, 0},  // just below half the smallest subnormal
        {"2.4703282292062328e-324", true, 4.9406564584124654e-324},
        {"1.7976931348623157e308", true, 1.7976931348623157e308},
        {"1.7976931348623158e308", true, 1.7976931348623157e308},
        {"1.797693134862315808e308", true, inf},  // the largest plus half its step: to even, Inf
        {"9007199254740993", true, 9007199254740992.0},  // halves to even
        {"9007199254740995", true, 9007199254740996.0},
        {"0e999999999999999999999", true, 0},
        {"1e-999999999999999999999", true, 0},
        {"1e999999999999999999999", true, inf},
        {"Inf", true, inf},
        {"+inf", true, inf},
        {"-INFINITY", true, -inf},
        {"", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {".", false, 0},
        {"e5", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {"1.2.3", false, 0},
        {"0x10", false, 0},
        {"1,5", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"++1", false, 0},
        {"Infinit", false, 0},
        {"information", false, 0},
        {"nan(", false, 0},
        {"nan(1 )", false, 0},
        {"1i", false, 0},
    };
    for (const auto& r : rows) {
        // No row expects this value, so a call that reports success without storing a result is
        // caught.
        double v = -12345;
        EXPECT_EQ(yx::readNumber(r.text, v), r.number) << r.text;
        if (!r.number) continue;
        EXPECT_EQ(v, r.value) << r.text;
        // Tells -0 from 0, which compare equal: -1e-400 underflows but must keep its sign.
        EXPECT_EQ(std::signbit(v), std::signbit(r.value)) << r.text;
    }
    for (const char* text : {"NaN", "nan", "NAN", "+nan", "nan(7)", "nan(x_Y)", "nan()"}) {
        double v = 0;
        EXPECT_TRUE(yx::readNumber(text, v) && std::isnan(v) && !std::signbit(v)) << text;
    }
    double v = 0;
    EXPECT_TRUE(yx::readNumber("-NaN", v) && std::isnan(v) && std::signbit(v));
    // As a whole number, 1024 nines lie far above the largest double, about 1.8e308, and give Inf;
    // behind "0." they lie so close to 1 that they round to it.
    const std::string longest(1024, '9');
    EXPECT_TRUE(yx::readNumber(longest, v) && std::isinf(v));
    EXPECT_TRUE(yx::readNumber("0." + longest, v) && v == 1.0);
}

TEST(NumberRead, AComplexNumberSplitsIntoItsParts) {
    // length counts the characters taken, including the sign between the parts and the unit: 1+2i
    // gives 4. The imaginary text keeps its sign but not the unit, and a lone 3i has an empty real
    // text. If the second number lacks a proper unit, the scan falls back to the first, so 1+2i3
    // gives length 1. A length of 0 means no number starts here.
    const struct {
        const char* text;
        std::size_t length;
        bool complex;
        const char *re, *im;
    } rows[] = {
        {"7", 1, false, "7", ""},
        {"1+2i", 4, true, "1", "+2"},
        {"1-2j", 4, true, "1", "-2"},
        {"3i", 2, true, "", "3"},
        {"-Infj", 5, true, "", "-Inf"},
        {"9007199254740993-9.223372036854775808e+18i", 42, true, "9007199254740993", "-9.223372036854775808e+18"},
        {"1e+5i", 5, true, "", "1e+5"},
        {"Inf+Infinityi", 13, true, "Inf", "+Infinity"},
        {"NaN+NaNi", 8, true, "NaN", "+NaN"},
        {"1+2", 1, false, "1", ""},       // no unit: the first number alone
        {"1+2i3", 1, false, "1", ""},     // a unit that a digit follows is none
        {"3in", 1, false, "3", ""},
        {"Infinit", 3, false, "Inf", ""},
        {"1 +2i", 1, false, "1", ""},
        {"x", 0, false, "", ""},
        {"i", 0, false, "", ""},
    };
    for (const auto& r : rows) {
        const yx::NumberScan s = yx::scanNumber(r.text);
        EXPECT_EQ(s.length, r.length) << r.text;
        EXPECT_EQ(s.complex, r.complex) << r.text;
        EXPECT_EQ(std::string(s.re), r.re) << r.text;
        EXPECT_EQ(std::string(s.im), r.im) << r.text;
    }
}

}  // namespace

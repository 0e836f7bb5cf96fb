// Array literals: what each form gives (class, shape, values) and what is
// refused with a message.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "libyx/literal.h"
#include "libyx/nesting.h"
#include "libyx/shown_text.h"

namespace {
// Checks what parseLiteral makes of a text: the class, shape and values of the array, or the
// message of the std::invalid_argument it throws. Tables of literals are parsed into owned arrays
// and read back element by element in column order. Refusals are checked by catching the exception
// and comparing its message, including the position counted from 1. A further group covers the
// overload that also returns the numbers as they were written, and random texts run both overloads
// against each other.
struct Destroy {
    void operator()(yxArray_tag* a) const { yxDestroyArray(a); }
};
using Owned = std::unique_ptr<yxArray_tag, Destroy>;

// Ownership is taken at once, so a failing check later in a test still frees the array. An
// exception from the parser passes through to the caller.
Owned parse(const std::string& s) { return Owned(yx::parseLiteral(s)); }

// Elements come out column by column, so [1 0 1; 0 1 1] gives 1 0 0 1 1 1; expected values in the
// tables must be written in that order. A sparse array yields its zeros too.
std::vector<double> re(const yxArray_tag* a) {
    std::vector<double> v;
    for (std::size_t i = 0; i < yxGetNumberOfElements(a); ++i) v.push_back(yxGetRealElementAsDouble(a, i));
    return v;
}
// Same order as re, so entry i of both lists belongs to one element.
std::vector<double> im(const yxArray_tag* a) {
    std::vector<double> v;
    for (std::size_t i = 0; i < yxGetNumberOfElements(a); ++i) v.push_back(yxGetImagElementAsDouble(a, i));
    return v;
}

// One literal with the array it must give; m is the number of rows and n the number of columns.
struct Case {
    const char* text;
    int cls;
    std::size_t m, n;
    std::vector<double> re;
    std::vector<double> im;  // empty: real
};

TEST(LiteralParse, Forms) {
    const double inf = INFINITY;
    // Blanks decide where an element ends: [1 -2] is two elements, and [1 +2i] is 1 and 2i where
    // [1+2i 3] starts with one complex number. Integer classes round halves away from zero and
    // clamp to their range, so int8 turns 200, -200, 2.5, -2.5 and NaN into 127, -128, 3, -3 and
    // 0. An integer class also wins over double when mixed: [int16(1) 2.7] is int16 with 1 and 3.
    const Case cases[] = {
        {"7", yxDOUBLE_CLASS, 1, 1, {7}, {}},
        {"  -3.5e2 ", yxDOUBLE_CLASS, 1, 1, {-350}, {}},
        {".5", yxDOUBLE_CLASS, 1, 1, {0.5}, {}},
        {"1E-3", yxDOUBLE_CLASS, 1, 1, {0.001}, {}},
        {"[171 133]", yxDOUBLE_CLASS, 1, 2, {171, 133}, {}},
        {"[1 0 1; 0 1 1]", yxDOUBLE_CLASS, 2, 3, {1, 0, 0, 1, 1, 1}, {}},
        {"[1, 2,3]", yxDOUBLE_CLASS, 1, 3, {1, 2, 3}, {}},
        {"[1 -2]", yxDOUBLE_CLASS, 1, 2, {1, -2}, {}},
        {"[1;2\n3]", yxDOUBLE_CLASS, 3, 1, {1, 2, 3}, {}},
        {"[\n 1 2\n 3 4\n]", yxDOUBLE_CLASS, 2, 2, {1, 3, 2, 4}, {}},
        {"[1 2;]", yxDOUBLE_CLASS, 1, 2, {1, 2}, {}},
        {"[Inf -Inf]", yxDOUBLE_CLASS, 1, 2, {inf, -inf}, {}},
        {"[]", yxDOUBLE_CLASS, 0, 0, {}, {}},
        {"[ ; ]", yxDOUBLE_CLASS, 0, 0, {}, {}},
        {"1+2i", yxDOUBLE_CLASS, 1, 1, {1}, {2}},
        {"3i", yxDOUBLE_CLASS, 1, 1, {0}, {3}},
        {"-2j", yxDOUBLE_CLASS, 1, 1, {0}, {-2}},
        {"[1+2i 3]", yxDOUBLE_CLASS, 1, 2, {1, 3}, {2, 0}},
        {"[1 +2i]", yxDOUBLE_CLASS, 1, 2, {1, 0}, {0, 2}},
        {"1-Infi", yxDOUBLE_CLASS, 1, 1, {1}, {-inf}},
        {"'abc'", yxCHAR_CLASS, 1, 3, {97, 98, 99}, {}},
        {"\"a'b\"", yxCHAR_CLASS, 1, 3, {97, 39, 98}, {}},
        {"'it''s'", yxCHAR_CLASS, 1, 4, {105, 116, 39, 115}, {}},
        {"''", yxCHAR_CLASS, 0, 0, {}, {}},
        {"['ab' 'cd'; 'efgh']", yxCHAR_CLASS, 2, 4, {97, 101, 98, 102, 99, 103, 100, 104}, {}},
        {"true", yxLOGICAL_CLASS, 1, 1, {1}, {}},
        {"[true false]", yxLOGICAL_CLASS, 1, 2, {1, 0}, {}},
        {"[true 2]", yxDOUBLE_CLASS, 1, 2, {1, 2}, {}},
        {"int32([1 2])", yxINT32_CLASS, 1, 2, {1, 2}, {}},
        {"int8([200 -200 2.5 -2.5 NaN])", yxINT8_CLASS, 1, 5, {127, -128, 3, -3, 0}, {}},
        {"uint16(-1)", yxUINT16_CLASS, 1, 1, {0}, {}},
        {"uint32(4294967296)", yxUINT32_CLASS, 1, 1, {4294967295.0}, {}},
        {"single(0.1)", yxSINGLE_CLASS, 1, 1, {double(0.1f)}, {}},
        {"logical([2 0 -1])", yxLOGICAL_CLASS, 1, 3, {1, 0, 1}, {}},
        {"double('A')", yxDOUBLE_CLASS, 1, 1, {65}, {}},
        {"char([72 105])", yxCHAR_CLASS, 1, 2, {72, 105}, {}},
        {"[int16(1) 2.7]", yxINT16_CLASS, 1, 2, {1, 3}, {}},
        {"[[1 2] 3; [4; 5] [6 7; 8 9]]", yxDOUBLE_CLASS, 3, 3, {1, 4, 5, 2, 6, 8, 3, 7, 9}, {}},
        {"[[] 1 []]", yxDOUBLE_CLASS, 1, 1, {1}, {}},
        {"int32 ( [1 2] )", yxINT32_CLASS, 1, 2, {1, 2}, {}},
        // numbers as every route reads them (libyx/number_read.h)
        {"[+5 5. -.5 1e400 -1e400 1e-400]", yxDOUBLE_CLASS, 1, 6, {5, 5, -0.5, inf, -inf, 0}, {}},
        {"[+Inf INF infinity -Infinity]", yxDOUBLE_CLASS, 1, 4, {inf, inf, inf, -inf}, {}},
        {"[1+Infinityi INFj]", yxDOUBLE_CLASS, 1, 2, {1, 0}, {inf, inf}},
        {"9007199254740993-9.223372036854775808e+18i", yxDOUBLE_CLASS, 1, 1, {9007199254740992.0}, {-9.223372036854775808e+18}},
    };
    for (const Case& c : cases) {
        // Names the literal in every failure below, as the checks themselves show just the values.
        SCOPED_TRACE(c.text);
        Owned a = parse(c.text);
        // Stops the test here, because the checks below read through the pointer.
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(yxGetClassId(a.get()), c.cls);
        EXPECT_EQ(yxGetM(a.get()), c.m);
        EXPECT_EQ(yxGetN(a.get()), c.n);
        EXPECT_FALSE(yxIsSparse(a.get()));
        // The comparison is exact and NaN equals nothing, so a literal that yields NaN cannot be a
        // row of this table; those are checked in the loop after it.
        EXPECT_EQ(re(a.get()), c.re);
        // An empty im list stands for a real array, so a complex row must list its zero imaginary
        // parts as well, as {2, 0} for [1+2i 3].
        EXPECT_EQ(yxIsComplex(a.get()), !c.im.empty());
        if (!c.im.empty()) {
            EXPECT_EQ(im(a.get()), c.im);
        }
    }
    for (const char* text : {"NaN", "nan", "-NaN", "NAN", "nan(7)", "[nan(x_1)]"}) {
        Owned nan = parse(text);
        EXPECT_TRUE(std::isnan(yxGetScalar(nan.get()))) << text;
    }
}

TEST(LiteralParse, Sparse) {
    Owned l = parse("sparse([true false; false true; true true])");
    EXPECT_TRUE(yxIsSparse(l.get()));
    EXPECT_TRUE(yxIsLogical(l.get()));
    EXPECT_EQ(yxGetM(l.get()), 3u);
    EXPECT_EQ(yxGetN(l.get()), 2u);
    // Column starts hold one entry more than there are columns. Column j owns the row indices from
    // jc[j] up to but not including jc[j + 1], with rows counted from 0.
    const std::uint64_t* jc = yxGetSparseColumnStarts(l.get());
    const std::uint64_t* ir = yxGetSparseRowIndices(l.get());
    EXPECT_EQ(std::vector<std::uint64_t>(jc, jc + 3), (std::vector<std::uint64_t>{0, 2, 4}));
    // Column 0 is true in rows 0 and 2, column 1 in rows 1 and 2, so the starts 0, 2, 4 split this
    // list into two pairs.
    EXPECT_EQ(std::vector<std::uint64_t>(ir, ir + 4), (std::vector<std::uint64_t>{0, 2, 1, 2}));
    Owned d = parse("sparse([0 2.5; 0 0])");
    EXPECT_TRUE(yxIsSparse(d.get()) && yxIsDouble(d.get()));
    EXPECT_EQ(re(d.get()), (std::vector<double>{0, 0, 2.5, 0}));
    Owned e = parse("sparse([])");
    EXPECT_TRUE(yxIsSparse(e.get()));
    EXPECT_EQ(yxGetNumberOfElements(e.get()), 0u);
}

TEST(LiteralParse, DeepNestingIsRefusedNotRecursedInto) {
    Owned ok = parse(std::string(60, '[') + "1" + std::string(60, ']'));
    EXPECT_EQ(yxGetScalar(ok.get()), 1.0);
    // The brackets are never closed, so the text is invalid anyway; what matters is that the
    // parser gives up at its limit and does not use one stack frame for each of 100000 levels.
    EXPECT_THROW(parse(std::string(100000, '[')), std::invalid_argument);
    std::string calls;
    for (int i = 0; i < 100; ++i) calls += "double(";
    EXPECT_THROW(parse(calls + "1" + std::string(100, ')')), std::invalid_argument);
    // Brackets and constructors count alike, yx::kMaxNesting levels at most;
    // the level too many is named at its '[' or its '('.
    const int limit = yx::kMaxNesting;
    // Gives the message of a refusal, or an empty string if the text parses. Any other kind of
    // exception escapes and fails the test.
    const auto error = [](const std::string& text) -> std::string {
        try {
            parse(text);
        } catch (const std::invalid_argument& e) {
            return e.what();
        }
        return "";
    };
    for (const std::string level : {"[", "int8(", "[double("}) {
        // Builds a literal of the given number of repeats around a 7, with closers that match.
        const auto nested = [&](int levels) {
            std::string open, close;
            for (int k = 0; k < levels; ++k) open += level;
            // Walks the openers from last to first and adds the closer of each, skipping letters:
            // "[double(" repeated twice is closed by ")])]".
            for (int k = static_cast<int>(open.size()); k-- > 0;)
                if (open[k] == '[' || open[k] == '(') close += open[k] == '[' ? ']' : ')';
            return open + "7" + close;
        };
        // A level of "[double(" is two.
        const int levels = level == "[double(" ? limit / 2 : limit;
        EXPECT_EQ(error(nested(levels)), "") << level;
        // One level more outside: the innermost level is the one too many.
        const std::string past = level == "[double(" ? "[" + nested(levels) + "]" : nested(levels + 1);
        // The position is that of the last opener, counted from 1. Each repeat ends in its opener,
        // so the total length of the openers is the answer: for "int8(" that is 5 times limit + 1.
        // The mixed form has one extra '[' in front, and halving the limit relies on it being
        // even.
        const std::size_t at = level == "[double(" ? 1 + levels * level.size() : (limit + 1) * level.size();
        EXPECT_EQ(error(past), "bad literal \"" + past + "\": " + yx::kNestedTooDeeply + " at position " + std::to_string(at))
            << level;
    }
}

// A message that quotes the literal shows a NUL character in it as \0: what
// follows the NUL is not cut off.
TEST(LiteralParse, AMessageShowsANulCharacter) {
    // The length is passed because a string built from the pointer alone would end at the NUL and
    // hold just "[1".
    const std::string text("[1\0 2]", 6);
    try {
        parse(text);
        ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
        // The NUL counts as one character for the position although it is shown as two.
        EXPECT_EQ(std::string(e.what()), "bad literal \"[1\\0 2]\": expected a blank, ',', ';' or ']' at position 3");
    }
}

// A name the parser does not know is quoted whole, as a name is written:
// letters, digits and underscores (a function's name with a digit in it,
// a name after a sign or where a number was begun).
TEST(LiteralParse, AnUnknownNameIsQuotedWhole) {
    // A sign or a number read so far is not part of the quoted name, and the position is where the
    // name starts: 2 for -abc3, 3 for 1+x9. Inf2 is one unknown name, not Inf followed by a 2.
    const struct {
        const char* text;
        const char* message;
    } rows[] = {
        {"fntobase8([8 9]);", "unknown name 'fntobase8' at position 1"},
        {"[1 x_2]", "unknown name 'x_2' at position 4"},
        {"-abc3", "unknown name 'abc3' at position 2"},
        {"Inf2", "unknown name 'Inf2' at position 1"},
        {"1+x9", "unknown name 'x9' at position 3"},
        {"_tmp1 2", "unknown name '_tmp1' at position 1"},
        {"foo", "unknown name 'foo' at position 1"},
    };
    for (const auto& row : rows) {
        try {
            parse(row.text);
            ADD_FAILURE() << "accepted: " << row.text;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), "bad literal \"" + std::string(row.text) + "\": " + row.message);
        }
    }
}

// A message that quotes the character found where another was expected
// quotes it whole (a letter beyond ASCII, a bidirectional control shown
// escaped, an emoji); only a byte that is no UTF-8 is shown as \xXX.
TEST(LiteralParse, AMessageQuotesTheWholeCharacterFound) {
    const struct {
        const char* text;
        const char* message;
    } rows[] = {
        {"[1 2 \xc3\xa4]", "expected a number, found '\xc3\xa4' at position 6"},
        {"\xc3\xa4", "expected a number, found '\xc3\xa4' at position 1"},
        {"[1 2] \xe2\x82\xac", "unexpected '\xe2\x82\xac' at position 7"},
        {"[1 \xe2\x80\xae]", "expected a number, found '\\u202e' at position 4"},
        {"[1 \xf0\x9f\x98\x80]", "expected a number, found '\xf0\x9f\x98\x80' at position 4"},
        {"-\xc3\xa9", "expected a number, found '\xc3\xa9' at position 2"},
        {"[1 \xff]", "expected a number, found '\\xff' at position 4"},
        {"[1 \xc3]", "expected a number, found '\\xc3' at position 4"},
        {"[1 \xe2\x80]", "expected a number, found '\\xe2' at position 4"},
    };
    for (const auto& row : rows) {
        try {
            parse(row.text);
            ADD_FAILURE() << "accepted: " << row.text;
        } catch (const std::invalid_argument& e) {
            // The literal is quoted in escaped form as well, so the expected text must pass
            // through shownText; the plain bytes would not match for the control character or the
            // stray bytes.
            EXPECT_EQ(std::string(e.what()), "bad literal \"" + yx::shownText(row.text) + "\": " + row.message);
        }
    }
}

// The texts parseLiteral gives for a literal that parses: one per element,
// and each reads as the element's value.
void expectTextsNameTheElements(const std::string& text, const yxArray_tag* a) {
    yx::NumberTexts texts;
    // A second parse of the same text, through the overload that fills texts, so the two overloads
    // are compared with each other.
    Owned withTexts(yx::parseLiteral(text, texts));
    const std::size_t n = yxGetNumberOfElements(a);
    // The sizes must hold before the loops below use one index for texts and values.
    ASSERT_EQ(texts.re.size(), n) << text;
    // A real array has no imaginary texts at all, not a list of empty ones.
    ASSERT_EQ(texts.im.size(), yxIsComplex(a) ? n : 0) << text;
    const std::vector<double> values[] = {re(a), im(a)};
    for (int part = 0; part < 2; ++part)
        for (std::size_t i = 0; i < (part ? texts.im : texts.re).size(); ++i) {
            const std::string& t = (part ? texts.im : texts.re)[i];
            // An empty text marks a part for which no number was written, such as the real part of
            // 3i, so there is nothing to compare.
            if (t.empty()) continue;
            // A leading '+' is dropped, which leaves the value the same. The temporary array lives
            // until the end of this statement, long enough for its scalar to be read.
            const double v = yxGetScalar(parse(t[0] == '+' ? t.substr(1) : t).get());
            EXPECT_TRUE(v == values[part][i] || (std::isnan(v) && std::isnan(values[part][i]))) << text << ": " << t;
        }
}

// Random text from the literal alphabet either parses or is refused with
// std::invalid_argument; nothing else (the sanitizers watch memory).
TEST(LiteralParse, RandomTextNeverBreaksTheParser) {
    const std::string alphabet = "[]();,' \"\n0123456789.eE+-ijInfNaNtruefalseint32sparselogicalchar";
    const char* seeds[] = {"[1 0 1; 0 1 1]", "int32([1 -2.5e3])", "sparse(logical([1 0; 0 1]))", "['ab' \"c\"]",
                           "[1+2i, -Infi; NaN 3]", "[[1 2] 3; [4 5 6]]", "char([72 105])"};
    // The fixed seed repeats the same texts on each run, so a failure can be reproduced.
    std::mt19937 rng(5);
    for (int trial = 0; trial < 4000; ++trial) {
        std::string text;
        if (trial % 2 == 0) {
            const std::size_t length = rng() % 24;
            for (std::size_t i = 0; i < length; ++i) text.push_back(alphabet[rng() % alphabet.size()]);
        } else {
            // A valid literal with a few characters deleted, inserted or replaced.
            text = seeds[rng() % std::size(seeds)];
            // Makes one to three edits, and stops early once the text is empty because the
            // remainder by its size would then divide by zero.
            for (int edits = 1 + static_cast<int>(rng() % 3); edits > 0 && !text.empty(); --edits) {
                const std::size_t at = rng() % text.size();
                const char c = alphabet[rng() % alphabet.size()];
                switch (rng() % 3) {
                    case 0: text.erase(at, 1); break;
                    case 1: text.insert(at, 1, c); break;
                    default: text[at] = c; break;
                }
            }
        }
        try {
            // Reaching the next line means the text was accepted, and then the array and its
            // number texts must agree. Exceptions other than std::invalid_argument are not caught
            // and fail the test.
            Owned a = parse(text);
            EXPECT_NE(a, nullptr);
            expectTextsNameTheElements(text, a.get());
        } catch (const std::invalid_argument&) {
        }
    }
}

// The numbers as written, element by element (column by column): a text
// is what the element's value was read from; constructors other than
// double() leave none.
TEST(LiteralParse, NumberTextsFollowTheElements) {
    // Column order applies to the texts too: [1-2i, 3i; 5e0 -Inf] is visited as 1-2i, 5e0, 3i,
    // -Inf. Where one part of an element was not written its text is empty, which gives "1",
    // "5e0", "", "-Inf" and "-2", "", "3", "". The digits are kept even where the double rounds,
    // as for 9007199254740993.
    const struct {
        const char* text;
        std::vector<std::string> re, im;
    } rows[] = {
        {"[1 2; 3 4]", {"1", "3", "2", "4"}, {}},
        {"[[1 2]; [3e0 4.50]]", {"1", "3e0", "2", "4.50"}, {}},
        {"[1-2i, 3i; 5e0 -Inf]", {"1", "5e0", "", "-Inf"}, {"-2", "", "3", ""}},
        {"[9007199254740993 double(9007199254740995)]", {"9007199254740993", "9007199254740995"}, {}},
        {"[int64(9007199254740993) 2]", {"", ""}, {}},  // int64's values, not the numbers written
        {"single([1.1 2])", {"", ""}, {}},
        {"sparse([1 0 2])", {"", "", ""}, {}},
        {"[true 2]", {"", "2"}, {}},
        {"'ab'", {"", ""}, {}},
        {"[]", {}, {}},
    };
    for (const auto& r : rows) {
        yx::NumberTexts texts;
        Owned a(yx::parseLiteral(r.text, texts));
        EXPECT_EQ(texts.re, r.re) << r.text;
        EXPECT_EQ(texts.im, r.im) << r.text;
    }
}

TEST(LiteralParse, RefusedWithAMessage) {
    // Among these, [1 2; 3] has rows of unequal width and [[1;2] 3] has neighbours of unequal
    // height. [1 - 2] fails because a sign must touch its number, and sums such as 1+2 are not
    // evaluated.
    const char* bad[] = {
        "",          "[1 2",        "[1 2]]",       "1 2",           "[1 - 2]",      "1+2",
        "'abc",      "[1 2; 3]",    "[[1;2] 3]",    "foo(1)",        "int32(1",      "Info",
        "[1,,2]",    "[,1]",        "1.2.3",        "3in",           "logical(NaN)", "logical(1i)",
        "sparse(1i)", "sparse(int8(1))", "[sparse(1) 2]", "char(-1)",  "char(1.5)",    "1e",
        "[1 2]'",    "-",           ".",            "i",            "Infinit",      "nan(",
        "[1+2 3]",   "0x10",        "1+x",
    };
    for (const char* text : bad) {
        try {
            Owned a = parse(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::invalid_argument& e) {
            // Just the presence of a position is required, so the wording of these messages can
            // change without breaking the test.
            EXPECT_NE(std::string(e.what()).find("position"), std::string::npos) << e.what();
        }
    }
}
}  // namespace

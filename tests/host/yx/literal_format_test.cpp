// Printing arrays: the exact text of each form, and literals that read back
// to the same array.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

#include "libyx/exact_number_text.h"
#include "libyx/literal.h"
#include "libyx/number_text.h"

namespace {
// Checks the text that arrays and numbers print as, and that the text reads back. Most array cases
// go from a literal through parseLiteral into an owned array and from there through formatArray,
// so a failure can come from either side. The struct case builds its array by hand, and the later
// tests call numberText, complexText and exactNumberText directly. Expected texts are compared
// whole, down to blanks and the final newline.
struct Destroy {
    void operator()(yxArray_tag* a) const { yxDestroyArray(a); }
};
using Owned = std::unique_ptr<yxArray_tag, Destroy>;

// The array is freed on return, after formatArray has built the string. A literal that is refused
// throws from here and fails the calling test.
std::string show(const std::string& literal, const std::string& name = "x") {
    Owned a(yx::parseLiteral(literal));
    return yx::formatArray(a.get(), name);
}

TEST(LiteralFormat, Forms) {
    EXPECT_EQ(show("5"), "x = 5\n");
    EXPECT_EQ(show("0.1"), "x = 0.1\n");
    EXPECT_EQ(show("-Inf"), "x = -Inf\n");
    EXPECT_EQ(show("1-2i"), "x = 1-2i\n");
    EXPECT_EQ(show("int32(7)"), "x = 7 (int32)\n");
    EXPECT_EQ(show("true"), "x = 1 (logical)\n");
    EXPECT_EQ(show("'it''s'"), "x = 'it''s'\n");
    EXPECT_EQ(show("[]"), "x = [] (0x0 double)\n");
    // One width serves the whole matrix: 100 needs three characters, so 11 and 0 in the second
    // column are padded to three as well, after a four-blank indent and two blanks between
    // columns.
    EXPECT_EQ(show("[10 11; 100 0]"), "x = 2x2 double\n     10   11\n    100    0\n");
    EXPECT_EQ(show("uint16([1; 2])"), "x = 2x1 uint16\n    1\n    2\n");
    // A complex matrix writes both parts of each element, so the real 3 appears as 3+0i.
    EXPECT_EQ(show("[1+2i 3]"), "x = 1x2 complex double\n    1+2i  3+0i\n");
    EXPECT_EQ(show("['ab'; 'cd']"), "x = 2x2 char\n    'ab'\n    'cd'\n");
    // Stored entries are listed with row and column counted from 1; the two false elements get no
    // line.
    EXPECT_EQ(show("sparse([true false; false true])", "H"),
              "H = 2x2 sparse logical, 2 nonzeros\n    (1,1)  1\n    (2,2)  1\n");
}

TEST(LiteralFormat, StructsWithTheirFields) {
    const char* names[] = {"n", "m", "s"};
    // Field numbers follow the order of names: 0 is n, 1 is m, 2 is s. Only this outer struct is
    // held for destruction; the values put into it are not freed here.
    Owned s(yxCreateStructMatrix_700(1, 1, 3, names));
    yxSetFieldByNumber_700(s.get(), 0, 0, yxCreateDoubleScalar(4));
    yxSetFieldByNumber_700(s.get(), 0, 1, yx::parseLiteral("[0 2; 1 3]"));
    const char* inner[] = {"t"};
    yxArray_tag* child = yxCreateStructMatrix_700(1, 1, 1, inner);
    yxSetFieldByNumber_700(child, 0, 0, yxCreateString("hi"));
    yxSetFieldByNumber_700(s.get(), 0, 2, child);
    // Each level of nesting indents by four more blanks, for the rows of m as for the field of s.
    EXPECT_EQ(yx::formatArray(s.get(), "trellis"),
              "trellis = 1x1 struct with fields:\n"
              "    n = 4\n"
              "    m = 2x2 double\n"
              "        0  2\n"
              "        1  3\n"
              "    s = 1x1 struct with fields:\n"
              "        t = 'hi'\n");
    EXPECT_EQ(yx::formatArray(nullptr, "y"), "y = (no value)\n");
}

// The printed numbers are the shortest that read back exactly.
TEST(LiteralFormat, NumbersReadBack) {
    for (const char* text : {"0.1", "1e-300", "123456789012345678", "2.5e+20", "-0.3333333333333333", "NaN"}) {
        Owned a(yx::parseLiteral(text));
        const std::string out = yx::formatArray(a.get(), "v");
        // Cuts the value out of the line: "v = 0.1\n" has 8 characters, so skipping 4 and taking 8
        // - 5 = 3 leaves "0.1", without the newline.
        Owned back(yx::parseLiteral(out.substr(4, out.size() - 5)));
        const double x = yxGetScalar(a.get()), y = yxGetScalar(back.get());
        EXPECT_TRUE(x == y || (x != x && y != y)) << text << " -> " << out;
    }
}

// The notation follows the size of a number alone, so a column of counts
// never switches between 199000 and 2e+05; every text reads back exactly.
TEST(LiteralFormat, NotationBySizeAlone) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // The rows sit on both sides of each switch in notation: 1e15 is written out but 1e16 is not,
    // and 0.00001 is plain while 1.5e-6 takes an exponent.
    const struct {
        double value;
        bool single;
        const char* text;
    } rows[] = {
        {199000, false, "199000"},  {200000, false, "200000"},     {1e15, false, "1000000000000000"},
        {1e16, false, "1e+16"},     {0.0001, false, "0.0001"},     {0.00001, false, "0.00001"},
        {1.5e-6, false, "1.5e-06"}, {-2.5e-7, false, "-2.5e-07"},  {0.1, false, "0.1"},
        {-0.0, false, "-0"},        {nan, false, "NaN"},           {-nan, false, "NaN"},
        {inf, false, "Inf"},        {-inf, false, "-Inf"},         {0.1f, true, "0.1"},
        {16777216.0f, true, "16777216"}, {1e-300, false, "1e-300"}, {9007199254740992.0, false, "9007199254740992"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(yx::numberText(r.value, r.single), r.text);
        Owned back(yx::parseLiteral(r.text));
        // A single reads back as the double nearest its text, which rounds to it.
        const double y = r.single ? static_cast<double>(static_cast<float>(yxGetScalar(back.get()))) : yxGetScalar(back.get());
        // 0.1f held as a double is not the double 0.1 that its text reads as; rounding both sides
        // to float makes them comparable.
        const double x = r.single ? static_cast<double>(static_cast<float>(r.value)) : r.value;
        // Comparing bytes tells -0 from 0, which == would not. NaN is let through separately,
        // because its sign is not printed and its bits may differ.
        EXPECT_TRUE(std::memcmp(&x, &y, sizeof x) == 0 || (x != x && y != y)) << r.text;
    }
    // Every whole number below 10^16 prints without an exponent.
    for (double x = 1; x < 1e16; x = x * 10 + 7) EXPECT_EQ(yx::numberText(x).find('e'), std::string::npos) << x;
    // The sign of a zero imaginary part is kept, while that of a NaN is dropped in either part.
    EXPECT_EQ(yx::complexText(1, -0.0), "1-0i");
    EXPECT_EQ(yx::complexText(inf, -nan), "Inf+NaNi");
    EXPECT_EQ(yx::complexText(-nan, -inf), "NaN-Infi");
}
}  // namespace

namespace {
using U128 = unsigned __int128;

// Values given exactly in binary print every digit where no double holds
// them (the texts: Python's exact decimal arithmetic), numberText's shortest
// digits where one does; the notation follows the size as numberText's.
TEST(LiteralFormat, ExactValuesBeyondADouble) {
    // The shifts need a 128-bit operand: one << 64 would be undefined on a 64-bit integer.
    const U128 one = 1;
    const struct {
        bool negative;
        U128 magnitude;
        // The value is magnitude times 2 to this power, negated if negative is set: 5 with -1
        // gives 2.5.
        int exponent2;
        const char* text;
    } rows[] = {
        {false, (one << 53) + 1, 0, "9007199254740993"},
        {true, (one << 53) + 1, 0, "-9007199254740993"},
        {true, (one << 63) - 1, 0, "-9.223372036854775807e+18"},
        {false, (one << 63) - 1, 0, "9.223372036854775807e+18"},
        {false, (one << 64) - 1, 0, "1.8446744073709551615e+19"},
        {false, ~U128{0}, 0, "3.40282366920938463463374607431768211455e+38"},
        {false, (one << 62) + 1, -10, "4503599627370496.0009765625"},
        {false, (one << 54) + 1, -60, "0.015625000000000000867361737988403547205962240695953369140625"},
        {false, (one << 60) + 1, -200,
         "7.1746481373430634093525107443055122992990051961878849919864417822368974764527228944012863584494459411839448231257"
         "136169569665895551224821247160434722900390625e-43"},
        {false, 1, 1024,
         "1.7976931348623159077293051907890247336179769789423065727343008115773267580550096313270847732240753602112011387987"
         "1393357658789768814416622492847430639474124377767893424865485276302219601246094119453082952085005768838150682342"
         "462881473913110540827237163350510684586298239947245938479716304835356329624224137216e+308"},
        // held by a double: its shortest digits
        {true, one << 63, 0, "-9.223372036854776e+18"},
        {false, one << 53, 0, "9007199254740992"},
        {false, 5, -1, "2.5"},
        {false, 3, 60, "3.458764513820541e+18"},
        {false, 0, 7, "0"},
    };
    for (const auto& r : rows) EXPECT_EQ(yx::exactNumberText(r.negative, r.magnitude, r.exponent2), r.text);
    // The smallest int64 is written as a difference because 9223372036854775808 does not fit the
    // type. It is a power of two, so a double holds it and the shortest digits are printed.
    EXPECT_EQ(yx::exactNumberText(std::int64_t{-9223372036854775807 - 1}), "-9.223372036854776e+18");
    EXPECT_EQ(yx::exactNumberText(std::int64_t{9007199254740993}), "9007199254740993");
    EXPECT_EQ(yx::exactNumberText(std::uint64_t{18446744073709551615u}), "1.8446744073709551615e+19");
}
}  // namespace

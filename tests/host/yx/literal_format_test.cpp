// Printing arrays: the exact text of each form, and literals that read back
// to the same array.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

#include "libyx/literal.h"
#include "libyx/number_text.h"

namespace {
struct Destroy {
    void operator()(yxArray_tag* a) const { yxDestroyArray(a); }
};
using Owned = std::unique_ptr<yxArray_tag, Destroy>;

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
    EXPECT_EQ(show("[10 11; 100 0]"), "x = 2x2 double\n     10   11\n    100    0\n");
    EXPECT_EQ(show("uint16([1; 2])"), "x = 2x1 uint16\n    1\n    2\n");
    EXPECT_EQ(show("[1+2i 3]"), "x = 1x2 complex double\n    1+2i  3+0i\n");
    EXPECT_EQ(show("['ab'; 'cd']"), "x = 2x2 char\n    'ab'\n    'cd'\n");
    EXPECT_EQ(show("sparse([true false; false true])", "H"),
              "H = 2x2 sparse logical, 2 nonzeros\n    (1,1)  1\n    (2,2)  1\n");
}

TEST(LiteralFormat, StructsWithTheirFields) {
    const char* names[] = {"n", "m", "s"};
    Owned s(yxCreateStructMatrix_700(1, 1, 3, names));
    yxSetFieldByNumber_700(s.get(), 0, 0, yxCreateDoubleScalar(4));
    yxSetFieldByNumber_700(s.get(), 0, 1, yx::parseLiteral("[0 2; 1 3]"));
    const char* inner[] = {"t"};
    yxArray_tag* child = yxCreateStructMatrix_700(1, 1, 1, inner);
    yxSetFieldByNumber_700(child, 0, 0, yxCreateString("hi"));
    yxSetFieldByNumber_700(s.get(), 0, 2, child);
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
        Owned back(yx::parseLiteral(out.substr(4, out.size() - 5)));
        const double x = yxGetScalar(a.get()), y = yxGetScalar(back.get());
        EXPECT_TRUE(x == y || (x != x && y != y)) << text << " -> " << out;
    }
}

// The notation follows the size of a number alone, so a column of counts
// never switches between 199000 and 2e+05; every text reads back exactly.
TEST(LiteralFormat, NotationBySizeAlone) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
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
        const double x = r.single ? static_cast<double>(static_cast<float>(r.value)) : r.value;
        EXPECT_TRUE(std::memcmp(&x, &y, sizeof x) == 0 || (x != x && y != y)) << r.text;
    }
    // Every whole number below 10^16 prints without an exponent.
    for (double x = 1; x < 1e16; x = x * 10 + 7) EXPECT_EQ(yx::numberText(x).find('e'), std::string::npos) << x;
    EXPECT_EQ(yx::complexText(1, -0.0), "1-0i");
    EXPECT_EQ(yx::complexText(inf, -nan), "Inf+NaNi");
    EXPECT_EQ(yx::complexText(-nan, -inf), "NaN-Infi");
}
}  // namespace

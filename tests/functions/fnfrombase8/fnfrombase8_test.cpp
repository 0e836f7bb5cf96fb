/*
 * Tests fnfrombase8, which reads the decimal digits of each matrix element as an octal number,
 * through calls made the way a host would make them. Direct conversions and error ids come first,
 * with arguments written as literals. The round trips then pass the array returned by fntobase8
 * straight to fnisbase8 and back to fnfrombase8, so the exact doubles travel between the functions
 * without being printed and parsed again.
 */
#include <random>

#include "fn_test_support.h"

namespace {
using namespace fntest;

TEST(Fnfrombase8, Converts) {
    // Worked out: 17 is 1 * 8 + 7 = 15, and 20 is 2 * 8 = 16.
    expectSameArray(call1("fnfrombase8", {"[17 20]"}).get(), "[15 16]");
    expectSameArray(call1("fnfrombase8", {"[0 7; 10 777]"}).get(), "[0 7; 8 511]");
    expectSameArray(call1("fnfrombase8", {"1777777777"}).get(), "268435455");
}

TEST(Fnfrombase8, Errors) {
    struct Case {
        int nlhs;
        std::vector<std::string> args;
        const char* id;
    };
    const char* inp = "comm:fnfrombase8:InvalidNosOfInpArgs";
    const char* out = "comm:fnfrombase8:InvalidNosOfOutArgs";
    const char* kind = "comm:fnfrombase8:EmptyInputMatrix";
    const char* octal = "comm:fnfrombase8:NonOctalInput";
    // Each row gives the number of results asked for, the arguments and the expected id. Two
    // results with an empty matrix break two rules, and the result count decides. Complex, integer
    // and sparse inputs share the id of the empty matrix.
    const Case cases[] = {
        {1, {}, inp},          {1, {"1", "2"}, inp},     {2, {"8"}, out},          {2, {"[]"}, out},
        {1, {"[]"}, kind},     {1, {"3i"}, kind},        {1, {"uint8(7)"}, kind}, {1, {"sparse([1 1])"}, kind},
        {1, {"18"}, octal},    {1, {"[7 9]"}, octal},    {1, {"1.5"}, octal},      {1, {"-7"}, octal},
        {1, {"NaN"}, octal},   {1, {"Inf"}, octal},      {1, {"2147483648"}, octal}, {1, {"1e300"}, octal},
        // Past the octal-digit form of 2^31 - 1 (17777777777), and a digit 8 below it.
        {1, {"20000000000"}, octal}, {1, {"17777777778"}, octal}, {1, {"3777777777.5"}, octal},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        EXPECT_EQ(errorId("fnfrombase8", c.nlhs, c.args), c.id) << shown << "nlhs " << c.nlhs;
    }
}

TEST(Fnfrombase8, NoResultAskedStillFillsTheFirstSlot) {
    // Asking for zero results must still give one array. The checked at(0) below throws if the
    // list is empty, instead of reading past its end.
    auto r = call("fnfrombase8", 0, {"17"});
    expectSameArray(r.at(0).get(), "15");
}

// fntobase8's results over its whole range read back: the octal-digit forms
// of 295600128 and beyond pass 2^31 as doubles.
TEST(OctalFunctions, Fnfrombase8TakesBackEveryResultOfFntobase8) {
    // The first two values straddle the point where the octal form passes 2^31 - 1. 1073741823 is
    // 2^30 - 1, ten 7s, and 268435456 is 2^28, a 2 and nine zeros.
    const char* values = "[295600127 295600128 1073741823 2147483647 0 268435456]";
    auto octal = call1("fntobase8", {values});
    expectSameArray(octal.get(), "[2147477777 2147500000 7777777777 17777777777 0 2000000000]");
    auto isOctal = callArrays("fnisbase8", 1, {octal.get()});
    // The answer is a single 1 for the whole matrix, not one per element.
    EXPECT_EQ(yxGetScalar(isOctal.at(0).get()), 1.0);
    auto back = callArrays("fnfrombase8", 1, {octal.get()});
    expectSameArray(back.at(0).get(), values);
}

// Decimal -> octal -> decimal gives back the values; the octal forms pass
// the octal test. Values whose octal form fits 32 bits come back exactly.
TEST(OctalFunctions, RoundTripOverRandomValues) {
    std::mt19937 rng(2024);
    // The upper limit is 2^28 - 1, whose octal form 1777777777 still fits 32 bits.
    std::uniform_int_distribution<int> small(0, 268435455);
    std::string matrix = "[";
    std::vector<double> expected;
    for (int r = 0; r < 20; ++r) {
        for (int c = 0; c < 25; ++c) {
            const int v = small(rng);
            matrix += std::to_string(v) + " ";
            expected.push_back(v);
        }
        matrix += ";";
    }
    matrix += "]";
    ArrayPtr x = lit(matrix);
    auto octal = callArrays("fntobase8", 1, {x.get()});
    auto isOctal = callArrays("fnisbase8", 1, {octal.at(0).get()});
    EXPECT_EQ(values(isOctal.at(0).get()), std::vector<double>{1.0});
    auto back = callArrays("fnfrombase8", 1, {octal.at(0).get()});
    // The values are compared as a flat list, which could not tell 20 by 25 from 25 by 20, so the
    // shape is checked separately.
    EXPECT_EQ(yxGetM(back.at(0).get()), 20u);
    EXPECT_EQ(yxGetN(back.at(0).get()), 25u);
    EXPECT_EQ(values(back.at(0).get()), values(x.get()));
}
}  // namespace

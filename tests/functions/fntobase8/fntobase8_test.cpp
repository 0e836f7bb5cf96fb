/*
 * Checks fntobase8, which turns each whole number into the number whose decimal digits are its
 * octal digits, so 64 becomes 100. Successful calls are compared by class, shape and value.
 * Refused calls are compared by identifier, and for bad elements also by the full message.
 */
#include "fn_test_support.h"

namespace {
using namespace fntest;

TEST(Fntobase8, ConvertsInTheArgumentsShape) {
    expectSameArray(call1("fntobase8", {"[8 9; 64 0]"}).get(), "[10 11; 100 0]");
    // 295600127 is the last input whose result still fits a signed 32-bit integer: the next one
    // gives 2147500000, above 2147483647.
    expectSameArray(call1("fntobase8", {"[0; 7; 8; 15; 511; 295600127]"}).get(), "[0; 7; 10; 17; 777; 2147477777]");
    // Compares equal whichever sign the zero has, since -0 equals 0.
    expectSameArray(call1("fntobase8", {"-0"}).get(), "0");
}

// Values from 295600128 up no longer overflow: the octal-digit form is exact.
TEST(Fntobase8, LargeValuesAreExact) {
    // The second input is 2^31 - 1, the largest accepted; its 11 octal digits are well within what
    // a double holds exactly.
    expectSameArray(call1("fntobase8", {"[295600128 2147483647]"}).get(), "[2147500000 17777777777]");
}

TEST(Fntobase8, Errors) {
    struct Case {
        int nlhs;
        std::vector<std::string> args;
        const char* id;
    };
    const char* inp = "comm:private:fntobase8:InvalidNumOfInpArgs";
    const char* out = "comm:private:fntobase8:InvalidNumOfOutArgs";
    const char* kind = "comm:private:fntobase8:EmptyInpArg";
    const char* neg = "comm:private:fntobase8:NegDecimalInpArg";
    // The EmptyInpArg identifier also covers arguments of the wrong kind, and NegDecimalInpArg
    // also covers fractions, non-finite values and values from 2^31 up.
    const Case cases[] = {
        {1, {}, inp},
        {1, {"1", "2"}, inp},
        {2, {"1"}, out},
        {2, {"[]"}, out},  // the result count is checked before the argument
        {1, {"[]"}, kind},
        {1, {"[1+2i 3]"}, kind},
        {1, {"single(3)"}, kind},
        {1, {"int32(3)"}, kind},
        {1, {"true"}, kind},
        {1, {"'a'"}, kind},
        {1, {"sparse([1 0])"}, kind},
        {1, {"[3 -1]"}, neg},
        {1, {"2.5"}, neg},
        {1, {"2147483648"}, neg},
        {1, {"NaN"}, neg},
        {1, {"Inf"}, neg},
        {1, {"[1 -Inf]"}, neg},
        {1, {"1e300"}, neg},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        EXPECT_EQ(errorId("fntobase8", c.nlhs, c.args), c.id) << shown << "nlhs " << c.nlhs;
    }
}

// The refusal of an element names it, its value and what is wrong with it.
TEST(Fntobase8, ARefusedElementIsNamedWithItsValueAndTheRule) {
    const std::string prefix =
        "comm:private:fntobase8:NegDecimalInpArg: fntobase8 requires a nonnegative decimal input argument: the ";
    // A valid element before the bad one shows that the ordinal is the position of the refused
    // element, as in [3 -1], where the 2nd is named.
    const std::pair<const char*, const char*> cases[] = {
        {"[3 -1]", "2nd element is -1, negative."},
        {"[1 2; 3 1.5]", "4th element is 1.5, not a whole number."},
        {"NaN", "1st element is NaN, not finite."},
        {"[0 0 -Inf]", "3rd element is -Inf, not finite."},
        {"2147483648", "1st element is 2147483648, beyond the largest value, 2147483647 (2^31 - 1)."},
    };
    for (const auto& [argument, says] : cases) EXPECT_EQ(errorMessage("fntobase8", 1, {argument}), prefix + says);
}

TEST(Fntobase8, NoResultAskedStillFillsTheFirstSlot) {
    auto r = call("fntobase8", 0, {"8"});
    expectSameArray(r.at(0).get(), "10");
}
}  // namespace

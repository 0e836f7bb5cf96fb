/*
 * Checks which arguments fnisbase8 accepts as numbers written in octal digits, and which calls it
 * refuses. Unsuitable kinds, such as text, integer classes, cells or an empty array, answer 0
 * rather than raise an error; errors are expected just for wrong argument or result counts.
 * Literal cases go through a helper that also checks for a double scalar, while cells and structs
 * are built directly as arrays.
 */
#include "fn_test_support.h"

namespace {
using namespace fntest;

double answer(const std::string& literal) {
    auto r = call1("fnisbase8", {literal});
    EXPECT_EQ(yxGetClassId(r.get()), yxDOUBLE_CLASS);
    EXPECT_EQ(yxGetNumberOfElements(r.get()), 1u);
    return yxGetScalar(r.get());
}

TEST(Fnisbase8, Answers) {
    struct Case {
        const char* arg;
        double expected;
    };
    // One bad element makes the whole answer 0, as in [7 8]. Size is judged by the octal reading:
    // 17777777777 reads as 2^31 - 1 and passes, 20000000000 reads as 2^31 and does not.
    const Case cases[] = {
        {"[0 7 10 777]", 1}, {"1777777777", 1}, {"-0", 1},        {"[]", 0},          {"'17'", 0},
        {"[1+2i 3]", 0},     {"int32(7)", 0},   {"true", 0},      {"sparse([1 0])", 0}, {"single(7)", 0},
        {"[7 8]", 0},        {"9", 0},          {"1.5", 0},       {"-1", 0},          {"NaN", 0},
        {"Inf", 0},          {"-Inf", 0},       {"2147483648", 0}, {"1e300", 0},
        {"4000000000", 1},   {"17777777777", 1}, {"20000000000", 0}, {"17777777778", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(answer(c.arg), c.expected) << c.arg;
}

TEST(Fnisbase8, CellsAndStructsAnswerZero) {
    ArrayPtr cell(yxCreateCellMatrix_730(1, 1));
    const char* names[] = {"a"};
    ArrayPtr st(yxCreateStructMatrix_700(1, 1, 1, names));
    for (const yxArray_tag* a : {cell.get(), st.get()}) {
        auto r = callArrays("fnisbase8", 1, {a});
        EXPECT_EQ(yxGetScalar(r.at(0).get()), 0.0);
    }
}

TEST(Fnisbase8, Errors) {
    EXPECT_EQ(errorId("fnisbase8", 1, {"7", "7"}), "comm:private:fnisbase8:InvalidNumOfInpArgs");
    EXPECT_EQ(errorId("fnisbase8", 1, {}), "comm:private:fnisbase8:InvalidNumOfInpArgs");
    EXPECT_EQ(errorId("fnisbase8", 2, {"7"}), "comm:private:fnisbase8:InvalidNumOfOutArgs");
    EXPECT_EQ(errorId("fnisbase8", 2, {"'x'"}), "comm:private:fnisbase8:InvalidNumOfOutArgs");
}

TEST(Fnisbase8, NoResultAskedStillFillsTheFirstSlot) {
    auto r = call("fnisbase8", 0, {"7"});
    ASSERT_NE(r.at(0), nullptr);
    EXPECT_EQ(yxGetScalar(r.at(0).get()), 1.0);
}
}  // namespace

// Every error of fngentostates in check order. Rows with several faults show
// that the earlier check decides.
#include "fn_test_support.h"
#include "hostutil/FaultInjection.h"

namespace {
using namespace fntest;

std::string row(int count, const char* text) {
    std::string r = "[";
    for (int i = 0; i < count; ++i) r += std::string(text) + " ";
    return r + "]";
}

std::string column(int count, const char* text) {
    std::string r = "[";
    for (int i = 0; i < count; ++i) r += std::string(text) + ";";
    return r + "]";
}

TEST(FngentostatesErrors, InCheckOrder) {
    struct Case {
        int nlhs;
        std::vector<std::string> args;
        std::string id;
    };
    const std::string p = "comm:fngentostates:";
    const Case cases[] = {
        // 1. argument count
        {1, {"3"}, p + "InvalidNumOfInpArgs"},
        {1, {"3", "[7 5]", "7", "7"}, p + "InvalidNumOfInpArgs"},
        {2, {"3"}, p + "InvalidNumOfInpArgs"},
        // 2. result count
        {2, {"3", "[7 5]"}, p + "InvalidNumOfOutArgs"},
        {2, {"3", "[]"}, p + "InvalidNumOfOutArgs"},
        // 3. kind of every argument
        {1, {"3", "[7 5i]"}, p + "InvalidInputArgs"},
        {1, {"[]", "[7 5]"}, p + "InvalidInputArgs"},
        {1, {"3", "[7 5]", "[]"}, p + "InvalidInputArgs"},
        {1, {"int32(3)", "[7 5]"}, p + "InvalidInputArgs"},
        {1, {"3", "single([7 5])"}, p + "InvalidInputArgs"},
        {1, {"3", "sparse([7 5])"}, p + "InvalidInputArgs"},
        {1, {"3", "'75'"}, p + "InvalidInputArgs"},
        {1, {"3", "[7 5]", "true"}, p + "InvalidInputArgs"},
        {1, {"[3 3]", "[8 5i]"}, p + "InvalidInputArgs"},
        // 3a. generator matrix within the counters (new)
        {1, {"1", row(31, "1")}, p + "GeneratorMatrixTooLarge"},
        {1, {row(31, "1"), column(31, "1")}, p + "GeneratorMatrixTooLarge"},
        {1, {"[3 3]", row(200, "8")}, p + "GeneratorMatrixTooLarge"},
        // 4. constraint lengths, one per input
        {1, {"[3 3]", "[7 5]"}, p + "InvalidSizeOfConstraintLength"},
        {1, {"[3 3]", "[8 5]"}, p + "InvalidSizeOfConstraintLength"},
        // 4a. constraint lengths whole numbers in 1..30 (new)
        {1, {"0", "[1 1]"}, p + "InvalidConstraintLength"},
        {1, {"-3", "[7 5]"}, p + "InvalidConstraintLength"},
        {1, {"2.5", "[7 5]"}, p + "InvalidConstraintLength"},
        {1, {"NaN", "[7 5]"}, p + "InvalidConstraintLength"},
        {1, {"Inf", "[7 5]"}, p + "InvalidConstraintLength"},
        {1, {"31", "[7 5]"}, p + "InvalidConstraintLength"},
        {1, {"4294967299", "[7 5]"}, p + "InvalidConstraintLength"},
        {1, {"31", "[8 5]"}, p + "InvalidConstraintLength"},
        // 5. octal generator
        {1, {"3", "[8 5]"}, p + "NonOctalGenMatrix"},
        {1, {"3", "[7 NaN]"}, p + "NonOctalGenMatrix"},
        {1, {"3", "[7 Inf]"}, p + "NonOctalGenMatrix"},
        {1, {"3", "[7 -5]"}, p + "NonOctalGenMatrix"},
        {1, {"3", "[7 2147483648]"}, p + "NonOctalGenMatrix"},
        {1, {"3", "[7 5.5]"}, p + "NonOctalGenMatrix"},
        {1, {"3", "[8 5]", "[7 7]"}, p + "NonOctalGenMatrix"},
        // 6. feedback, one per input
        {1, {"3", "[7 5]", "[7 7]"}, p + "InvalidSizeOfFeedbackVector"},
        {1, {"3", "[7 5]", "[9 7]"}, p + "InvalidSizeOfFeedbackVector"},
        // 7. octal feedback
        {1, {"3", "[7 5]", "9"}, p + "NonOctalFeedbackNumber"},
        {1, {"3", "[7 5]", "NaN"}, p + "NonOctalFeedbackNumber"},
        {1, {"3", "[7 5]", "-Inf"}, p + "NonOctalFeedbackNumber"},
        // 8. feedback bits: top bit set, nothing beyond
        {1, {"3", "[7 5]", "3"}, p + "InvalidMSBForFeedbackElements"},
        {1, {"3", "[7 5]", "17"}, "comm:fngenstates:InvalidFeedbackElements"},
        {1, {"[3 2]", "[7 0; 0 3]", "[7 1]"}, p + "InvalidMSBForFeedbackElements"},
        {1, {"[3 2]", "[7 0; 0 3]", "[17 3]"}, "comm:fngenstates:InvalidFeedbackElements"},
        {1, {"3", "[3 1]", "3"}, p + "InvalidMSBForFeedbackElements"},
        // 9. the code spans exactly the constraint length
        {1, {"3", "[3 1]"}, p + "CodeGeneratedLessThanConstraintLen"},
        {1, {"3", "[6 4]"}, p + "CodeGeneratedLessThanConstraintLen"},
        {1, {"3", "[17 5]"}, p + "CodeGeneratedMoreThanConstraintLen"},
        {1, {"[3 2]", "[7 0; 0 2]"}, p + "CodeGeneratedLessThanConstraintLen"},
        {1, {"3", "[6 4]", "4"}, p + "CodeGeneratedLessThanConstraintLen"},
        // 9a. the two tables of 2^(sum of lengths) doubles fit one host
        // buffer: sums up to 28 (new)
        {1, {"[16 15]", "[100001 0; 0 40001]"}, p + "TrellisTooLarge"},
        {1, {"[15 14]", "[40001 0; 0 20001]"}, p + "TrellisTooLarge"},
        {1, {"29", "[2000000001 3]"}, p + "TrellisTooLarge"},
        {1, {"[29 2]", "[2000000001 0; 0 3]"}, p + "TrellisTooLarge"},
        // The bound is on the sum of the lengths (31 here), not on the memory (28).
        {1, {"[10 10 11]", "[1001 0 0; 0 1001 0; 0 0 2001]"}, p + "TrellisTooLarge"},
        // Constraint length 30: polynomials of 30 bits are octal-digit numbers
        // from 4000000000 on. They pass the octal check and fail only later.
        {1, {"30", "[4000000001 7777777777]", "3"}, p + "InvalidMSBForFeedbackElements"},
        {1, {"30", "[4000000001 7777777777]", "20000000000"}, p + "NonOctalFeedbackNumber"},
        {1, {"30", "[4000000001 10000000001]"}, p + "CodeGeneratedMoreThanConstraintLen"},
        {1, {"30", "[2000000001 1]"}, p + "CodeGeneratedLessThanConstraintLen"},
        {1, {"30", "[4000000001 20000000000]"}, p + "NonOctalGenMatrix"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        EXPECT_EQ(errorId("fngentostates", c.nlhs, c.args), c.id) << shown << "nlhs " << c.nlhs;
    }
}

// More generator entries than a 16-bit count holds.
TEST(FngentostatesErrors, HugeGeneratorIsRefused) {
    ArrayPtr lengths = lit("1");
    ArrayPtr generator(yxCreateDoubleMatrix_730(1, 65537, yxREAL));
    for (std::size_t i = 0; i < 65537; ++i) yxGetPr(generator.get())[i] = 1.0;
    EXPECT_EQ(errorIdArrays("fngentostates", 1, {lengths.get(), generator.get()}),
              "comm:fngentostates:GeneratorMatrixTooLarge");
}

TEST(FngentostatesErrors, TheTextsAreTheFunctionsOwn) {
    try {
        call("fngentostates", 1, {"3", "[7 5]", "17"});
        FAIL();
    } catch (const zab::CallError& e) {
        EXPECT_EQ(e.text(), "An element of the feedback vector is too large for specified constraint length.");
    }
    try {
        call("fngentostates", 1, {"3"});
        FAIL();
    } catch (const zab::CallError& e) {
        EXPECT_EQ(e.text(), "Invalid number of input arguments. fngentostates expects two or three input arguments.");
    }
}

// The largest trellises still allowed are built (sum of lengths 28 would
// need 4 GiB; 20 is quick).
TEST(FngentostatesErrors, LargeButValidCodesAreBuilt) {
    auto r = call1("fngentostates", {"[10 10]", "[1001 0; 0 1001]"});
    EXPECT_EQ(yxGetScalar(yxGetFieldByNumber(r.get(), 0, 2)), 262144.0);
}

// A sum of 28 passes every check and reaches the allocation of its tables
// (made to fail here, rather than take 4 GiB); 29 is refused before it,
// naming the argument, the rule and the bytes.
TEST(FngentostatesErrors, TablesBeyondOneHostBufferAreRefusedBeforeAllocating) {
    using namespace hostutil::faults;
    const ArrayPtr lengths = lit("[14 14]");
    const ArrayPtr generator = lit("[20001 0; 0 20001]");
    {
        FaultScope scope;
        failEveryCall(Service::numericArray);
        EXPECT_EQ(errorIdArrays("fngentostates", 1, {lengths.get(), generator.get()}),
                  "comm:fngentostates:OutOfMemory");
        EXPECT_EQ(callsSeen(Service::numericArray), 1u);
    }
    FaultScope scope;
    failEveryCall(Service::numericArray);
    EXPECT_EQ(errorMessage("fngentostates", 1, {"[15 14]", "[40001 0; 0 20001]"}),
              "comm:fngentostates:TrellisTooLarge: Constraint lengths (argument 1) must add up to at most 28, so that "
              "each table of the trellis, nextStates and outputs, of 2^(their sum) doubles fits one buffer of "
              "2147483648 bytes; they add up to 29: 2^29 transitions, 4294967296 bytes a table.");
    EXPECT_EQ(callsSeen(Service::numericArray), 0u);
    EXPECT_NE(errorMessage("fngentostates", 1, {"[30 30]", "[4000000001 0; 0 4000000001]"})
                  .find("they add up to 60: 2^60 transitions, 2^63 bytes a table."),
              std::string::npos);
}
}  // namespace

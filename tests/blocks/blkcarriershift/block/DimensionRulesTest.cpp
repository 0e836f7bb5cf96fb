// Every dimension identifier, for the frequency from the dialog and from the
// port; default dimensions; a zero-dimension frequency input.
#include <gtest/gtest.h>

#include "OffsetModel.h"
#include "callback_harness.h"

namespace {

using cbtest::CallbackHarness;

// Here dims is the size of input 0, where a single entry means a one-dimensional signal. The
// frequency comes from the dialog, and an empty expected means the shapes are accepted.
struct DialogRow {
    std::vector<int> dims;
    const char* phase;
    const char* freq;
    const char* expected;
};

// The identifier depends on the shape of input 0 as well as on the value. One element refuses a
// vector, a single row or column wants its own count, and a matrix takes a vector that matches its
// columns or its rows. With 3 x 4, four values go per channel and three per row, while five fit
// neither.
TEST(DimensionRules, FrequencyFromTheDialog) {
    const DialogRow rows[] = {
        // A 3 x 4 input: phase of 4 (per channel), 3 (per row), 3 x 4, 5.
        {{3, 4}, "[1 2 3 4]", "0", ""},
        {{3, 4}, "[1 2 3]", "0", ""},
        {{3, 4}, "[1 2 3 4; 5 6 7 8; 9 10 11 12]", "0", ""},
        {{3, 4}, "[1 2 3 4 5]", "0", "comm:system:phaseOffElemRwColWrongP"},
        {{3, 4}, "[1 2; 3 4]", "0", "comm:system:phaseOffDimsWrong"},
        {{1}, "[1 2]", "0", "comm:system:phaseFreqOffsetNotScalar"},
        {{1}, "0", "[1 2]", "comm:system:phaseFreqOffsetNotScalar"},
        {{1, 4}, "[1 2 3]", "0", "comm:system:phaseOffElemNumWrong"},
        {{4, 1}, "[1 2 3]", "0", "comm:system:phaseOffElemSzWrongP"},
        {{3, 4}, "0", "[1 2; 3 4]", "comm:system:freqOffDimsWrongP"},
        {{1, 4}, "0", "[1 2 3]", "comm:system:freqOffElemNumWrongP"},
        {{4, 1}, "0", "[1 2 3]", "comm:system:freqOffElemSzWrongP"},
        {{3, 4}, "0", "[1 2 3 4 5]", "comm:system:freqOffElemRwColWrongP"},
        {{3, 4}, "0", "[1; 2; 3]", ""},
        {{4}, "[1 2 3 4]", "[1 2 3 4]", ""},
    };
    for (const DialogRow& row : rows) {
        OffsetSetup s;
        s.dims = row.dims;
        s.set(0, row.phase).set(2, row.freq);
        auto model = offsetModel(s);
        EXPECT_EQ(runOffset(*model, 1), row.expected) << row.phase << " / " << row.freq;
    }
}

// Here freqDims is the size of the signal on input 1, which is judged against dims, the size of
// input 0.
struct PortRow {
    std::vector<int> dims;
    std::vector<int> freqDims;
    const char* expected;
};

// On the port the orientation of a two-dimensional vector counts. For a 3 x 4 input, {3, 1} is
// accepted as one value per row, but {1, 3} is refused for its columns although three matches the
// rows. A one-dimensional {3} has no orientation and is accepted.
TEST(DimensionRules, FrequencyFromThePort) {
    const PortRow rows[] = {
        {{1}, {3}, "comm:system:phaseFreqOffsetNotScalar"},
        {{3, 4}, {2, 2}, "comm:system:freqOffDimsWrong"},
        {{3, 4}, {2, 1}, "comm:system:freqOffRowsWrong"},
        {{3, 4}, {1, 3}, "comm:system:freqOffColsWrong"},
        {{1, 4}, {3}, "comm:system:freqOffElemNumWrong"},
        {{4, 1}, {3}, "comm:system:freqOffElemSzWrong"},
        {{3, 4}, {5}, "comm:system:freqOffElemRwColWrong"},
        {{3, 4}, {3, 4}, ""},
        {{3, 4}, {1, 4}, ""},
        {{3, 4}, {3, 1}, ""},
        {{3, 4}, {3}, ""},
        {{3, 4}, {1}, ""},
    };
    for (const PortRow& row : rows) {
        OffsetSetup s;
        s.dims = row.dims;
        // The phase stays the scalar "0", which fits every input size, so a refusal can come from
        // the frequency alone.
        s.set(1, "1");
        s.freqDims = row.freqDims;
        int n = 1;
        for (int d : row.freqDims) n *= d;
        // The source needs as many values as its dimensions span, for example 12 for {3, 4}. Their
        // size does not matter to these rules.
        s.freq = std::vector<double>(static_cast<size_t>(n), 0.25);
        auto model = offsetModel(s);
        EXPECT_EQ(runOffset(*model, 1), row.expected) << row.freqDims.size() << " dims, " << n << " values";
    }
}

TEST(DimensionRules, DefaultDimensionsTakeTheLargerOfPhaseAndFrequency) {
    // The phase is 1 x 3 and the frequency 2 x 1. Taking the larger of each dimension gives 2 x 3,
    // which neither value has by itself.
    CallbackHarness h("blkcarriershift", {"[1 2 3]", "0", "[1; 2]"});
    ASSERT_EQ(h.initializeSizes(), "");
    h.beginPropagation();
    ASSERT_EQ(h.setDefaultDims(), "");
    EXPECT_EQ(h.input(0).dims, (std::vector<int>{2, 3}));
    EXPECT_EQ(h.output(0).dims, (std::vector<int>{2, 3}));
}

TEST(DimensionRules, ADynamicallySizedFrequencyInputBecomesOneByOne) {
    CallbackHarness h("blkcarriershift", {"0", "1", "0"});
    ASSERT_EQ(h.initializeSizes(), "");
    h.beginPropagation();
    // Input 0 is fixed before the defaults are asked for, so the default step has to fill in the
    // frequency input and leave 4 x 2 alone.
    ASSERT_EQ(h.proposeInputDims(0, {4, 2}), "");
    ASSERT_EQ(h.setDefaultDims(), "");
    EXPECT_EQ(h.input(1).dims, (std::vector<int>{1, 1}));
    EXPECT_EQ(h.input(0).dims, (std::vector<int>{4, 2}));
}

TEST(DimensionRules, TheOutputSideSizesInputZero) {
    CallbackHarness h("blkcarriershift", {"[1 2 3 4 5]", "0", "0"});
    ASSERT_EQ(h.initializeSizes(), "");
    h.beginPropagation();
    // Five phase values fit neither 3 rows nor 4 columns. The proposal from the output side meets
    // the same phase rule as one from the input side, and input 0 holds 3 x 4 even though an error
    // is returned.
    EXPECT_EQ(h.proposeOutputDims(0, {3, 4}), "comm:system:phaseOffElemRwColWrongP");
    EXPECT_EQ(h.input(0).dims, (std::vector<int>{3, 4}));
}

TEST(DimensionRules, AZeroDimensionIsRefusedBeforeAnyShapeIsDerived) {
    for (const std::vector<int>& dims : {std::vector<int>{0}, std::vector<int>{0, 3}, std::vector<int>{4, 0}}) {
        CallbackHarness h("blkcarriershift", {"0", "1", "0"});
        ASSERT_EQ(h.initializeSizes(), "");
        h.beginPropagation();
        // Input 0 is already 4 x 3, so {0, 3} and {4, 0} each agree with it in one dimension. The
        // zero must still be reported under its own identifier and not as a mismatch.
        ASSERT_EQ(h.proposeInputDims(0, {4, 3}), "");
        EXPECT_EQ(h.proposeInputDims(1, dims), "comm:system:freqOffInputDimZero") << dims.size();
    }
    // Input 0 has an identifier of its own for a zero dimension, checked here with the frequency
    // from the dialog.
    CallbackHarness h("blkcarriershift", {"0", "0", "0"});
    ASSERT_EQ(h.initializeSizes(), "");
    h.beginPropagation();
    EXPECT_EQ(h.proposeInputDims(0, {0, 2}), "comm:system:offsetInputDimZero");
}

}  // namespace

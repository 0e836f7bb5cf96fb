// Work-vector, port, parameter and sample-time helpers on a block record.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "block_fixture.h"
#include "callbackbridge/bs.h"
#include "foundation/checker_runs.h"
#include "foundation/dwork_helpers.h"
#include "foundation/param_helpers.h"
#include "foundation/port_helpers.h"
#include "foundation/raise_error.h"
#include "velshared/params.h"

// With C linkage a program can hold just one definition of this name. This test expects offset 1
// and rule 1 where the filter's sample-time test expects 0.0 and 0, so the two must be linked with
// different definitions.
extern "C" void mdlInitializeSampleTimes(SysObjAdaptorSFun* block);

namespace {

using sysobj::host::Phase;

TEST(ConfigureDWork, RegistersEverythingUnderItsName) {
    BlockFixture f;
    ASSERT_TRUE(sysobj::bsSetNumDWork(f.block(), 2));
    // After the name come index, width, complexity, data type and usage. Index 1 of 2 shows that
    // the index is honoured, and the name must also become the identifier for generated code.
    configureDWork(f.block(), "tbState", 1, 24, 0, 7, 1);
    const auto& d = f.record().dworks[1];
    EXPECT_EQ(d.name, "tbState");
    EXPECT_EQ(d.width, 24);
    EXPECT_EQ(d.complexity, 0);
    EXPECT_EQ(d.dataType, 7);
    EXPECT_EQ(d.usage, 1);
    EXPECT_EQ(d.orvIdentifier, "tbState");
    EXPECT_EQ(d.orvTypeQualifier, "");
    EXPECT_EQ(d.orvStorageClass, 0);
    EXPECT_TRUE(f.messageIds().empty());
}

// A work vector of `width` doubles (complex when asked) over a buffer of
// `bufferDoubles` doubles filled with 1.0.
void prepareDWork(BlockFixture& f, int width, int complexity, int bufferDoubles) {
    // A failed ASSERT in this helper leaves the helper only; the calling test goes on.
    ASSERT_TRUE(sysobj::bsSetNumDWork(f.block(), 1));
    configureDWork(f.block(), "w", 0, width, complexity, 0, 1);
    auto& d = f.record().dworks[0];
    // The buffer size is chosen apart from the width, so a test can add doubles past the vector's
    // end and see whether clearing runs over.
    d.buffer.resize(static_cast<std::size_t>(bufferDoubles) * sizeof(double));
    auto* v = static_cast<double*>(d.buffer.data());
    for (int i = 0; i < bufferDoubles; ++i) v[i] = 1.0;
    // Set last, after the vector is registered and its buffer filled, so the clearing under test
    // runs on a block in its running phase.
    f.record().phase = Phase::running;
}

// Copies n doubles, which may include those past the vector's end; n must not exceed the
// bufferDoubles given to prepareDWork.
std::vector<double> dworkDoubles(BlockFixture& f, int n) {
    const auto* v = static_cast<const double*>(f.record().dworks[0].buffer.data());
    return std::vector<double>(v, v + n);
}

TEST(ClearDoubleDWork, ComplexClearsBothHalvesOfEachElement) {
    BlockFixture f;
    // Three complex elements are six doubles. The seventh lies past the vector and must keep its
    // 1.0.
    prepareDWork(f, 3, 1, 7);
    clearDoubleDWork(f.block(), 0);
    EXPECT_EQ(dworkDoubles(f, 7), (std::vector<double>{0, 0, 0, 0, 0, 0, 1}));
}

TEST(ClearDoubleDWork, RealClearsWidthTimesEightBytes) {
    BlockFixture f;
    // Three real elements are 24 bytes, so the fourth double must survive. Clearing as if complex
    // would wipe it.
    prepareDWork(f, 3, 0, 4);
    clearDoubleDWork(f.block(), 0);
    EXPECT_EQ(dworkDoubles(f, 4), (std::vector<double>{0, 0, 0, 1}));
}

TEST(ClearDoubleDWork, WidthZeroTouchesNothing) {
    BlockFixture f;
    prepareDWork(f, 0, 0, 2);
    clearDoubleDWork(f.block(), 0);
    EXPECT_EQ(dworkDoubles(f, 2), (std::vector<double>{1, 1}));
}

TEST(PortDims, OneDimensionSetsAVectorAndIgnoresColumns) {
    BlockFixture f;
    ASSERT_TRUE(sysobj::bsSetNumOutputPorts(f.block(), 2));
    ASSERT_TRUE(sysobj::bsSetNumInputPorts(f.block(), 1));
    f.record().phase = Phase::propagation;
    // With one dimension the 7 is dropped and the port becomes {5}; the same numbers with two
    // dimensions give {5, 7}.
    EXPECT_EQ(setOutputPortDims(f.block(), 0, 1, 5, 7), 1);
    EXPECT_EQ(f.record().outputs[0].dims, (std::vector<int>{5}));
    EXPECT_EQ(setOutputPortDims(f.block(), 1, 2, 5, 7), 1);
    EXPECT_EQ(f.record().outputs[1].dims, (std::vector<int>{5, 7}));
    EXPECT_EQ(setInputPortDims(f.block(), 0, 2, 6, 1), 1);
    EXPECT_EQ(f.record().inputs[0].dims, (std::vector<int>{6, 1}));
    // A contradiction is refused and the host's 0 comes back.
    EXPECT_EQ(setInputPortDims(f.block(), 0, 2, 4, 1), 0);
}

TEST(PortDims, VariableSizeOnlyForModeOne) {
    BlockFixture f;
    ASSERT_TRUE(sysobj::bsSetNumInputPorts(f.block(), 1));
    ASSERT_TRUE(sysobj::bsSetNumOutputPorts(f.block(), 1));
    // Mode -1 is non-zero but not variable-size, so a plain truth test of the mode would be wrong.
    for (int mode : {-1, 0, 1}) {
        f.record().inputs[0].dimsMode = mode;
        f.record().outputs[0].dimsMode = mode;
        EXPECT_EQ(isInputPortVarSize(f.block(), 0), mode == 1) << mode;
        EXPECT_EQ(isOutputPortVarSize(f.block(), 0), mode == 1) << mode;
    }
}

TEST(SumParamValues, TruncatesEachElementTowardZero) {
    struct Case {
        const char* literal;
        int sum;
    };
    // Truncation comes before adding: [0.9 1.9] gives 0 + 1 = 1, while truncating the sum 2.8
    // would give 2. Likewise [-1.5 2] gives -1 + 2 = 1. Two values of 3e9 end at the largest int
    // instead of wrapping, and NaN counts as 0.
    const Case cases[] = {
        {"[1 0 1 1]", 3}, {"[0.9 1.9]", 1}, {"[-1.5 2]", 1}, {"[]", 0}, {"[1; 1; 0; 1]", 3},
        {"NaN", 0},       {"[3e9 3e9]", 2147483647},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.literal);
        BlockFixture f;
        f.setParam(13, c.literal);
        EXPECT_EQ(sumDialogParamValues(f.block(), 13), c.sum);
        // The same parameter read through a dspParam view must give the same sum as reading it by
        // index.
        VELSimCommon::dspParam view(f.block(), 13, "");
        EXPECT_EQ(sumParamValues(f.block(), view), c.sum);
    }
}

TEST(PassesRealCheck, RefusesAnImaginaryPartWithTheFieldAndTheValue) {
    struct Case {
        const char* literal;
        const char* shown;  // "" when the value passes
    };
    // One imaginary part makes the whole array complex, so real elements are shown with +0i too.
    // Elements are listed column by column: [0 1; 2 3i] appears as 0, 2, 1, 3i.
    const Case cases[] = {
        {"[1 0 2]", ""},
        {"int32([3 4])", ""},
        {"[]", ""},
        {"NaN", ""},
        {"[1+2i 3]", "parameter 4 is [1+2i 3+0i]"},
        {"int8(2-1i)", "parameter 4 is 2-1i"},
        {"[0 1; 2 3i]", "parameter 4 is [0+0i 2+0i 1+0i 0+3i]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.literal);
        BlockFixture f;
        f.setParam(4, c.literal);
        // An empty expected text also stands for a value that passes, so this flag drives both the
        // expected results and the early continue.
        const bool complex = *c.shown != '\0';
        EXPECT_EQ(isComplexDialogParam(f.block(), 4), complex);
        EXPECT_EQ(passesRealCheck(f.block(), 4, "Parameter 4 (Ones per column)"), !complex);
        if (!complex) {
            EXPECT_TRUE(f.messageIds().empty());
            continue;
        }
        // An ASSERT, because the lines below read the first message and need it to exist.
        ASSERT_EQ(f.messageIds(), std::vector<std::string>{"velshared:system:paramCheckFailed"});
        EXPECT_EQ(f.record().messages[0].message.text, "Parameter 4 (Ones per column): the value must be real.");
        EXPECT_EQ(f.record().messages[0].message.detail, c.shown);
    }
}

TEST(IsParam9NonZero, TruncatesBeforeComparing) {
    // 0.5 truncates to 0 and counts as zero, while -1.2 truncates to -1 and does not.
    const std::pair<const char*, bool> cases[] = {{"0", false}, {"0.5", false}, {"-1.2", true}, {"1", true}};
    for (const auto& [literal, expected] : cases) {
        BlockFixture f;
        f.setParam(9, literal);
        EXPECT_EQ(isParam9NonZero(f.block()), expected) << literal;
    }
}

TEST(TruncateDialogValue, TowardZeroAndSaturating) {
    EXPECT_EQ(truncateDialogValue(2.9), 2);
    EXPECT_EQ(truncateDialogValue(-2.9), -2);
    EXPECT_EQ(truncateDialogValue(1e12), 2147483647);
    // The smallest int is written as a subtraction because 2147483648 does not fit in an int
    // before it is negated.
    EXPECT_EQ(truncateDialogValue(-1e12), -2147483647 - 1);
}

TEST(TruncateDialogValueToInt64, TowardZeroSaturatingAndNaNZero) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(truncateDialogValueToInt64(1e12 + 0.5), 1000000000000);
    EXPECT_EQ(truncateDialogValueToInt64(-2.9), -2);
    EXPECT_EQ(truncateDialogValueToInt64(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(truncateDialogValueToInt64(inf), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(truncateDialogValueToInt64(-inf), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(truncateDialogValueToInt64(1e300), std::numeric_limits<std::int64_t>::max());
    // This double is exactly the smallest int64, so it must convert to itself; -inf reaches the
    // same result by saturation.
    EXPECT_EQ(truncateDialogValueToInt64(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
    BlockFixture f;
    f.setParam(0, "[]");
    f.setParam(1, "[130.7 2]");
    // An empty parameter reads as 0, and a vector is read by its first element only, so 130.7
    // becomes 130.
    EXPECT_EQ(readInt64DialogParam(f.block(), 0), 0);
    EXPECT_EQ(readInt64DialogParam(f.block(), 1), 130);
}

TEST(InheritedSampleTime, PeriodMinusOneOffsetOne) {
    BlockFixture f;
    sysobj::bsSetNumSampleTimes(f.block(), 1);
    mdlInitializeSampleTimes(f.block());
    // Stops the test before rates[0] is read if the callback registered no rate.
    ASSERT_FALSE(f.record().rates.empty());
    EXPECT_EQ(f.record().rates[0].period, -1.0);
    EXPECT_EQ(f.record().rates[0].offset, 1.0);
    EXPECT_EQ(f.record().inheritanceRule, 1);
}

}  // namespace

namespace {

TEST(PortHelpers, ReadDimsProposal) {
    int matrix[] = {6, 2};
    int vector[] = {5};
    // The initialisers run width, number of dimensions, dimension array: 6 by 2 has width 12.
    const DimsInfo_tag twoD{12, 2, matrix, nullptr};
    const DimsInfo_tag oneD{5, 1, vector, nullptr};
    const DimsInfo_tag open{-1, -1, nullptr, nullptr};
    DimsProposal p;
    ASSERT_TRUE(readDimsProposal(&twoD, p));
    EXPECT_EQ(p.numDims, 2);
    EXPECT_EQ(p.rows, 6);
    EXPECT_EQ(p.cols, 2);
    EXPECT_EQ(p.width, 12);
    // The same p is used again, so the reader must overwrite the earlier 2 columns with 1 for a
    // vector.
    ASSERT_TRUE(readDimsProposal(&oneD, p));
    EXPECT_EQ(p.numDims, 1);
    EXPECT_EQ(p.rows, 5);
    EXPECT_EQ(p.cols, 1);
    // A proposal whose width and dimension count are still -1 is turned down, as is a null
    // pointer; callers must check the result before using p.
    EXPECT_FALSE(readDimsProposal(&open, p));
    EXPECT_FALSE(readDimsProposal(nullptr, p));
}

}  // namespace

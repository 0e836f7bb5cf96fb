// Readers, predicates and the port geometry of the filter dialog.
#include <gtest/gtest.h>

#include <vector>

#include "diffeq/filter_params.h"
#include "filter_fixture.h"

namespace {

// Popup values count from 1 and the table from 0, so popup 4 is expected to give rounding[3],
// which is 1.
TEST(FilterReaders, RoundingAndOverflowPopups) {
    const int rounding[] = {2, 6, 3, 1, 5, 4, 0};
    for (int popup = 1; popup <= 7; ++popup) {
        FilterFixture f(FilterDialog().set(49, std::to_string(popup)));
        EXPECT_EQ(getRoundingMode(f.block()), rounding[popup - 1]) << popup;
    }
    // The temporary fixture lives until the end of the full expression, so the block is still
    // valid while the getter reads it.
    EXPECT_EQ(getOverflowMode(FilterFixture(FilterDialog().set(50, "1")).block()), 0);
    EXPECT_EQ(getOverflowMode(FilterFixture(FilterDialog().set(50, "2")).block()), 1);
}

TEST(FilterReaders, ChannelsAndFrameLengthByInputProcessing) {
    struct Case {
        const char* processing;
        int frame;
        std::vector<int> dims;
        int channels;
        int frameLength;
    };
    // In each row channels times frame length equals the number of elements: a 4 by 2 input is
    // either 2 channels of 4 samples or 8 channels of 1. An empty or open input keeps this at 0,
    // but the nonzero extent of an empty one is still reported.
    const Case cases[] = {
        {"1", 1, {8}, 1, 8},      // a 1-D frame is one channel of 8 samples
        {"1", 1, {4, 2}, 2, 4},   // columns are channels
        {"1", 0, {4, 2}, 2, 4},   // parameter 13 = 1 ignores the frame attribute
        {"2", 0, {4, 2}, 8, 1},   // elements are channels
        {"2", 0, {8}, 8, 1},
        {"3", 1, {4, 2}, 2, 4},   // as the input's frame attribute
        {"3", 0, {4, 2}, 8, 1},
        {"3", 1, {8}, 1, 8},
        {"1", 1, {0, 2}, 2, 0},   // empty signals
        {"1", 1, {2, 0}, 0, 2},
        {"1", 1, {}, 0, 0},       // open dimensions
    };
    for (const Case& c : cases) {
        // The trace prints the number of dimensions, not their extents.
        SCOPED_TRACE(::testing::Message() << "processing " << c.processing << " frame " << c.frame << " dims "
                                          << c.dims.size());
        FilterFixture f(FilterDialog().set(13, c.processing));
        f.setInput(0, 0, c.dims, 0, c.frame);
        EXPECT_EQ(getNumChannels(f.block()), c.channels);
        EXPECT_EQ(getFrameLength(f.block()), c.frameLength);
    }
}

TEST(FilterReaders, CoefficientsConstantPerFrame) {
    struct Case {
        const char* source;
        const char* rate;
        bool constant;
    };
    // The update rate matters for source 2 alone, where rate 0 means constant. The 0.5 row makes
    // sure the rate is not cut to an integer, since it would then read as 0 and count as constant.
    const Case cases[] = {{"1", "1", true}, {"3", "1", true}, {"2", "0", true}, {"2", "1", false}, {"2", "0.5", false}};
    for (const Case& c : cases) {
        FilterFixture f(FilterDialog().set(0, c.source).set(3, c.rate));
        EXPECT_EQ(coeffsConstantPerFrame(f.block()), c.constant) << c.source << " " << c.rate;
        // Wrapping in std::string compares the text; != on two const char pointers would compare
        // addresses.
        EXPECT_EQ(coeffsFromDialog(f.block()), std::string(c.source) != "2");
    }
}

TEST(FilterReaders, DenominatorPredicates) {
    struct Case {
        const char* type;
        const char* structure;
        bool denominator;
        bool df1;
    };
    const Case cases[] = {{"0", "2", true, true},  {"0", "5", true, false}, {"1", "0", false, false},
                          {"2", "0", true, false}, {"2", "6", false, false}, {"3", "3", false, true}};
    for (const Case& c : cases) {
        FilterFixture f(FilterDialog().set(1, c.type).set(2, c.structure));
        EXPECT_EQ(hasDenominatorCoefficients(f.block()), c.denominator) << c.type << " " << c.structure;
        EXPECT_EQ(isDF1Structure(f.block()), c.df1) << c.type << " " << c.structure;
    }
    EXPECT_TRUE(isFirstDenCoeffOne(FilterFixture(FilterDialog().set(4, "1")).block()));
    // 1.5 must not pass as one, which it would if the value were cut to an integer before the
    // comparison.
    EXPECT_FALSE(isFirstDenCoeffOne(FilterFixture(FilterDialog().set(4, "1.5")).block()));
}

// Every dialog number is read through one saturating conversion: empty
// gives 0, NaN 0, infinities and huge values saturate; nothing is undefined.
TEST(FilterReaders, OutOfRangeDialogNumbersAreDefined) {
    struct Case {
        const char* literal;
        int asInt;
        std::int64_t asInt64;
    };
    // A vector is read by its first element, and the fraction is dropped toward zero, so [7.9 2]
    // gives 7. The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int
    // before the minus sign is applied.
    const Case cases[] = {
        {"[]", 0, 0},
        {"NaN", 0, 0},
        {"Inf", 2147483647, INT64_MAX},
        {"-Inf", -2147483647 - 1, INT64_MIN},
        {"1e300", 2147483647, INT64_MAX},
        {"-1e300", -2147483647 - 1, INT64_MIN},
        {"[7.9 2]", 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.literal);
        FilterDialog d;
        // The bound must match the size of FilterDialog::p. Parameters 5 and 6, the numerator and
        // denominator, keep their valid defaults while the rest take the literal.
        for (int i = 0; i < 51; ++i) {
            if (i != 5 && i != 6) d.set(i, c.literal);
        }
        FilterFixture f(d);
        f.setInput(0, sfix(16, 12), {4, 1}, 0, 1);
        f.setOutput(sfix(16, 15));
        EXPECT_EQ(readIntParam13(f.block()), c.asInt);
        EXPECT_EQ(readInt64Param15(f.block()), c.asInt64);
        EXPECT_EQ(readIntParam16(f.block()), c.asInt);
        EXPECT_EQ(readIntParam17(f.block()), c.asInt);
        // The lengths are overwritten from call to call and not compared. These calls just have to
        // return for each literal, with saturated numbers reaching their mode and length handling.
        int w = 0, fl = 0, w2 = 0, fl2 = 0, fl3 = 0;
        getProductOutputWordFracLengths(f.block(), &w, &fl);
        getAccumulatorNumDenFracLengths(f.block(), &w, &fl, &fl2);
        getSectionIOWordFracLengths(f.block(), &w, &fl, &w2, &fl3);
        getTapSumWordFracLengths(f.block(), &w, &fl);
        getCoefficientWordFracLengths(f.block(), &w, &fl, 3.0, true);
        (void)getRoundingMode(f.block());
        (void)getOverflowMode(f.block());
        (void)getNumChannels(f.block());
        (void)coeffsConstantPerFrame(f.block());
        // Whichever error came first is accepted, as long as each literal has left one on the
        // record by now.
        checkFilterParameters(f.block());
        EXPECT_FALSE(f.firstErrorId().empty());
    }
}

}  // namespace

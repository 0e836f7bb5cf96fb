// Word- and fraction-length rules.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "test_block.h"
#include "velshared/wordlength.h"

using namespace VELSimCommon;
using velshared_test::TestBlock;

namespace {
// Independent reference: the largest fl that fits, by scanning from far above.
int referenceBestFracLength(double v, int wl, bool isSigned) {
    if (v == 0.0 || !std::isfinite(v)) v = 1.0;
    if (!isSigned) v = std::fabs(v);
    for (int fl = 400; fl > -400; --fl) {
        const double r = std::round(std::ldexp(v, fl));
        // r is whole, so r <= 2^n - 1 is r < 2^n (exact in double for every n)
        const bool ok = isSigned ? (r >= -std::ldexp(1.0, wl - 1) && r < std::ldexp(1.0, wl - 1))
                                 : (r >= 0 && r < std::ldexp(1.0, wl));
        if (ok) return fl;
    }
    return -400;
}
}  // namespace

TEST(BestPrecision, WorkedExamples) {
    EXPECT_EQ(dspComputeBestPrecFracLength(3, 8, 1), 5);
    EXPECT_EQ(dspComputeBestPrecFracLength(-1, 16, 1), 15);
    EXPECT_EQ(dspComputeBestPrecFracLength(4.0, 16, 1), 12);
    EXPECT_EQ(dspComputeBestPrecFracLength(0.0, 16, 1), 14);  // as 1
    EXPECT_EQ(dspComputeBestPrecFracLength(std::numeric_limits<double>::quiet_NaN(), 16, 1), 14);
    EXPECT_EQ(dspComputeBestPrecFracLength(1.0, 8, 0), 7);    // 128 of 255
    EXPECT_EQ(dspComputeBestPrecFracLength(0.99999, 8, 1), 6);  // rounds to 128 at fl 7: too big
}

TEST(BestPrecision, AgreesWithAScanOverManyValues) {
    const double values[] = {3, -1, 4, 0.1, -0.1, 0.75, 1000, -1000.5, 1e-9, 123456.789, 0.49999, -2.5e6, 7};
    for (double v : values)
        for (int wl : {1, 2, 8, 16, 32, 53, 64, 128})
            for (int s : {0, 1}) EXPECT_EQ(dspComputeBestPrecFracLength(v, wl, s), referenceBestFracLength(v, wl, s))
                                     << v << " wl " << wl << " signed " << s;
}

TEST(MaxAbsValue, SignedAndFirstWins) {
    const double d[] = {1, -3, 3, 2};
    EXPECT_EQ(dspGetDoubleValueWithMaxAbsVal(d, 4, false), -3);
    EXPECT_EQ(dspGetDoubleValueWithMaxAbsVal(d, 2, true), -3);  // complex: components
    const double c[] = {1, 0.5, -0.25, -4};
    EXPECT_EQ(dspGetDoubleValueWithMaxAbsVal(c, 2, true), -4);
    EXPECT_EQ(dspGetDoubleValueWithMaxAbsVal(c, 2, false), 1);
    EXPECT_EQ(dspGetDoubleValueWithMaxAbsVal(c, 0, false), 0);
    EXPECT_EQ(dspGetDoubleValueWithMaxAbsVal(nullptr, 3, false), 0);
}

TEST(LengthRules, AdderProductAccumulator) {
    int wl = 0, fl = 0;
    dspComputeAdderWordAndFracLength(16, 15, 8, 2, wl, fl);
    EXPECT_EQ(fl, 15);
    EXPECT_EQ(wl, 15 + 7);  // integer bits max(1, 6) + 1
    dspComputeProdOutWordAndFracLength(16, 15, 12, 10, wl, fl, true, true);
    EXPECT_EQ(wl, 28);
    EXPECT_EQ(fl, 25);
    TestBlock b;
    const struct {
        int nAdds, growth;
    } acc[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {7, 3}, {8, 4}};
    for (const auto& a : acc) {
        dspComputeAccumWordAndFracLength(b, 20, 18, wl, fl, a.nAdds, true);
        EXPECT_EQ(wl, 20 + a.growth) << a.nAdds;
        EXPECT_EQ(fl, 18);
    }
    dspComputeAccumInternalRuleAsTwoInputSignedSum(b, wl, fl, 16, 12, 4, 0, 1, 1);
    EXPECT_EQ(fl, 12);
    EXPECT_EQ(wl, 12 + 4 + 1);  // max(16 - 12, 4) + 1 integer bits
    EXPECT_TRUE(b.log().empty());
}

TEST(LengthRules, TooLongResultIsReportedOnce) {
    TestBlock b;
    int wl = 0, fl = 0;
    dspComputeProdOutWordAndFracLength(b, 70, 60, 70, 60, wl, fl, true, true);
    EXPECT_EQ(wl, 140);
    ASSERT_EQ(b.log().size(), 1u);
    EXPECT_EQ(b.log()[0].message.id, "velshared:system:wordLengthRuleTooLong");
    dspSetProdOutInternalRuleErr(b, ProductPrefix::comm, wl);  // replaces nothing: already named
    EXPECT_EQ(b.log().size(), 1u);
    EXPECT_EQ(b.log()[0].message.args, (std::vector<std::string>{"product output", "140"}));

    TestBlock c;
    dspSetAccumInternalRuleErr(c, ProductPrefix::comm, 130);
    ASSERT_EQ(c.log().size(), 1u);
    EXPECT_EQ(c.log()[0].message.args[0], "accumulator");
    TestBlock d;
    dspComputeAccumWordAndFracLength(d, 128, 0, wl, fl, 1, true);
    EXPECT_EQ(d.lastId(), "velshared:system:wordLengthRuleTooLong");

    // A rule after a refusal adds no record: the QAM demodulator's adder of a
    // 128-bit input (fraction 60) and a 16-bit constellation (fraction 14)
    // gives 60 + 68 + 1 = 129 bits; the product of that sum with itself
    // (258 bits) that follows is not recorded again.
    TestBlock e;
    dspComputeAdderWordAndFracLength(e, 128, 60, 16, 14, wl, fl);
    EXPECT_EQ(wl, 129);
    dspComputeProdOutWordAndFracLength(e, wl, fl, wl, fl, wl, fl, true, true);
    EXPECT_EQ(wl, 258);
    ASSERT_EQ(e.log().size(), 1u);
    EXPECT_EQ(e.log()[0].message.args, (std::vector<std::string>{"adder", "129"}));
    // The accumulator given as a two-input signed sum: one record, named as
    // the accumulator's.
    TestBlock f;
    dspComputeAccumInternalRuleAsTwoInputSignedSum(f, wl, fl, 128, 0, 4, 0, 1, 1);
    EXPECT_EQ(wl, 129);
    ASSERT_EQ(f.log().size(), 1u);
    EXPECT_EQ(f.log()[0].message.args, (std::vector<std::string>{"accumulator", "129"}));
}

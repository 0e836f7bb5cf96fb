// The normalisation scale against closed forms, the run-time parameters and
// the fixed-point word-length rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "callbackbridge/host_services.h"
#include "pam_block.h"
#include "velshared/wordlength.h"

namespace {

// The value of run-time parameter i, a stored integer scaled by its fraction
// length for fixed-point types.
double rtpValue(PamBlock& b, int i) {
    // A missing slot throws here through at(), so callers that might have none check the list
    // first.
    const auto& rtp = b.record().rtps.at(static_cast<std::size_t>(i));
    sysobj::host::DataTypeInfo info;
    EXPECT_TRUE(sysobj::host::findDataType(rtp.dataType, info));
    const void* data = rtp.buffer.data();
    if (rtp.dataType == 0) return *static_cast<const double*>(data);
    if (rtp.dataType == 1) return *static_cast<const float*>(data);
    std::int64_t stored = 0;
    // The storage size picks the integer to read, not the word length: a 10-bit type kept in two
    // bytes is read as int16 and sign-extended into the 64-bit value.
    switch (info.size) {
        case 1: stored = *static_cast<const std::int8_t*>(data); break;
        case 2: stored = *static_cast<const std::int16_t*>(data); break;
        case 4: stored = *static_cast<const std::int32_t*>(data); break;
        default: std::memcpy(&stored, data, 8); break;
    }
    // For example, a stored 6144 with fraction length 11 gives 6144 / 2048 = 3. A negative
    // fraction length multiplies instead.
    return std::ldexp(static_cast<double>(stored), -info.fracLength);
}

// Names come in slot order, so comparing the whole list checks presence, absence and position
// together.
std::vector<std::string> rtpNames(PamBlock& b) {
    std::vector<std::string> names;
    for (const auto& rtp : b.record().rtps) names.push_back(rtp.name);
    return names;
}

// Work widths of a double (or fixed-point) input of 4 samples.
void prepare(PamBlock& b, int inputType = 0) {
    // Types and widths have to be propagated first; the tests read the run-time parameters only
    // after the work widths are set. A failed ASSERT leaves this helper but not the calling test.
    ASSERT_EQ(b.propagate(inputType, 4), "");
    ASSERT_EQ(b.setWorkWidths(), "");
}

struct ScaleCase {
    const char* name;
    PamDialog dialog;
    double scale;  // 1: no "modDemap"
};

TEST(PamNormalisation, ClosedFormScales) {
    // The scale is 2 / d. Average power gives d = sqrt(12 * 5 / 15) = 2 and peak power gives d = 2
    // * sqrt(9) / 3 = 2, both unit scale. In the last row 2 / d is just above 1 - 2^-23, so it
    // still counts as 1 and no parameter is expected.
    const std::vector<ScaleCase> cases = {
        {"M 4, average power 5: d = 2", PamDialog().set(3, "2").set(5, "5"), 1.0},
        {"M 4, peak power 9: d = 2", PamDialog().set(3, "3").set(6, "9"), 1.0},
        {"M 2, peak power 1: d = 2", PamDialog().set(0, "2").set(3, "3").set(6, "1"), 1.0},
        {"M 8, minimum distance 1", PamDialog().set(0, "8").set(4, "1"), 2.0},
        {"M 8, minimum distance 2 + 2^-22 (scale within 2^-23)",
         PamDialog().set(0, "8").set(4, exactLiteral(2.0 + std::ldexp(1.0, -22))), 1.0},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        PamBlock b(c.dialog);
        prepare(b);
        if (c.scale == 1.0) {
            EXPECT_TRUE(rtpNames(b).empty());
        } else {
            // The name is asserted before the value is read, because slot 0 means "modDemap" only
            // when the scale is not 1. The value 2 / 1 is exact, so no tolerance is needed.
            ASSERT_EQ(rtpNames(b), (std::vector<std::string>{"modDemap"}));
            EXPECT_EQ(rtpValue(b, 0), c.scale);
        }
    }
}

TEST(PamNormalisation, RandomPowersMatchTheClosedForms) {
    std::mt19937 rng(29);
    std::uniform_real_distribution<double> power(0.01, 100.0);
    for (int trial = 0; trial < 6; ++trial) {
        // Even sizes from 2 to 128. The fixed seed and the order of the draws make each trial
        // repeatable.
        const int M = 2 * (1 + static_cast<int>(rng() % 64));
        const double P = power(rng);
        const double Pk = power(rng);
        SCOPED_TRACE(M);
        PamBlock avg(PamDialog().set(0, std::to_string(M)).set(3, "2").set(5, exactLiteral(P)));
        prepare(avg);
        const double dAvg = std::sqrt(12.0 * P / (static_cast<double>(M) * M - 1.0));
        // A scale close enough to 1 would leave the list empty, so this stops the test before slot
        // 0 is read.
        ASSERT_FALSE(avg.record().rtps.empty());
        EXPECT_NEAR(rtpValue(avg, 0), 2.0 / dAvg, 1e-12 * (2.0 / dAvg));
        PamBlock peak(PamDialog().set(0, std::to_string(M)).set(3, "3").set(6, exactLiteral(Pk)));
        prepare(peak);
        // The outermost level is (M - 1) * d / 2 and its square is the peak power. With M = 4 and
        // power 1, d is 2/3 and the scale 3.
        const double dPeak = 2.0 * std::sqrt(Pk) / (M - 1.0);
        ASSERT_FALSE(peak.record().rtps.empty());
        EXPECT_NEAR(rtpValue(peak, 0), 2.0 / dPeak, 1e-12 * (2.0 / dPeak));
    }
}

// M * M - 1 would overflow 32-bit integers above M = 46340.
TEST(PamNormalisation, LargeMAveragePowerIsFormedInDouble) {
    // 65536 squared is 2^32, which a 32-bit integer cannot hold. Formed in double, the expected
    // scale is about 37837.
    PamBlock b(PamDialog().set(0, "65536").set(3, "2").set(5, "1"));
    prepare(b);
    const double d = std::sqrt(12.0 / (65536.0 * 65536.0 - 1.0));
    ASSERT_EQ(rtpNames(b), (std::vector<std::string>{"modDemap"}));
    EXPECT_NEAR(rtpValue(b, 0), 2.0 / d, 1e-12 * (2.0 / d));
}

// Average power 5 with M = 4 gives d = 2, so there is no "modDemap" and "mMinusOne" moves to slot
// 0. After adding 3 the levels are 0, 2, 4 and 6, which makes 5 the boundary below the top level.
TEST(PamFixptRules, UnitScaleRunTimeParametersStartAtIndexZero) {
    PamBlock b(PamDialog().set(3, "2").set(5, "5"));
    prepare(b, sysobj::host::registerFixptType(true, 16, 14));
    EXPECT_EQ(rtpNames(b), (std::vector<std::string>{"mMinusOne", "max2xSumVal", "oneHalfSumVal"}));
    EXPECT_EQ(rtpValue(b, 0), 3.0);
    EXPECT_EQ(rtpValue(b, 1), 5.0);
}

TEST(PamFixptRules, SumWordLengthFromTheDialog) {
    struct Row {
        const char* wordLength;
        int fracLength;
        double oneHalf;
    };
    // The largest sum for M = 8 is 14, needing 4 integer bits and a sign: 16 - 4 - 1 = 11 and 3 -
    // 4 - 1 = -2. At fraction length -2 the step is 4, so the constant 1 is stored as 0.
    for (const Row& r : {Row{"16", 11, 1.0}, Row{"3", -2, 0.0}}) {
        SCOPED_TRACE(r.wordLength);
        PamBlock b(PamDialog().set(0, "8").set(15, "3").set(16, r.wordLength));
        prepare(b, sysobj::host::registerFixptType(true, 16, 14));
        ASSERT_EQ(rtpNames(b), (std::vector<std::string>{"mMinusOne", "max2xSumVal", "oneHalfSumVal"}));
        sysobj::host::DataTypeInfo info;
        ASSERT_TRUE(sysobj::host::findDataType(b.record().rtps[0].dataType, info));
        EXPECT_TRUE(info.isSigned);
        EXPECT_EQ(info.fracLength, r.fracLength);
        EXPECT_EQ(rtpValue(b, 2), r.oneHalf);
    }
}

TEST(PamFixptRules, InternalSumRuleAtUnitScaleAddsTheIntegerMMinusOne) {
    PamBlock b;  // M = 4, minimum distance 2, sum mode 1
    prepare(b, sysobj::host::registerFixptType(true, 16, 14));
    int wl = 0;
    int fl = 0;
    // Fills wl and fl by reference. The pair 16, 14 describes the input, and 3, 0 the integer M -
    // 1 = 3, which takes 3 bits with its sign. At unit scale the input enters the sum directly,
    // without a product.
    VELSimCommon::dspComputeAccumInternalRuleAsTwoInputSignedSum(nullptr, wl, fl, 16, 14, 3, 0, 1, 1);
    sysobj::host::DataTypeInfo info;
    ASSERT_TRUE(sysobj::host::findDataType(b.record().rtps.at(0).dataType, info));
    EXPECT_EQ(info.wordLength, wl);
    EXPECT_EQ(info.fracLength, fl);
}

TEST(PamFixptRules, ProductWordLength129IsRefusedByTheChecker) {
    // Distance 1 makes the scale 2, so a product is needed. The dialog check accepts 129, and the
    // refusal comes only once a fixed-point input type is proposed.
    PamBlock b(PamDialog().set(0, "8").set(4, "1").set(11, "2").set(12, "129"));
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    const std::string error = b.proposeInputType(0, sysobj::host::registerFixptType(true, 16, 14));
    EXPECT_NE(error, "");
    // The error has to be more than the bare message identifier.
    EXPECT_NE(error, "comm:system:prodOutWdLenGT128");
}

}  // namespace

// Word and fraction lengths of the fixed-point QAM demodulator on a block
// propagated with a fixed-point input: the constellation's best precision,
// the internal rules chained through Accumulator 2, the dialog's pairs, the
// inverse noise variance and the quotient rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "callbackbridge/host_services.h"
#include "fixpt/qam_fixpt_types.h"
#include "qam_demod_harness.h"
#include "velshared/datatypes.h"
#include "velshared/wordlength.h"

namespace {

// A block with input type inputType (4 rows) after the work widths.
void prepare(QamDemodBlock& b, int inputType) {
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    ASSERT_EQ(b.proposeInputType(0, inputType), "");
    ASSERT_EQ(b.proposeInputDims(0, {4, 1}), "");
    ASSERT_EQ(b.setWorkWidths(), "");
}

bool operator==(const WordFrac& a, const WordFrac& b) { return a.wl == b.wl && a.fl == b.fl; }

TEST(QamDemodFixptTypes, ConstellationTakesTheLargestMagnitudeOnly) {
    // Largest component magnitude 3, signs not mattering: (8, best precision
    // of 3 in 8 signed bits) = (8, 5).
    ASSERT_EQ(VELSimCommon::dspComputeBestPrecFracLength(3, 8, 1), 5);
    for (const char* re : {"[3 -1 0.5 -2]", "[-3 1 0.5 2]"}) {
        QamDemodParams p;
        p.set(0, re).set(1, "[0 1 -1 2]").set(10, "2").set(11, "8");
        QamDemodBlock b(p);
        prepare(b, 4);
        const QamDistanceLengths L = resolveDistanceFixptAttributes(&b.record(), 0, 0, true, 0, nullptr, nullptr);
        EXPECT_TRUE(L.constellation == (WordFrac{8, 5})) << re;
        EXPECT_EQ(VELSimCommon::dspGetDataTypeSignedStatus(&b.record(), b.record().rtps[0].dataType), 1);
        // From the dialog's arrays (propagation) the same pair.
        const double r[4] = {-3, 1, 0.5, 2}, i[4] = {0, 1, -1, 2};
        const QamDistanceLengths P = resolveDistanceFixptAttributes(&b.record(), 0, 0, false, 4, r, i);
        EXPECT_TRUE(P.constellation == (WordFrac{8, 5}));
    }
}

TEST(QamDemodFixptTypes, InternalRulesAndDialogPairs) {
    struct Row {
        std::vector<std::pair<int, std::string>> set;
        WordFrac acc1, prodIn, prodOut, acc2;
    };
    // Input sfix16 with 12 fraction bits; constellation 16 bits, largest 1
    // (the QPSK default): best precision 14. Accumulator 1 by the adder
    // rule: fl 14, wl 14 + max(4, 2) + 1 = 19; product 38/28; Accumulator 2
    // from a product one bit narrower with one addition: 37 + 1 = 38.
    const std::vector<Row> rows = {
        {{}, {19, 14}, {19, 14}, {38, 28}, {38, 28}},
        {{{12, "2"}, {13, "10"}, {14, "6"}}, {10, 6}, {10, 6}, {20, 12}, {20, 12}},
        {{{15, "2"}, {16, "12"}, {17, "9"}}, {19, 14}, {12, 9}, {24, 18}, {24, 18}},
        {{{18, "2"}, {19, "30"}, {20, "20"}, {21, "2"}, {22, "17"}, {23, "5"}}, {19, 14}, {19, 14}, {30, 20}, {17, 5}},
    };
    const int input = sysobj::host::registerFixptType(true, 16, 12);
    for (const Row& row : rows) {
        QamDemodParams p;
        p.set(10, "1");
        for (const auto& [i, v] : row.set) p.set(i, v);
        QamDemodBlock b(p);
        prepare(b, input);
        const QamDistanceLengths L = resolveDistanceFixptAttributes(&b.record(), 0, 0, true, 0, nullptr, nullptr);
        const std::string where = row.set.empty() ? "rules" : std::to_string(row.set.front().first);
        EXPECT_TRUE(L.constellation == (WordFrac{16, 14})) << where;
        EXPECT_TRUE(L.acc1 == row.acc1) << where << " " << L.acc1.wl << "/" << L.acc1.fl;
        EXPECT_TRUE(L.prodIn == row.prodIn) << where;
        EXPECT_TRUE(L.prodOut == row.prodOut) << where << " " << L.prodOut.wl << "/" << L.prodOut.fl;
        EXPECT_TRUE(L.acc2 == row.acc2) << where << " " << L.acc2.wl << "/" << L.acc2.fl;
    }
}

TEST(QamDemodFixptTypes, AProductBeyond128BitsStopsTheResolution) {
    QamDemodParams p;
    p.set(12, "2").set(13, "100").set(14, "10");
    QamDemodBlock b(p);
    prepare(b, 4);
    resolveDistanceFixptAttributes(&b.record(), 0, 0, true, 0, nullptr, nullptr);
    EXPECT_TRUE(b.record().hasError);
}

TEST(QamDemodFixptTypes, InverseVarianceAndQuotient) {
    struct Row {
        std::string mode, wl, fl;
        WordFrac expected;
    };
    // σ² = 0.25: 1/σ² = 4 in the 16-bit input's word length, best precision
    // 12; in 10 bits 6; from the dialog as given.
    ASSERT_EQ(VELSimCommon::dspComputeBestPrecFracLength(4.0, 16, 1), 12);
    const std::vector<Row> rows = {{"1", "16", "15", {16, 12}}, {"2", "10", "15", {10, 6}}, {"3", "12", "3", {12, 3}}};
    for (const Row& row : rows) {
        QamDemodParams p;
        p.set(30, row.mode).set(31, row.wl).set(32, row.fl);
        QamDemodBlock b(p);
        prepare(b, 4);
        const WordFrac inv = resolveInvVarianceAttributes(&b.record(), 1 / 0.25, 0);
        EXPECT_TRUE(inv == row.expected) << row.mode << ": " << inv.wl << "/" << inv.fl;
    }
    // Quotient of (20, 8) by (16, 10): fl = max(8, 10) = 10, integer bits
    // (20 - 8) + 10 + 2 = 24, wl 34.
    QamDemodBlock b;
    prepare(b, 4);
    const WordFrac q = resolveQuotientAttributes(&b.record(), {20, 8}, {16, 10});
    EXPECT_TRUE(q == (WordFrac{34, 10})) << q.wl << "/" << q.fl;
}

}  // namespace

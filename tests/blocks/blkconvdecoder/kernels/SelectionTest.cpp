/*
 * Pins down how a decision type and a set of port types are turned into an index, once for the
 * decode loops and once for the branch metrics. Known combinations must give fixed positions, and
 * unsupported ones an error code. The table of decode loops is also checked for gaps and for the
 * entries that are meant to be shared, since an index is only useful if the table keeps the same
 * layout.
 */
#include <gtest/gtest.h>

#include <set>

#include "vitdec/BranchMetrics.h"
#include "vitdec/DecodeLoop.h"

namespace {

VitDecPortTypes types(int32_t decision, int32_t input, int32_t output, bool erasure = false,
                      int32_t erasureType = kTypeBoolean, bool punctured = false)
{
    return VitDecPortTypes{decision, input, erasure, erasureType, output, punctured};
}

TEST(SelectDecodeLoopIndex, WorkedPositions)
{
    // The index is 99 * half + 9 * group + output place: 125 = 99 + 9 * 2 + 8, 9 = 9 * 1 + 0 and
    // 190 = 99 + 9 * 10 + 1. Double erasures use the first half.
    EXPECT_EQ(selectDecodeLoopIndex(types(kVitDecSoft, kTypeDouble, kTypeDouble)).index, 125);
    EXPECT_EQ(selectDecodeLoopIndex(types(kVitDecUnquantized, kTypeSingle, kTypeBoolean, true, kTypeDouble)).index, 9);
    EXPECT_EQ(selectDecodeLoopIndex(types(kVitDecHard, kTypeBoolean, kTypeInt8)).index, 190);
    EXPECT_EQ(decodeLoopTable[190], decodeLoopTable[99 + 9 * 5 + 1]);
}

TEST(SelectDecodeLoopIndex, ReportsUnsupportedTypes)
{
    EXPECT_EQ(selectDecodeLoopIndex(types(kVitDecHard, 9, kTypeDouble)).error, VitDecSelectError::invalidDataTp);
    EXPECT_EQ(selectDecodeLoopIndex(types(kVitDecHard, kTypeDouble, kTypeDouble, true, kTypeInt8)).error,
              VitDecSelectError::invalidDataTp);
    EXPECT_EQ(selectDecodeLoopIndex(types(kVitDecHard, kTypeDouble, 12)).error,
              VitDecSelectError::dataTypeUnsupported);
    EXPECT_EQ(selectDecodeLoopIndex(types(kVitDecUnquantized, kTypeInt16, kTypeDouble)).error,
              VitDecSelectError::invalidDataTp);
    // Integer input is valid for hard decisions, even with double erasures; the unquantized case
    // above rejects it.
    EXPECT_EQ(selectDecodeLoopIndex(types(kVitDecHard, kTypeUint32, kTypeDouble, true, kTypeDouble)).error,
              VitDecSelectError::none);
}

TEST(DecodeLoopTable, HoldsOneHundredSixtyDistinctMembersInTheirPlaces)
{
    std::set<VitDecodeLoopFn> distinct(decodeLoopTable.begin(), decodeLoopTable.end());
    EXPECT_EQ(distinct.count(nullptr), 0u);
    // Of 11 groups, group 10 repeats group 5, and of 9 outputs two share a function, so 2 * 10 * 8
    // = 160 remain from 198 entries.
    EXPECT_EQ(distinct.size(), 160u);
    for (int half = 0; half < 2; ++half) {
        for (int group = 0; group < 11; ++group) {
            const int base = 99 * half + 9 * group;
            EXPECT_EQ(decodeLoopTable[base], decodeLoopTable[base + 2]); // boolean and uint8 outputs
        }
        for (int p = 0; p < 9; ++p) {
            EXPECT_EQ(decodeLoopTable[99 * half + 90 + p], decodeLoopTable[99 * half + 45 + p]);
        }
    }
    EXPECT_NE(decodeLoopTable[0], decodeLoopTable[99]); // double versus byte erasures
}

TEST(SelectBranchMetricIndex, WorkedPositions)
{
    EXPECT_EQ(selectBranchMetricIndex(types(kVitDecSoft, kTypeUint16, kTypeDouble, false, 0, true)).index, 14);
    EXPECT_EQ(selectBranchMetricIndex(types(kVitDecUnquantized, kTypeSingle, kTypeDouble, true, kTypeBoolean)).index,
              7);
    EXPECT_EQ(selectBranchMetricIndex(types(kVitDecHard, kTypeBoolean, kTypeDouble, true, kTypeDouble)).index, 26);
    EXPECT_EQ(selectBranchMetricIndex(types(kVitDecHard, kTypeInt8, kTypeDouble, true, kTypeBoolean, true)).index,
              29);
    EXPECT_EQ(selectBranchMetricIndex(types(kVitDecUnquantized, kTypeDouble, kTypeDouble, false, 0, true)).index, 2);
    // An unknown input type gives index 0 here, whereas selectDecodeLoopIndex reports
    // invalidDataTp for one.
    EXPECT_EQ(selectBranchMetricIndex(types(kVitDecHard, 42, kTypeDouble)).index, 0);
    EXPECT_EQ(selectBranchMetricIndex(types(kVitDecHard, kTypeDouble, kTypeDouble, true, kTypeUint8)).error,
              VitDecSelectError::invalidDataTp);
}

} // namespace

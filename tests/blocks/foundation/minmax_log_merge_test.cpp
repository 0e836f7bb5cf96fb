// Merging the min/max/overflow records of fixed-point values by label.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/minmax_log_merge.h"
#include "velnumeric/FixptFactory.h"

namespace {

using VELDSPFixpt::Fixpt;
using VELDSPFixpt::FixptFactory;
using VELDSPFixpt::FixptLogRecord;

// Builds labelled 16-bit fixed-point values, gives their log records known counters and ranges,
// and merges them one after another through a shared map. The first value seen under a label lends
// its record to the map, and later values with that label add into that record. The map refers to
// records it does not own, so the values have to outlive its use.
std::unique_ptr<Fixpt> value(const std::string& label) {
    VELDSPFixpt::DSPDataAttributesFields fields;
    fields.wordLength = 16;
    fields.label = label;
    return std::unique_ptr<Fixpt>(FixptFactory::createFixpt(VELDSPFixpt::DSPDataAttributesHandle(fields), 1, 0));
}

// Sets the counters and writes the values, so the value's log notes them
// as its minimum and maximum (range flag 1).
void record(Fixpt& v, std::uint32_t c0, std::uint32_t c1, std::uint32_t c2, std::initializer_list<int> written) {
    for (int x : written) {
        v[0] = x;
    }
    // The counters are set after the writes, so anything the writes might have counted is replaced
    // by the numbers the test chose.
    FixptLogRecord& r = v.getLogRecord();
    r.counters[0] = c0;
    r.counters[1] = c1;
    r.counters[2] = c2;
}

TEST(MergeMinMaxOverflowLogs, SecondValueOfALabelAddsIntoTheFirst) {
    auto first = value("State metrics");
    auto second = value("State metrics");
    record(*first, 2, 0, 1, {-4, 9});
    record(*second, 3, 1, 0, {-7, 5});
    ASSERT_EQ(first->getLogRecord().rangeFlag, 1);
    MinMaxLogMap map;
    // The first call only enters the record under its label. The second adds 3, 1, 0 to 2, 0, 1,
    // giving 5, 1, 1, and widens -4..9 by -7..5 to -7..9.
    mergeMinMaxOverflowLogs(first.get(), map, true);
    mergeMinMaxOverflowLogs(second.get(), map, true);
    const FixptLogRecord& t = first->getLogRecord();
    EXPECT_EQ(t.counters[0], 5u);
    EXPECT_EQ(t.counters[1], 1u);
    EXPECT_EQ(t.counters[2], 1u);
    EXPECT_EQ(t.minimum, -7);
    EXPECT_EQ(t.maximum, 9);
    // Merging goes one way: the second value's record keeps its own counters and range.
    const FixptLogRecord& s = second->getLogRecord();
    EXPECT_EQ(s.counters[0], 3u);
    EXPECT_EQ(s.counters[1], 1u);
    EXPECT_EQ(s.minimum, -7);
    EXPECT_EQ(s.maximum, 5);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.find("State metrics"), &first->getLogRecord());
}

TEST(MergeMinMaxOverflowLogs, WithoutRangeFlagOnlyCountersChange) {
    auto first = value("State metrics");
    auto second = value("State metrics");
    // With nothing written the range flag stays 0. The counters are still added, but the second
    // value's range of -7 to 50 must not reach this record.
    record(*first, 2, 0, 1, {});
    record(*second, 3, 1, 0, {-7, 50});
    ASSERT_EQ(first->getLogRecord().rangeFlag, 0);
    const double lo = first->getLogRecord().minimum;
    const double hi = first->getLogRecord().maximum;
    MinMaxLogMap map;
    mergeMinMaxOverflowLogs(first.get(), map, true);
    mergeMinMaxOverflowLogs(second.get(), map, true);
    const FixptLogRecord& t = first->getLogRecord();
    EXPECT_EQ(t.counters[0], 5u);
    EXPECT_EQ(t.counters[1], 1u);
    EXPECT_EQ(t.counters[2], 1u);
    EXPECT_EQ(t.minimum, lo);
    EXPECT_EQ(t.maximum, hi);
}

TEST(MergeMinMaxOverflowLogs, LabelsKeptApartAndTopValueSkipped) {
    auto a = value("Accumulator");
    auto b = value("Output");
    MinMaxLogMap map;
    // A false last argument marks the top value, which is passed over and leaves no entry in the
    // map.
    mergeMinMaxOverflowLogs(a.get(), map, false);
    EXPECT_TRUE(map.empty());
    mergeMinMaxOverflowLogs(a.get(), map, true);
    mergeMinMaxOverflowLogs(b.get(), map, true);
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.find("Output"), &b->getLogRecord());
}

// The table allocates nothing (merging runs in destructors): labels past its
// size keep their own records, and those within it still merge.
TEST(MergeMinMaxOverflowLogs, LabelsPastTheTableKeepTheirOwnRecords) {
    std::vector<std::unique_ptr<Fixpt>> values;
    MinMaxLogMap map;
    // The bound is inclusive, so one label more than the table holds is offered; the last one must
    // be turned away without disturbing the others.
    for (std::size_t k = 0; k <= MinMaxLogMap::kLabels; ++k) {
        values.push_back(value("Label " + std::to_string(k)));
        mergeMinMaxOverflowLogs(values.back().get(), map, true);
    }
    EXPECT_EQ(map.size(), MinMaxLogMap::kLabels);
    EXPECT_EQ(map.find("Label " + std::to_string(MinMaxLogMap::kLabels)), nullptr);
    // A full table still finds the labels it has: the 3 counted here lands in the record of the
    // first "Label 0".
    auto again = value("Label 0");
    record(*again, 3, 0, 0, {});
    mergeMinMaxOverflowLogs(again.get(), map, true);
    EXPECT_EQ(values.front()->getLogRecord().counters[0], 3u);
}

}  // namespace

// Min/max/overflow statistics: event counts, extremes of the written
// values, the block's logging mode, publication at destruction and the
// merge by label that the block foundation performs.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "FixptTestSupport.h"

namespace {

using namespace fxtest;

// Turns the address of an int into a block handle. The tests only compare such handles, so a
// distinct int is enough to stand for a distinct block.
SysObjAdaptorSFun* fakeBlock(int& tag)
{
    return reinterpret_cast<SysObjAdaptorSFun*>(&tag);
}

// The source holds 50, -50, 1.5 and 0, and both targets are 6-bit signed integers with a range of
// -32 to 31. Wrapping takes 50 to 50 - 64 = -14 and -50 to 14, while saturation gives 31 and -32.
// In a record, counters[0] holds wraps, counters[1] saturations and counters[2] precision losses.
TEST(Statistics, CountsWrapsSaturationsAndPrecisionLoss)
{
    // Declared outside the inner block because values publish their records when destroyed. The
    // capture has to outlive them, since its destructor removes the sink.
    LogCapture logs;
    {
        std::int8_t src[4] = {100, -100, 3, 0};  // sfix8_En1: 50, -50, 1.5, 0
        std::unique_ptr<Fixpt> in(FixptFactory::createFixpt(makeHandle({.own = {true, 8, 1}}), static_cast<const void*>(src), 4));
        // Rounding code 3 is floor, so 1.5 becomes 1 in both targets and counts as one precision
        // loss in each.
        std::unique_ptr<Fixpt> wrap(FixptFactory::createFixpt(
            makeHandle({.own = {true, 6, 0}, .rounding = 3, .overflow = 0, .label = "wrap"}), 1, 0));
        std::unique_ptr<Fixpt> sat(FixptFactory::createFixpt(
            makeHandle({.own = {true, 6, 0}, .rounding = 3, .overflow = 1, .label = "sat"}), 1, 0));
        for (int k = 0; k < 4; ++k) {
            (*wrap)[0] = (*in)[k];  // 50 wraps, -50 wraps, 1.5 loses precision, 0 nothing
            (*sat)[0] = (*in)[k];
        }
        // A zero divisor has no representable quotient. The result goes to the end of the range
        // that matches the numerator's sign, whatever the overflow mode of the target.
        std::int8_t zero[1] = {0};
        std::unique_ptr<Fixpt> den(FixptFactory::createFixpt(makeHandle({.own = {true, 8, 1}}), static_cast<const void*>(zero), 1));
        (*sat)[0].divide((*in)[0], (*den)[0]);   // 50 / 0: saturation
        (*wrap)[0].divide((*in)[1], (*den)[0]);  // -50 / 0: a saturation even under wrapping
        // -50 / 0 ends at the lowest 6-bit value, -32, instead of at a wrapped value.
        EXPECT_EQ(-32, (*wrap)[0].getSignedValue());
    }
    const FixptLogRecord* w = logs.find("wrap");
    const FixptLogRecord* s = logs.find("sat");
    ASSERT_TRUE(w && s);
    // The two wraps are 50 and -50. The division by zero goes to the saturation counter instead,
    // which is the only saturation this target sees.
    EXPECT_EQ(2u, w->counters[0]);
    EXPECT_EQ(1u, w->counters[1]);
    EXPECT_EQ(1u, w->counters[2]);
    EXPECT_EQ(0u, s->counters[0]);
    // 50, -50 and 50 / 0 make three saturations. Their lost magnitude is not counted as precision
    // loss as well, so counters[2] stays at 1 for the 1.5.
    EXPECT_EQ(3u, s->counters[1]);
    EXPECT_EQ(1u, s->counters[2]);
    // The extremes are those of the values after saturation, -32 and 31, not of the incoming -50
    // and 50.
    EXPECT_EQ(-32.0, s->minimum);
    EXPECT_EQ(31.0, s->maximum);
}

// One range covers the real and imaginary parts together. Here both extremes come from imaginary
// parts: -9 / 4 = -2.25 in element 0 and 20 / 4 = 5 in element 1.
TEST(Statistics, MinimumAndMaximumOfWrittenValuesBothParts)
{
    LogCapture logs;
    {
        std::int16_t src[4] = {6, -9, 1, 20};  // complex sfix16_En2: 1.5 - 2.25i, 0.25 + 5i
        std::unique_ptr<Fixpt> in(FixptFactory::createFixpt(makeHandle({.own = {true, 16, 2}, .complex = true}),
                                                            static_cast<const void*>(src), 2));
        std::unique_ptr<Fixpt> v(FixptFactory::createFixpt(
            makeHandle({.own = {true, 16, 2}, .complex = true, .label = "v"}), 2, 0));
        (*v)[0] = (*in)[0];
        (*v)[1] = (*in)[1];
        // Never assigned, yet its record is still published, with the range flag left at 0. A
        // reader must check the flag before using the minimum and maximum.
        std::unique_ptr<Fixpt> untouched(FixptFactory::createFixpt(makeHandle({.own = {true, 8, 0}, .label = "none"}), 1, 0));
    }
    const FixptLogRecord* r = logs.find("v");
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(1, r->rangeFlag);
    EXPECT_EQ(-2.25, r->minimum);
    EXPECT_EQ(5.0, r->maximum);
    EXPECT_EQ(0, logs.find("none")->rangeFlag);  // nothing recorded
}

// Mode 1 records the range. Modes 0 and 2 leave the range flag at 0 but keep counting overflows.
TEST(Statistics, RangeFlagFollowsTheBlocksLoggingMode)
{
    // Static, so that the lambda below can use them without a capture.
    static int blockOn = 0, blockOff = 0, blockOverflowOnly = 0;
    VELDSPFixpt::setMinMaxLoggingModeFcn([](SysObjAdaptorSFun* b) {
        if (b == fakeBlock(blockOn)) return 1;
        if (b == fakeBlock(blockOff)) return 0;
        return 2;
    });
    LogCapture logs;
    // Each value dies at the end of its pass, so the records arrive in the order of this list and
    // can be checked by index.
    for (int* tag : {&blockOn, &blockOff, &blockOverflowOnly}) {
        auto h = makeHandle({.own = {true, 4, 0}, .overflow = 1});
        // HandleSpec has no field for the block, so the attributes are filled in directly. Four
        // signed bits without a fraction end at 7, which is where 100 saturates.
        DSPDataAttributesHandle handle({.wordLength = 4, .block = fakeBlock(*tag), .overflow = FXP_OVERFLOW_SATURATE,
                                        .label = "x"});
        std::unique_ptr<Fixpt> v(FixptFactory::createFixpt(handle, 1, 0));
        (*v)[0] = 100;  // saturates
    }
    // Reset before the first ASSERT, because a failed ASSERT returns from the test and would leave
    // this mode function installed for the tests that follow.
    VELDSPFixpt::setMinMaxLoggingModeFcn(nullptr);
    ASSERT_EQ(3u, logs.entries.size());
    EXPECT_EQ(fakeBlock(blockOn), logs.entries[0].block);
    EXPECT_EQ(1, logs.entries[0].record.rangeFlag);
    EXPECT_EQ(7.0, logs.entries[0].record.maximum);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(0, logs.entries[i].record.rangeFlag);
        EXPECT_EQ(1u, logs.entries[i].record.counters[1]);  // overflow still counted
    }
}

// The left operand supplies the product and accumulator formats, so they are set on p alone. A
// complex product makes four partial products in the 8-bit product format, then combines them in
// the 9-bit accumulator format.
TEST(Statistics, ProductAndAccumulatorLogsUnderTheirLabels)
{
    LogCapture logs;
    {
        std::int8_t a[2] = {100, 100}, b[2] = {100, -100};
        std::unique_ptr<Fixpt> p(FixptFactory::createFixpt(
            makeHandle({.own = {true, 8, 0}, .overflow = 1, .complex = true, .prod = {true, 8, 0}, .accum = {true, 9, 0},
                        .label = "p"}),
            static_cast<const void*>(a), 1));
        std::unique_ptr<Fixpt> q(FixptFactory::createFixpt(makeHandle({.own = {true, 8, 0}, .complex = true, .label = "q"}),
                                                           static_cast<const void*>(b), 1));
        const VELDSPFixpt::FixptValue t = (*p)[0] * (*q)[0];
        // Partial products 10000, -10000, -10000, 10000 all saturate to +-127/-128;
        // re = 127 - 127 = 0... with pp2 = 100 * -100 = -128: re = 127 + 128 = 255.
        EXPECT_EQ(255, t.storedReal());
        EXPECT_EQ(-1, t.storedImag());  // -128 + 127
    }
    const FixptLogRecord* prod = logs.find("Product output");
    const FixptLogRecord* acc = logs.find("Accumulator");
    ASSERT_TRUE(prod && acc);
    // Each partial product is counted by itself: two end at 127 and two at -128.
    EXPECT_EQ(4u, prod->counters[1]);
    EXPECT_EQ(-128.0, prod->minimum);
    EXPECT_EQ(127.0, prod->maximum);
    // The real part, 127 - (-128) = 255, is exactly the top of the signed 9-bit range, so the
    // accumulator does not saturate.
    EXPECT_EQ(0u, acc->counters[1]);
    EXPECT_EQ(255.0, acc->maximum);
    // The label is the bare "Product output", with no operand name in front, so the number of
    // entries has to show which operands published one.
    EXPECT_EQ(nullptr, logs.find("q Product output"));
    int withLabelQ = 0;
    for (const auto& e : logs.entries) withLabelQ += e.label == "Product output" ? 1 : 0;
    EXPECT_EQ(1, withLabelQ);  // q formed no product: its product log is not published
}

// The merge of the block foundation, as it walks values: sub-values first,
// the first value of a label is the target, later ones add their counters
// and, when the target's flag is set, widen its range.
void mergeLogs(Fixpt* value, std::map<std::string, FixptLogRecord*>& map, bool mergeThis)
{
    // The recursion passes false for index 4, so that sub-value's own label stays out of the map
    // while its sub-values 0 to 3 are still merged.
    for (int i = 0; i < 5; ++i)
        if (Fixpt* sub = value->getSubValue(i)) mergeLogs(sub, map, i < 4);
    // Tested after the recursion, so that a value which is left out still has its sub-values
    // visited.
    if (!mergeThis) return;
    const std::string& label = value->getAttributes().getLabel();
    auto it = map.find(label);
    if (it == map.end()) {
        // The map keeps a pointer to the live record, not a copy. Later merges therefore change
        // what the target publishes, and the target must live as long as the map is used.
        map.emplace(label, &value->getLogRecord());
        return;
    }
    FixptLogRecord& t = *it->second;
    const FixptLogRecord& s = value->getLogRecord();
    for (int c = 0; c < 3; ++c) t.counters[c] += s.counters[c];
    // Counters are added in either case, but the target's flag alone decides whether the range is
    // widened.
    if (t.rangeFlag != 0) {
        if (t.minimum > s.minimum) t.minimum = s.minimum;
        if (s.maximum > t.maximum) t.maximum = s.maximum;
    }
}

// Fills the records by hand to check that getLogRecord gives writable access to the value's own
// record. The counters add up to 2 + 3, 0 + 1 and 1 + 0, and the range becomes the union of -4 to
// 9 and -7 to 5.
TEST(Statistics, RecordSupportsTheMergeByLabel)
{
    auto h = makeHandle({.own = {true, 8, 0}, .label = "State metrics"});
    std::unique_ptr<Fixpt> first(FixptFactory::createFixpt(h, 1, 0));
    std::unique_ptr<Fixpt> second(FixptFactory::createFixpt(h, 1, 0));
    FixptLogRecord& a = first->getLogRecord();
    a = FixptLogRecord{{2, 0, 1}, 1, -4.0, 9.0};
    second->getLogRecord() = FixptLogRecord{{3, 1, 0}, 1, -7.0, 5.0};
    std::map<std::string, FixptLogRecord*> map;
    // The first call makes this record the target; the second adds to it.
    mergeLogs(first.get(), map, true);
    mergeLogs(second.get(), map, true);
    const FixptLogRecord& t = first->getLogRecord();
    EXPECT_EQ(5u, t.counters[0]);
    EXPECT_EQ(1u, t.counters[1]);
    EXPECT_EQ(1u, t.counters[2]);
    EXPECT_EQ(-7.0, t.minimum);
    EXPECT_EQ(9.0, t.maximum);
    EXPECT_EQ(3u, second->getLogRecord().counters[0]);  // the source is unchanged
    EXPECT_EQ(-7.0, second->getLogRecord().minimum);
}

TEST(Statistics, MergedTargetPublishesTheTotals)
{
    LogCapture logs;
    {
        auto h = makeHandle({.own = {true, 8, 0}, .overflow = 1, .label = "State metrics"});
        std::unique_ptr<Fixpt> a(FixptFactory::createFixpt(h, 1, 0));
        std::unique_ptr<Fixpt> b(FixptFactory::createFixpt(h, 1, 0));
        std::unique_ptr<Fixpt> top(FixptFactory::createFixpt(makeHandle({.own = {true, 8, 0}, .label = "Input"}), 1, 0));
        (*a)[0] = 300;   // saturates, writes 127
        (*b)[0] = -300;  // saturates, writes -128
        (*b)[0] = 5;
        (*top)[0] = 1;
        std::map<std::string, FixptLogRecord*> map;
        // top has no part in the totals, just as a value at sub-index 4 would not.
        mergeLogs(top.get(), map, false);  // its own label does not enter the map
        mergeLogs(a.get(), map, true);
        mergeLogs(b.get(), map, true);
        EXPECT_EQ(0u, map.count("Input"));
        top.reset();
        // Locals are destroyed in reverse order, so without this b would publish before a, and
        // find, which returns the first match, would give b's unmerged record with 1 saturation
        // and a maximum of 5. The map's pointer to a's record dangles from here on and must not be
        // used.
        a.reset();  // the target publishes first
    }
    const FixptLogRecord* t = logs.find("State metrics");  // a is destroyed first
    ASSERT_NE(nullptr, t);
    // One saturation from each value: 300 in a and -300 in b.
    EXPECT_EQ(2u, t->counters[1]);
    EXPECT_EQ(-128.0, t->minimum);
    EXPECT_EQ(127.0, t->maximum);
}

}  // namespace

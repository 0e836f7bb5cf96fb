// The texts of the values a block error names: ordinals of elements,
// numbers, data types and the typed ports of a block.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "block_fixture.h"
#include "callbackbridge/bs.h"
#include "callbackbridge/host_services.h"
#include "foundation/message_values.h"

namespace {

// Checks the wording that block errors are put together from, by comparing whole strings. Ordinals
// and numbers are formatted from the value alone, while type names and port lists are looked up
// through a block record whose ports the test sets up first. The port texts are built on the type
// names, so the last test goes from single types to complete port lists.
TEST(MessageValues, Ordinals) {
    const struct {
        std::int64_t n;
        // The last two digits decide before the last one does: 11, 12 and 13 take "th", and so
        // does 111, while 21 and 101 take "st". The last row lies just past the 32-bit signed
        // range.
        const char* text;
    } rows[] = {{1, "1st"},     {2, "2nd"},     {3, "3rd"},     {4, "4th"},     {10, "10th"},
                {11, "11th"},   {12, "12th"},   {13, "13th"},   {21, "21st"},   {22, "22nd"},
                {23, "23rd"},   {101, "101st"}, {103, "103rd"}, {111, "111th"}, {112, "112th"},
                {1000, "1000th"}, {1001, "1001st"}, {2147483648, "2147483648th"}};
    for (const auto& r : rows) EXPECT_EQ(ordinalText(r.n), r.text) << r.n;
}

TEST(MessageValues, NumbersReadBack) {
    EXPECT_EQ(valueText(2.5), "2.5");
    EXPECT_EQ(valueText(0.2), "0.2");
    EXPECT_EQ(valueText(7), "7");
    EXPECT_EQ(valueText(-1), "-1");
    EXPECT_EQ(valueText(1e-7), "1e-07");
    EXPECT_EQ(valueText(std::numeric_limits<double>::quiet_NaN()), "NaN");
    EXPECT_EQ(valueText(-std::numeric_limits<double>::infinity()), "-Inf");
}

TEST(MessageValues, DataTypesAndPorts) {
    BlockFixture f;
    EXPECT_EQ(dataTypeText(f.block(), 0), "double");
    EXPECT_EQ(dataTypeText(f.block(), 4), "int16");
    EXPECT_EQ(dataTypeText(f.block(), 8), "boolean");
    EXPECT_EQ(dataTypeText(f.block(), -1), "not yet decided");
    EXPECT_EQ(dataTypeText(f.block(), sysobj::host::registerFixptType(true, 16, 12)), "sfix16_En12");
    EXPECT_EQ(dataTypeText(f.block(), sysobj::host::registerFixptType(false, 1, 0)), "ufix1");
    EXPECT_EQ(dataTypeText(f.block(), sysobj::host::registerFixptType(true, 8, -2)), "sfix8_E2");

    ASSERT_TRUE(sysobj::bsSetNumInputPorts(f.block(), 3));
    ASSERT_TRUE(sysobj::bsSetNumOutputPorts(f.block(), 1));
    // Ports whose type is undecided are left out, so three inputs and one output without types
    // give an empty text.
    EXPECT_EQ(typedPortsText(f.block()), "");
    f.record().inputs[0].dataType = 0;
    f.record().inputs[2].dataType = 1;
    f.record().outputs[0].dataType = 4;
    EXPECT_EQ(typedPortsText(f.block()), "input 0 is double, input 2 is single, output 0 is int16");
    // Asked for by itself, an undecided port is named with that state instead of being skipped as
    // in the list.
    EXPECT_EQ(portTypeText(f.block(), PortSide::input, 1), "input 1 is not yet decided");
    EXPECT_EQ(portTypeText(f.block(), PortSide::output, 0), "output 0 is int16");
    EXPECT_EQ(portText(PortSide::input, 2), "input 2");
}

}  // namespace

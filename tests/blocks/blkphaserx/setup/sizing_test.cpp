// mdlInitializeSizes: ports by mode, options, tunability and the output type
// proposed from the dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "psk_harness.h"

namespace {

constexpr int kComplex = 1;

// The rows change parameters 1, 6 and 7 only, so every other parameter keeps its 8-PSK default. A
// second input is expected only when three choices meet: bit output (1), a soft decision (2 or 3)
// and the variance source on a port (2). Integer output with the same soft decision and source
// keeps one input.
TEST(PskSizing, PortCountsByMode) {
    struct Case {
        const char* what;
        const char* outputForm;
        const char* decision;
        const char* source;
        int inputs;
        // True only where the variance is really used from the dialog: bit output, a soft decision
        // and source 1. Integer output with hard decisions has source 1 as well and still expects
        // false.
        bool varianceTunable;
    };
    const Case cases[] = {
        {"bits, hard, port source", "1", "1", "2", 1, false},
        {"bits, LLR, port source", "1", "2", "2", 2, false},
        {"bits, approximate LLR, port source", "1", "3", "2", 2, false},
        {"bits, LLR, dialog source", "1", "2", "1", 1, true},
        {"bits, approximate LLR, dialog source", "1", "3", "1", 1, true},
        {"integers, LLR, port source", "2", "2", "2", 1, false},
        {"integers, hard, dialog source", "2", "1", "1", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PskBlock b(PskParams().set(1, c.outputForm).set(6, c.decision).set(7, c.source));
        ASSERT_EQ(b.initializeSizes(), "");
        // Fatal, like the output count below, because the later lines index these ports.
        ASSERT_EQ(b.record().inputs.size(), static_cast<std::size_t>(c.inputs));
        ASSERT_EQ(b.record().outputs.size(), 1u);
        EXPECT_EQ(b.input(0).complexity, kComplex);
        EXPECT_EQ(b.input(0).dimsMode, INHERIT_DIMS_MODE);
        EXPECT_EQ(b.output(0).dimsMode, INHERIT_DIMS_MODE);
        EXPECT_EQ(b.output(0).complexity, 0);
        // The variance port is a real scalar of fixed size, while the signal input and the output
        // inherit their dimensions mode.
        if (c.inputs == 2) {
            EXPECT_EQ(b.input(1).complexity, 0);
            EXPECT_EQ(b.input(1).dims, (std::vector<int>{1, 1}));
            EXPECT_EQ(b.input(1).dimsMode, FIXED_DIMS_MODE);
        }
        EXPECT_EQ(b.record().options, 0x21281002u);
        ASSERT_EQ(b.record().tunable.size(), 11u);
        // Index 8 is the noise variance in the parameter list. For the row "bits, LLR, dialog
        // source" entry 8 must be 1 and the other ten 0; in a row with a port source all eleven
        // are 0.
        for (int i = 0; i < 11; ++i) {
            EXPECT_EQ(b.record().tunable[static_cast<std::size_t>(i)], i == 8 && c.varianceTunable ? 1 : 0) << i;
        }
        EXPECT_EQ(b.record().userData, nullptr);
        EXPECT_TRUE(b.record().orvcg);
        EXPECT_NE(b.record().dimsModeFcn, nullptr);
    }
}

TEST(PskSizing, OutputTypeFromTheDialog) {
    struct Case {
        const char* what;
        PskParams params;
        // Expected type code of output 0 after sizing, with -1 for a type that sizing leaves open.
        // The refused rows expect a code too, since the proposed type is recorded even when an
        // error is raised.
        int type;
        std::string error;
        std::vector<std::string> args;
        std::string values = {};  // shown beside the text: the popup parameter and its type
    };
    // Integer output carries the symbols 0 to M-1. M = 256 needs 8 bits, which uint8 has, but a
    // signed type needs a ninth for the sign, hence the arguments "8" (available) and "9" (needed)
    // for int8. M = 512 goes up to 511 and needs 9 bits even unsigned.
    const Case cases[] = {
        {"integers, M 16, int8", PskParams().set(0, "16").set(5, "5"), 2, "", {}},
        {"integers, M 256, int8", PskParams().set(0, "256").set(5, "5"), 2,
         "comm:system:outWrdLenTooSmallForRange", {"Parameter 5 (Output data type)", "8", "9"},
         "parameter 5 is 5 (int8)"},
        {"integers, M 512, uint8", PskParams().set(0, "512").set(5, "6"), 3,
         "comm:system:outWrdLenTooSmallForRange", {"Parameter 5 (Output data type)", "8", "9"},
         "parameter 5 is 6 (uint8)"},
        {"integers, M 256, uint8", PskParams().set(0, "256").set(5, "6"), 3, "", {}},
        {"bits, boolean", PskParams().set(1, "1").set(5, "11"), 8, "", {}},
        {"integers, M 8, internal rule", PskParams().set(5, "2"), 3, "", {}},
        {"left to propagation", PskParams(), -1, "", {}},
        {"soft output", PskParams().set(1, "1").set(5, "3").set(6, "2"), -1, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PskBlock b(c.params);
        EXPECT_EQ(b.initializeSizes(), c.error);
        EXPECT_EQ(b.output(0).dataType, c.type);
        // Only the refused rows list arguments, so accepted rows skip the comparison of error
        // details.
        if (!c.args.empty()) {
            EXPECT_EQ(b.firstErrorArgs(), c.args);
            EXPECT_EQ(b.firstErrorValues(), c.values);
        }
    }
}

// Sizing without the parameter check (empty popups fail it).
TEST(PskSizing, EmptyParametersInSimulationMode1) {
    // M = 2 is assumed for the output type: one bit fits int8.
    PskBlock integers(PskParams().set(0, "[]").set(5, "5"));
    integers.settings().simMode = 1;
    EXPECT_EQ(integers.call("mdlInitializeSizes"), "");
    EXPECT_EQ(integers.output(0).dataType, 2);
    // No variance port while the decision type or the source is empty.
    PskBlock bits(PskParams().set(1, "1").set(6, "[]").set(7, "2"));
    bits.settings().simMode = 1;
    EXPECT_EQ(bits.call("mdlInitializeSizes"), "");
    EXPECT_EQ(bits.record().inputs.size(), 1u);
    PskBlock source(PskParams().set(1, "1").set(6, "2").set(7, "[]"));
    source.settings().simMode = 1;
    // Bit output and decision type 2 would give a second input if the source were 2; the empty
    // source must count as not being a port.
    EXPECT_EQ(source.call("mdlInitializeSizes"), "");
    EXPECT_EQ(source.record().inputs.size(), 1u);
}

TEST(PskSizing, SharedCallbacksAreExported) {
    PskBlock b;
    EXPECT_NE(b.callbacks().initializeSampleTimes, nullptr);
    EXPECT_NE(b.callbacks().setInputPortFrameData, nullptr);
    EXPECT_NE(b.callbacks().zabFunction, nullptr);
    // Sizing comes first because the sample-time callback works on a block whose ports are already
    // set up.
    ASSERT_EQ(b.initializeSizes(), "");
    b.call("mdlInitializeSampleTimes");
    ASSERT_FALSE(b.record().rates.empty());
    EXPECT_EQ(b.record().rates[0].period, -1.0);
    EXPECT_EQ(b.record().rates[0].offset, 0.0);
    // Nothing is asserted on this call: with zero counts and null pointers it only has to return.
    b.callbacks().zabFunction(0, nullptr, 0, nullptr);
}

}  // namespace

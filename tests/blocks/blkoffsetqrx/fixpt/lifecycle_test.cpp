// The fixed-point start owns every value, view and attribute set from the
// moment it is made: a thousand start and terminate cycles, and a start
// made to fail at each of its values in turn, leave nothing behind (the
// sanitizer build checks for leaks at exit).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fixpt_support.h"
#include "hostutil/FaultInjection.h"

namespace {

using hostutil::faults::Service;

// A started-to-be block: int16 input of 4 samples, multirate when asked.
void prepare(OqpskDemodBlock& b, int inputType, bool multirate) {
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    ASSERT_EQ(b.proposeInputType(0, inputType), "");
    ASSERT_EQ(b.proposeInputDims(0, {multirate ? 1 : 4, 1}), "");
    if (multirate) {
        b.record().rates.resize(2);
    }
    ASSERT_EQ(b.setWorkWidths(), "");
    b.allocate();
}

TEST(FixptLifecycle, AThousandStartAndTerminateCycles) {
    OqpskDemodBlock b(OqpskParams().set(1, "0.3"));
    prepare(b, 4, false);
    auto* x = b.inputData<std::int16_t>(0);
    for (int i = 0; i < 8; ++i) x[i] = static_cast<std::int16_t>(100 * i - 350);
    for (int cycle = 0; cycle < 1000; ++cycle) {
        ASSERT_EQ(b.call("mdlStart"), "") << cycle;
        ASSERT_NE(b.record().userData, nullptr);
        ASSERT_EQ(b.call("mdlInitializeConditions"), "");
        ASSERT_EQ(b.outputs(), "");
        ASSERT_EQ(b.call("mdlTerminate"), "");
        ASSERT_EQ(b.record().userData, nullptr);
    }
}

struct FailCase {
    std::string name;
    double phi;
    int inputType;
    bool multirate;
    int values;  // fixed-point values the start makes
};

TEST(FixptLifecycle, AStartFailingAtEachValueReleasesWhatItMade) {
    hostutil::faults::FaultScope scope;
    const FailCase cases[] = {
        {"sign tests, int16", 0.0, 4, false, 9},
        {"derotation, int16", 0.3, 4, false, 14},
        {"derotation, multirate", 0.3, 4, true, 14},
        {"derotation, double with logging", 0.3, 0, false, 14},
    };
    for (const FailCase& c : cases) {
        SCOPED_TRACE(c.name);
        OqpskDemodBlock b(OqpskParams().set(1, exactLiteral(c.phi)).set(2, c.multirate ? "2" : "1"));
        b.settings().minMaxOverflowLogging = 1;
        prepare(b, c.inputType, c.multirate);
        for (int n = 1; n <= c.values + 1; ++n) {
            SCOPED_TRACE(n);
            b.clearMessages();
            hostutil::faults::failCall(Service::fixptValue, static_cast<std::uint64_t>(n));
            const std::string error = b.call("mdlStart");
            const bool failed = hostutil::faults::failuresInjected(Service::fixptValue) == 1;
            hostutil::faults::disarm(Service::fixptValue);
            EXPECT_EQ(failed, n <= c.values);
            if (failed) {
                EXPECT_EQ(error, "dspshared:system:memoryAllocationFailed");
                EXPECT_EQ(b.record().userData, nullptr);
            } else {
                EXPECT_EQ(error, "");
                EXPECT_NE(b.record().userData, nullptr);
            }
            b.clearMessages();
            EXPECT_EQ(b.call("mdlTerminate"), "");
        }
    }
}

}  // namespace

namespace {

// Code-generation modes build no cache for a fixed-point input either.
TEST(FixptLifecycle, CodeGenerationModesBuildNoCache) {
    for (int mode : {2, 3}) {
        OqpskDemodBlock b(OqpskParams().set(1, "0.3"));
        b.settings().simMode = mode;
        prepare(b, 4, false);
        EXPECT_EQ(b.call("mdlStart"), "");
        EXPECT_EQ(b.record().userData, nullptr);
        EXPECT_EQ(b.call("mdlTerminate"), "");
    }
}

}  // namespace

namespace {

// A 128-bit input with the accumulator one bit wider than the input: a
// clear message, no cache.
TEST(FixptLifecycle, AnAccumulatorWiderThanTheLibraryIsRefused) {
    OqpskDemodBlock b;
    prepare(b, sysobj::host::registerFixptType(true, 128, 0), false);
    EXPECT_EQ(b.call("mdlStart"), "velshared:system:fixptWordLengthInvalid");
    EXPECT_EQ(b.record().userData, nullptr);
    b.clearMessages();
    EXPECT_EQ(b.call("mdlTerminate"), "");
}

}  // namespace

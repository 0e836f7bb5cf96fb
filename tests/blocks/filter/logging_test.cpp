// The logging predicate and the floating-point path test read the model's
// logging mode and simulation mode.
#include <gtest/gtest.h>

#include "block_fixture.h"
#include "callbackbridge/bs.h"
#include "filter/logging.h"

namespace {

// Modes 2 and 3 are non-zero and still count as off, so the predicate must compare with 1 and not
// test for non-zero.
TEST(FilterLogging, OnOnlyForMode1) {
    const int modes[] = {0, 1, 2, 3};
    for (int mode : modes) {
        BlockFixture f;
        f.settings().minMaxOverflowLogging = mode;
        EXPECT_EQ(isMinMaxOverflowLoggingOn(f.block()), mode == 1) << mode;
    }
}

TEST(FilterLogging, FloatFastPathByInputTypeLoggingAndSimMode) {
    struct Case {
        int inputType;
        int logging;
        int simMode;
        bool fast;
    };
    // Types 0 and 1 take the fast path unless logging is 1, and then only in simulation modes 2
    // and 3. Logging 2 does not block it. Types 4 and -1 are refused even with logging off, so the
    // input type is a condition of its own.
    const Case cases[] = {
        {0, 0, 0, true},  {1, 0, 1, true},  {0, 1, 2, true},  {0, 1, 3, true}, {1, 1, 3, true},
        {0, 1, 0, false}, {0, 1, 1, false}, {1, 1, 0, false}, {4, 0, 0, false}, {4, 0, 2, false},
        {0, 2, 0, true},  {-1, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.inputType << " logging " << c.logging << " sim mode "
                                          << c.simMode);
        BlockFixture f;
        f.record().inputs.resize(1);
        f.record().inputs[0].dataType = c.inputType;
        f.settings().minMaxOverflowLogging = c.logging;
        f.settings().simMode = c.simMode;
        EXPECT_EQ(canUseFloatFastPath(f.block(), 0), c.fast);
    }
}

}  // namespace

// The input-only default-type callback, as a plug-in with a fixed output
// type exports it.
#include <gtest/gtest.h>

#include "block_fixture.h"
#include "callbackbridge/bs.h"
#include "modulation/shared_callbacks.h"

namespace {

// Runs the default-type callback on a block with one open input and on one whose input is already
// typed: the open input becomes type 0, the given type 1 survives, and the output stays at -1,
// still open, in both.
TEST(DefaultInputType, OpenInputBecomesDoubleOutputStaysOpen) {
    BlockFixture f;
    sysobj::bsSetNumInputPorts(f.block(), 1);
    sysobj::bsSetNumOutputPorts(f.block(), 1);
    mdlSetDefaultPortDataTypes(f.block());
    EXPECT_EQ(f.record().inputs[0].dataType, 0);
    EXPECT_EQ(f.record().outputs[0].dataType, -1);

    BlockFixture typed;
    sysobj::bsSetNumInputPorts(typed.block(), 1);
    sysobj::bsSetNumOutputPorts(typed.block(), 1);
    sysobj::bsSetInputPortDataType(typed.block(), 0, 1);
    mdlSetDefaultPortDataTypes(typed.block());
    EXPECT_EQ(typed.record().inputs[0].dataType, 1);
    EXPECT_EQ(typed.record().outputs[0].dataType, -1);
}

}  // namespace

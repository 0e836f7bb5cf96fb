// The filter block's sample-time callback: one inherited rate at offset 0.0,
// and no inheritance rule of its own.
#include <gtest/gtest.h>

#include "block_fixture.h"
#include "callbackbridge/bs.h"

extern "C" void mdlInitializeSampleTimes(SysObjAdaptorSFun* block);

namespace {

TEST(FilterSampleTime, InheritedWithOffsetZero) {
    BlockFixture f;
    sysobj::bsSetNumSampleTimes(f.block(), 1);
    mdlInitializeSampleTimes(f.block());
    EXPECT_EQ(sysobj::bsGetSampleTime(f.block(), 0), -1.0);
    EXPECT_EQ(sysobj::bsGetOffsetTime(f.block(), 0), 0.0);
    EXPECT_EQ(f.record().inheritanceRule, 0);
    EXPECT_TRUE(f.messageIds().empty());
}

}  // namespace

// The fault-injection switches themselves: which call fails, every call,
// disarming, and the scope that clears them.
#include <gtest/gtest.h>

#include "hostutil/FaultInjection.h"
#include "hostutil/hostutil.h"

using namespace hostutil::faults;

// The loop also asks for tableMemory, yet its count stays 0: a switch that is off does not count
// calls.
TEST(FaultInjection, OffByDefault) {
    for (int i = 0; i < kServiceCount; ++i) EXPECT_FALSE(injectFailure(static_cast<Service>(i)));
    EXPECT_EQ(callsSeen(Service::tableMemory), 0u);  // nothing counted while off
}

TEST(FaultInjection, OnlyTheNthCallFails) {
    FaultScope scope;
    failCall(Service::tableMemory, 3);
    std::vector<void*> got;
    // utCalloc asks the tableMemory switch once per call, so with n = 3 the null lands at index 2
    // and later calls succeed again.
    for (int i = 0; i < 5; ++i) got.push_back(utCalloc(2, 8));
    EXPECT_NE(got[0], nullptr);
    EXPECT_NE(got[1], nullptr);
    EXPECT_EQ(got[2], nullptr);
    EXPECT_NE(got[3], nullptr);
    EXPECT_NE(got[4], nullptr);
    // The list includes the null of the refused call, which utFree accepts.
    for (void* p : got) utFree(p);
    EXPECT_EQ(callsSeen(Service::tableMemory), 5u);
    EXPECT_EQ(failuresInjected(Service::tableMemory), 1u);
    EXPECT_FALSE(injectFailure(Service::blockMemory));  // one switch per service
}

TEST(FaultInjection, EveryCallFailsUntilDisarmed) {
    FaultScope scope;
    failEveryCall(Service::tableMemory);
    EXPECT_EQ(utCalloc(1, 1), nullptr);
    // An empty request normally gives a non-null pointer, so this null can only come from the
    // switch.
    EXPECT_EQ(utCalloc(0, 0), nullptr);
    EXPECT_EQ(failuresInjected(Service::tableMemory), 2u);
    disarm(Service::tableMemory);
    void* p = utCalloc(1, 1);
    EXPECT_NE(p, nullptr);
    utFree(p);
    // Disarming clears the count: the two refused calls are forgotten and the successful one after
    // them was not counted.
    EXPECT_EQ(callsSeen(Service::tableMemory), 0u);
}

TEST(FaultInjection, FromTheNthCallOnEveryCallFails) {
    FaultScope scope;
    // With n = 3, calls 1 and 2 pass and 3, 4 and 5 fail: five seen, three injected.
    failFromCall(Service::fixptValue, 3);
    const bool expected[] = {false, false, true, true, true};
    for (const bool fails : expected) EXPECT_EQ(injectFailure(Service::fixptValue), fails);
    EXPECT_EQ(callsSeen(Service::fixptValue), 5u);
    EXPECT_EQ(failuresInjected(Service::fixptValue), 3u);
    failFromCall(Service::fixptValue, 0);  // n = 0 disarms
    EXPECT_FALSE(injectFailure(Service::fixptValue));
}

TEST(FaultInjection, RearmingCountsAfresh) {
    FaultScope scope;
    failCall(Service::fixptValue, 2);
    EXPECT_FALSE(injectFailure(Service::fixptValue));
    // Arming again drops the one call already counted. Were it kept, the next call would be the
    // second and would fail.
    failCall(Service::fixptValue, 2);
    EXPECT_FALSE(injectFailure(Service::fixptValue));
    EXPECT_TRUE(injectFailure(Service::fixptValue));
    failCall(Service::fixptValue, 0);  // n = 0 disarms
    EXPECT_FALSE(injectFailure(Service::fixptValue));
}

TEST(FaultInjection, ScopeClearsEverySwitch) {
    {
        FaultScope scope;
        for (int i = 0; i < kServiceCount; ++i) failEveryCall(static_cast<Service>(i));
    }
    // The inner scope has ended here, and its destructor alone must have cleared the switches, as
    // nothing calls disarm.
    for (int i = 0; i < kServiceCount; ++i) EXPECT_FALSE(injectFailure(static_cast<Service>(i)));
}

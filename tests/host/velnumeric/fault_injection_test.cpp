// createFixpt made to fail by a test: every form gives null, as the factory
// does when it cannot make a value; the calls around it are unaffected.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "hostutil/FaultInjection.h"
#include "velnumeric/velnumeric.h"

using namespace hostutil::faults;
using VELDSPFixpt::Fixpt;
using VELDSPFixpt::FixptFactory;

TEST(FixptFaults, EveryFormFailsWithNull)
{
    FaultScope scope;
    const VELDSPFixpt::DSPDataAttributesHandle h({.wordLength = 16, .fracLength = 4, .label = "x"});
    std::int16_t host[3] = {1, 2, 3};
    const std::unique_ptr<Fixpt> base(FixptFactory::createFixpt(h, 3, 1));
    ASSERT_NE(base, nullptr);

    failEveryCall(Service::fixptValue);
    EXPECT_EQ(FixptFactory::createFixpt(h, static_cast<const void*>(host), 3), nullptr);
    EXPECT_EQ(FixptFactory::createFixpt(h, static_cast<void*>(host), 3), nullptr);
    EXPECT_EQ(FixptFactory::createFixpt(h, 3, 0), nullptr);
    EXPECT_EQ(FixptFactory::createFixpt(*base, VELDSPFixpt::copyOwnStorage), nullptr);
    EXPECT_EQ(FixptFactory::createFixpt(*base, VELDSPFixpt::copyShareData), nullptr);
    EXPECT_EQ(callsSeen(Service::fixptValue), 5u);  // the writable view counts once

    failCall(Service::fixptValue, 2);
    const std::unique_ptr<Fixpt> first(FixptFactory::createFixpt(h, 1, 0));
    const std::unique_ptr<Fixpt> second(FixptFactory::createFixpt(h, 1, 0));
    const std::unique_ptr<Fixpt> third(FixptFactory::createFixpt(h, 1, 0));
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(third, nullptr);
}

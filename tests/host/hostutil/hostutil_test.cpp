/*
 * Checks that utCalloc gives zeroed memory, null for a size it cannot serve and a pointer even for
 * an empty request.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "hostutil/hostutil.h"

TEST(HostUtil, CallocIsZeroFilled) {
    auto* p = static_cast<std::uint64_t*>(utCalloc(257, sizeof(std::uint64_t)));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 257; ++i) EXPECT_EQ(p[i], 0u);
    utFree(p);
}

TEST(HostUtil, OverflowingRequestGivesNull) {
    const std::size_t max = std::numeric_limits<std::size_t>::max();
    // max / 2 + 1 times 2 wraps to exactly 0, so an unchecked product would pass for an empty
    // request.
    EXPECT_EQ(utCalloc(max / 2 + 1, 2), nullptr);
    EXPECT_EQ(utCalloc(max, max), nullptr);
    EXPECT_EQ(utCalloc(std::size_t{1} << 32, 1), nullptr);  // beyond what a block may take
}

TEST(HostUtil, ZeroSizedRequestAndNullFree) {
    void* p = utCalloc(0, 8);
    EXPECT_NE(p, nullptr);
    utFree(p);
    utFree(nullptr);
}

// The table cache and the publication of a field's tables as run-time
// parameters, on a bare block record.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "block_fixture.h"
#include "callbackbridge/bs.h"
#include "galois/GFTableHandle.h"
#include "galois/GFTableRegistry.h"
#include "galois/publishGFTables.h"
#include "hostutil/FaultInjection.h"
#include "velshared/rtp.h"

namespace {

// Follows a field's tables from the shared registry to the run-time parameters of a block.
// Publishing takes the tables through the registry, copies them into two parameters and lets go
// again, so after each call the registry must be gone and its user count back at 0, on success and
// on failure alike. The number of parameters has to be set on the block before publishing.
const std::vector<int32_t> kGf16Antilog = {2, 4, 8, 3, 6, 12, 11, 5, 10, 7, 14, 15, 13, 9, 1};

std::vector<int32_t> rtpValues(SysObjAdaptorSFun* block, int index) {
    const auto* data = static_cast<const int32_t*>(VELSimCommon::GetRTPDataPtr(block, index));
    // A parameter that was never published has no data and reads as an empty list.
    if (data == nullptr) return {};
    return {data, data + VELSimCommon::GetRTPNumElements(block, index)};
}

bool recorded(const BlockFixture& f, const std::string& id) {
    const auto ids = f.messageIds();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

TEST(TableCache, EachPublicationBuildsAndFreesTheTables) {
    // The second round shows that the tables can be built again after the first has torn the
    // registry down.
    for (int call = 0; call < 2; ++call) {
        BlockFixture f;
        ASSERT_EQ(sysobj::bsSetNumRunTimeParams(f.block(), 2), 1);
        publishGFTables(f.block(), 4, 4, 19, 0, 1, "sblkcyclicdec");
        EXPECT_TRUE(f.messageIds().empty());
        EXPECT_EQ(registryInstance, nullptr);
        EXPECT_EQ(registryUsers, 0);
        EXPECT_EQ(rtpValues(f.block(), 0), kGf16Antilog);
        const auto log = rtpValues(f.block(), 1);
        ASSERT_EQ(log.size(), 15u);
        // For example, entry 3 of the antilog table is 3, so the log of 3, stored at index 2, is
        // 4.
        for (int32_t i = 0; i < 15; ++i) EXPECT_EQ(log[kGf16Antilog[i] - 1], (i + 1) % 15);
        EXPECT_EQ(VELSimCommon::GetRTPDTypeId(f.block(), 0), 6);
    }
}

TEST(TableCache, HandlesShareOneTableObjectWhileAlive) {
    {
        GFTableHandle first(4, 8, 285);
        GFTableHandle second(0, 8, 285);
        GFTableHandle other(0, 4, 19);
        EXPECT_EQ(registryUsers, 3);
        EXPECT_EQ(first.registry, registryInstance);
        // The degree and the polynomial pick the table; the differing first argument does not.
        EXPECT_EQ(first.table, second.table);
        EXPECT_NE(first.table, other.table);
        // Entry 7 is alpha^8, which reduces to 285 ^ 256 = 29.
        EXPECT_EQ(first.table->antilog[7], 29);
    }
    // The handles went out of scope with the inner block, and the last one to go takes the
    // registry with it.
    EXPECT_EQ(registryInstance, nullptr);
    EXPECT_EQ(registryUsers, 0);
}

TEST(TableCache, DegreesOutsideTwoToSixteenAreRefused) {
    for (int32_t m : {1, 17, 0, 31}) {
        BlockFixture f;
        ASSERT_EQ(sysobj::bsSetNumRunTimeParams(f.block(), 2), 1);
        publishGFTables(f.block(), m, 4, 3, 0, 1, "sblkcyclicdec");
        EXPECT_TRUE(recorded(f, "comm:system:extFieldDegNot2To16")) << m;
        EXPECT_EQ(VELSimCommon::GetRTPDataPtr(f.block(), 0), nullptr) << m;
        EXPECT_EQ(VELSimCommon::GetRTPDataPtr(f.block(), 1), nullptr) << m;
        EXPECT_EQ(registryInstance, nullptr);
        EXPECT_EQ(registryUsers, 0);
    }
}

TEST(TableCache, AFailedCopyReportsTheBlockAndPublishesNothing) {
    // The first or the second table copy fails as the host's allocator does.
    for (std::uint64_t failing : {1u, 2u}) {
        hostutil::faults::FaultScope scope;
        hostutil::faults::failCall(hostutil::faults::Service::blockMemory, failing);
        BlockFixture f;
        ASSERT_EQ(sysobj::bsSetNumRunTimeParams(f.block(), 2), 1);
        publishGFTables(f.block(), 4, 4, 19, 0, 1, "sblkcyclicdec");
        // Confirms that the chosen copy really failed, so the checks below are not met by some
        // other path.
        EXPECT_EQ(hostutil::faults::failuresInjected(hostutil::faults::Service::blockMemory), 1u) << failing;
        EXPECT_TRUE(recorded(f, "dspshared:system:memoryAllocationFailed")) << failing;
        // When the second copy fails, the first has already succeeded, yet neither parameter may
        // be left published: a block gets both tables or none.
        EXPECT_EQ(VELSimCommon::GetRTPDataPtr(f.block(), 0), nullptr) << failing;
        EXPECT_EQ(VELSimCommon::GetRTPDataPtr(f.block(), 1), nullptr) << failing;
        EXPECT_EQ(registryInstance, nullptr);
        EXPECT_EQ(registryUsers, 0);
    }
}

}  // namespace

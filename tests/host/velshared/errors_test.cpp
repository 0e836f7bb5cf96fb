// Errors, warnings and block memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "callbackbridge/bs.h"
#include "hostutil/FaultInjection.h"
#include "messages/messages.h"
#include "test_block.h"
#include "velshared/errors.h"

using namespace VELSimCommon;
using velshared_test::TestBlock;

// Checks how a block records errors and warnings, and how block memory reports a failed request.
// After one error, later ones are dropped until refusalTaken() is called, while warnings are still
// logged; a test that wants several error records therefore calls it between the failures. Failed
// allocations follow the same rule: they return null, and only the first leaves a record until the
// refusal is taken.
TEST(Errors, RecordedInOrderWithIdentifierArgumentsAndText) {
    TestBlock b;
    b.block.currentCallback = "mdlCheckParameters";
    dspWarning(b, comm::system::excessiveTrellisMemory());
    EXPECT_EQ(sysobj::bsGetErrorStatus(b), nullptr);
    dspError(b, comm::system::outWdDivCodeRtWrong(4, 1, 2));
    dspError(b, dspshared::system::inDataTypeNotDblBool("erasure "));  // one refusal, one record: not recorded
    dspWarning(b, comm::system::excessiveTrellisMemory());
    ASSERT_EQ(b.log().size(), 3u);
    EXPECT_EQ(b.log()[0].severity, sysobj::host::Severity::warning);
    EXPECT_EQ(b.log()[1].message.id, "comm:system:outWdDivCodeRtWrong");
    EXPECT_EQ(b.log()[1].message.args, (std::vector<std::string>{"4", "1", "2"}));
    EXPECT_EQ(b.log()[1].callback, "mdlCheckParameters");
    EXPECT_EQ(b.log()[2].severity, sysobj::host::Severity::warning);
    EXPECT_STREQ(sysobj::bsGetErrorStatus(b), comm::system::outWdDivCodeRtWrong(4, 1, 2).text().c_str());
    b.refusalTaken();
    dspError(b, dspshared::system::inDataTypeNotDblBool("erasure "));
    ASSERT_EQ(b.log().size(), 4u);
    EXPECT_EQ(b.log()[3].message.text, "The erasure input data type must be double or boolean.");
}

TEST(BlockMemory, ZeroFilledAndFailuresReported) {
    TestBlock b;
    auto* p = static_cast<std::uint32_t*>(bnCalloc(b, 100, sizeof(std::uint32_t)));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(p[i], 0u);
    bnFree(p);
    // Unlike the C malloc, bnMalloc must hand out zeroed memory, which is why its bytes can be
    // read before anything is written.
    auto* q = static_cast<unsigned char*>(bnMalloc(b, 64));
    ASSERT_NE(q, nullptr);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(q[i], 0);
    bnFree(q);
    // A request for zero elements is no failure: it gives a non-null pointer that is freed like
    // the others.
    void* z = bnCalloc(b, 0, 16);
    EXPECT_NE(z, nullptr);
    bnFree(z);
    bnFree(nullptr);
    EXPECT_TRUE(b.log().empty());

    const std::size_t max = std::numeric_limits<std::size_t>::max();
    // The true product is one more than size_t can hold, so a plain multiplication would wrap to 0
    // and pass for the harmless empty request above.
    EXPECT_EQ(bnCalloc(b, max / 2 + 1, 2), nullptr);  // overflows
    ASSERT_EQ(b.log().size(), 1u);
    EXPECT_EQ(b.log()[0].message.id, "dspshared:system:memoryAllocationFailed");
    EXPECT_EQ(bnCalloc(b, std::size_t{1} << 32, 1), nullptr);  // beyond what a block may take
    EXPECT_EQ(bnMalloc(b, max), nullptr);
    EXPECT_EQ(b.log().size(), 1u);  // one refusal, one record
    // Once the refusal is taken, each of the two repeated requests adds its own record, which
    // makes three.
    b.refusalTaken();
    EXPECT_EQ(bnCalloc(b, std::size_t{1} << 32, 1), nullptr);
    b.refusalTaken();
    EXPECT_EQ(bnMalloc(b, max), nullptr);
    ASSERT_EQ(b.log().size(), 3u);
    EXPECT_EQ(b.log()[2].message.id, "dspshared:system:memoryAllocationFailed");
}

TEST(BlockMemory, InjectedFailureLooksLikeARealOne) {
    using namespace hostutil::faults;
    FaultScope scope;
    TestBlock b;
    // Only the second counted call fails: the first and third succeed, so the failure does not
    // persist.
    failCall(Service::blockMemory, 2);
    void* first = bnCalloc(b, 4, 4);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(bnMalloc(b, 16), nullptr);  // bnMalloc is one call of the service
    void* third = bnMalloc(b, 16);
    EXPECT_NE(third, nullptr);
    bnFree(first);
    bnFree(third);
    ASSERT_EQ(b.log().size(), 1u);
    EXPECT_EQ(b.log()[0].message.id, "dspshared:system:memoryAllocationFailed");
    // The failed call is counted as well, while the two calls to bnFree are not.
    EXPECT_EQ(callsSeen(Service::blockMemory), 3u);
}

// The shared terminate callback deletes the cache object once and clears the
// user data: terminate without a start, after one, and twice.
#include <gtest/gtest.h>

#include "block_fixture.h"
#include "callbackbridge/bs.h"
#include "foundation/sfcn_cache.h"

extern "C" void mdlTerminate(SysObjAdaptorSFun* block);

namespace {

// A cache that counts its destructions in a counter the test owns.
class CountingCache : public DSPSFcnCache {
public:
    explicit CountingCache(int& deletions) : deletions_(deletions) {}
    ~CountingCache() override { ++deletions_; }
    void outputs() override {}

private:
    int& deletions_;
};

TEST(CacheTerminate, WithoutAStartDoesNothing) {
    BlockFixture f;
    mdlTerminate(f.block());
    EXPECT_EQ(sysobj::bsGetUserData(f.block()), nullptr);
    EXPECT_TRUE(f.messageIds().empty());
}

TEST(CacheTerminate, DeletesTheCacheOnceAndClearsTheUserData) {
    BlockFixture f;
    int deletions = 0;
    sysobj::bsSetUserData(f.block(), static_cast<DSPSFcnCache*>(new CountingCache(deletions)));
    mdlTerminate(f.block());
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(sysobj::bsGetUserData(f.block()), nullptr);
    mdlTerminate(f.block());  // a second terminate finds nothing to delete
    EXPECT_EQ(deletions, 1);
    EXPECT_TRUE(f.messageIds().empty());
}

}  // namespace

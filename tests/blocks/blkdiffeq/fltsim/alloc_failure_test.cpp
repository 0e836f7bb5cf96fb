// A failed allocation of the filter object at start: the factory reports
// dspshared:system:memoryAllocationFailed and leaves the user data as it
// was. This program replaces the global operator new so that it can fail
// the allocation of one object size on request.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "callbackbridge/bs.h"
#include "diffeq/filter_construction.h"
#include "diffeq/fir_fltpt_cache.h"
#include "filter_run.h"

namespace {
std::size_t gFailSize = 0;  // allocations of this size fail while set
}  // namespace

void* operator new(std::size_t n) {
    if (gFailSize != 0 && n == gFailSize) throw std::bad_alloc();
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

TEST(FirFltptAllocation, AFailedNewLeavesTheUserDataAsItWas) {
    FilterDialog dialog = losslessDialog().set(1, "1").set(2, "0").set(5, "[1 2 3]").set(10, "0");
    FilterRun run(simpleSpec(dialog, 0, 1, 4, 2));
    ASSERT_EQ(initializeError(run), "");
    SysObjAdaptorSFun* block = run.filter().record();
    void* before = sysobj::bsGetUserData(block);
    ASSERT_NE(before, nullptr);
    gFailSize = sizeof(FilterFltptFIRSFcnCache);
    createFltptFilterCache(block);
    gFailSize = 0;
    const char* status = sysobj::bsGetErrorStatus(block);
    ASSERT_NE(status, nullptr);
    EXPECT_NE(std::string(status).find("Memory allocation"), std::string::npos) << status;
    EXPECT_EQ(sysobj::bsGetUserData(block), before);
}

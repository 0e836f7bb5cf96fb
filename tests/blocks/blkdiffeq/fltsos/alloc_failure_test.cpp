// A failed allocation while a section or symmetric FIR object is built at
// start (a view record, the object, one of its temporaries): the factory
// frees what it made, reports dspshared:system:memoryAllocationFailed and
// leaves the user data as it was. This program replaces the global
// operator new so that the n-th allocation after arming fails; under
// LeakSanitizer nothing made before the failure may remain.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "callbackbridge/bs.h"
#include "diffeq/TunableDSPSFcnCache.h"
#include "diffeq/filter_construction.h"
#include "filter_run.h"

namespace {
int gFailAt = 0;  // the allocation to fail, counted from arming; 0: none
int gCount = 0;
}  // namespace

void* operator new(std::size_t n) {
    if (gFailAt != 0 && ++gCount == gFailAt) throw std::bad_alloc();
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The non-throwing form too (the standard library's temporary buffers use
// it), so every allocation and release of the program pairs malloc and free.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    if (gFailAt != 0 && ++gCount == gFailAt) return nullptr;
    return std::malloc(n == 0 ? 1 : n);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// Fails the first, second, ... allocation of one construction until it
// succeeds; every failure must leave the user data as it was.
void failEachAllocation(FilterRun& run, void (*factory)(SysObjAdaptorSFun*), const std::string& what) {
    SysObjAdaptorSFun* block = run.filter().record();
    void* before = sysobj::bsGetUserData(block);
    ASSERT_NE(before, nullptr) << what;
    int failures = 0;
    for (int n = 1; n < 50; ++n) {
        block->clearMessages();
        gCount = 0;
        gFailAt = n;
        try {
            factory(block);
        } catch (...) {
            gFailAt = 0;
            FAIL() << what << ": an exception left the factory at allocation " << n;
        }
        gFailAt = 0;
        void* after = sysobj::bsGetUserData(block);
        if (gCount < n) {  // nothing failed: the object was built
            ASSERT_NE(after, before) << what;
            delete static_cast<TunableDSPSFcnCache*>(after);
            sysobj::bsSetUserData(block, before);
            break;
        }
        ++failures;
        const char* status = sysobj::bsGetErrorStatus(block);
        ASSERT_NE(status, nullptr) << what << " allocation " << n;
        EXPECT_NE(std::string(status).find("Memory allocation"), std::string::npos) << what << ": " << status;
        EXPECT_EQ(after, before) << what << " allocation " << n;
    }
    // The view records, the object and its two temporaries.
    EXPECT_GE(failures, 7) << what;
}

}  // namespace

TEST(TemplateFltptAllocation, EveryFailedAllocationLeavesTheUserDataAsItWas) {
    for (int structure = 2; structure <= 5; ++structure) {
        FilterDialog d = losslessDialog().set(1, "3").set(2, std::to_string(structure));
        d.set(8, "[1 2; 0.5 1; 0.25 1; 0.5 -0.25; 0 0.125]").set(9, "[1 2 1]");
        FilterRun run(simpleSpec(d, structure % 2, 2, 4, 1, structure == 3));
        ASSERT_EQ(initializeError(run), "");
        failEachAllocation(run, &createSosFltptCache, "sections " + std::to_string(structure));
        run.run(1);
    }
    for (int structure : {7, 8}) {
        FilterDialog d = losslessDialog().set(1, "1").set(2, std::to_string(structure)).set(5, "[1 2 3 2 1]");
        FilterRun run(simpleSpec(d, 0, 1, 4, 1, structure == 8));
        ASSERT_EQ(initializeError(run), "");
        failEachAllocation(run, &createFirFltptCache, "symmetric FIR " + std::to_string(structure));
        run.run(1);
    }
}

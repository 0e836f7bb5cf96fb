// A failed allocation of the filter object at start: the factory reports
// dspshared:system:memoryAllocationFailed and leaves the user data as it
// was. This program replaces the global operator new so that it can fail
// the allocation of one object size on request.
#include <gtest/gtest.h>

#include <string>

#include "callbackbridge/bs.h"
#include "diffeq/filter_construction.h"
#include "diffeq/fir_fltpt_cache.h"
#include "failing_new.h"
#include "filter_run.h"

TEST(FirFltptAllocation, AFailedNewLeavesTheUserDataAsItWas) {
    FilterDialog dialog = losslessDialog().set(1, "1").set(2, "0").set(5, "[1 2 3]").set(10, "0");
    FilterRun run(simpleSpec(dialog, 0, 1, 4, 2));
    ASSERT_EQ(initializeError(run), "");
    SysObjAdaptorSFun* block = run.filter().record();
    void* before = sysobj::bsGetUserData(block);
    ASSERT_NE(before, nullptr);
    gFailingNewSize = sizeof(FilterFltptFIRSFcnCache);
    createFltptFilterCache(block);
    gFailingNewSize = 0;
    const char* status = sysobj::bsGetErrorStatus(block);
    ASSERT_NE(status, nullptr);
    EXPECT_NE(std::string(status).find("Memory allocation"), std::string::npos) << status;
    EXPECT_EQ(sysobj::bsGetUserData(block), before);
}

// A failed allocation of the IIR or all-pole filter object at start: the
// factory reports dspshared:system:memoryAllocationFailed and leaves the
// user data as it was. This program replaces the global operator new so
// that it can fail the allocation of one object size on request.
#include <gtest/gtest.h>

#include <string>

#include "callbackbridge/bs.h"
#include "diffeq/allpole_fltpt_cache.h"
#include "diffeq/filter_construction.h"
#include "diffeq/iir_fltpt_cache.h"
#include "failing_new.h"
#include "filter_run.h"
#include "hostutil/FaultInjection.h"

namespace {

FilterDialog recursiveDialog(int type, int structure) {
    return losslessDialog()
        .set(1, std::to_string(type))
        .set(2, std::to_string(structure))
        .set(5, "[1 2 3]")
        .set(6, "[2 -0.5]")
        .set(7, "[0.5 -0.25]")
        .set(10, "0")
        .set(11, "0")
        .set(12, "0");
}

struct Built {
    int type, structure;
    std::size_t size;
};
const Built kBuilt[] = {
    {0, 2, sizeof(FilterFltptIIRSFcnCache)},     {0, 3, sizeof(FilterFltptIIRSFcnCache)},
    {0, 4, sizeof(FilterFltptIIRSFcnCache)},     {0, 5, sizeof(FilterFltptIIRSFcnCache)},
    {2, 0, sizeof(FilterFltptAllPoleSFcnCache)}, {2, 1, sizeof(FilterFltptAllPoleSFcnCache)},
    {2, 6, sizeof(FilterFltptAllPoleSFcnCache)},
};
}  // namespace


TEST(RecursiveFltptAllocation, AFailedNewLeavesTheUserDataAsItWas) {
    for (const Built& b : kBuilt) {
        SCOPED_TRACE(std::to_string(b.type) + " " + std::to_string(b.structure));
        FilterRun run(simpleSpec(recursiveDialog(b.type, b.structure), 0, 1, 4, 2));
        ASSERT_EQ(initializeError(run), "");
        SysObjAdaptorSFun* block = run.filter().record();
        void* before = sysobj::bsGetUserData(block);
        ASSERT_NE(before, nullptr);
        gFailingNewSize = b.size;
        createFltptFilterCache(block);
        gFailingNewSize = 0;
        const char* status = sysobj::bsGetErrorStatus(block);
        ASSERT_NE(status, nullptr);
        EXPECT_NE(std::string(status).find("Memory allocation"), std::string::npos) << status;
        EXPECT_EQ(sysobj::bsGetUserData(block), before);
    }
}

// The filter objects take nothing from the block-memory service: with
// every such allocation failing they still start and run.
TEST(RecursiveFltptAllocation, TheObjectsTakeNoBlockMemory) {
    for (const Built& b : kBuilt) {
        FilterRun run(simpleSpec(recursiveDialog(b.type, b.structure), 0, 1, 4, 2));
        run.model().initializeThrough(sim::Stage::allocation);
        hostutil::faults::FaultScope scope;
        hostutil::faults::failEveryCall(hostutil::faults::Service::blockMemory);
        run.run(2);
        EXPECT_EQ(hostutil::faults::failuresInjected(hostutil::faults::Service::blockMemory), 0u);
        EXPECT_NE(sysobj::bsGetUserData(run.filter().record()), nullptr);
    }
}

// The switches of the array creators and of the workspace write: the armed
// call gives what a failing service gives, the others are untouched.
#include <gtest/gtest.h>

#include "hostutil/FaultInjection.h"
#include "libyx/yx.h"
#include "libzab/zab.h"

using namespace hostutil::faults;

// The count of calls runs separately for each service, so creating a string between numeric arrays
// neither fails nor uses up the armed call.
TEST(CreatorSwitches, NumericArrayGivesNull) {
    FaultScope scope;
    const int dims[2] = {1, 3};
    // Call 2 is counted from the arming: the first array is made, the second request gives null,
    // and nothing of it has to be destroyed.
    failCall(Service::numericArray, 2);
    yxArray_tag* first = yxCreateNumericArray_700(2, dims, yxDOUBLE_CLASS, yxREAL);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(yxCreateNumericArray_700(2, dims, yxDOUBLE_CLASS, yxREAL), nullptr);
    yxArray_tag* text = yxCreateString("x");  // another service
    EXPECT_NE(text, nullptr);
    yxDestroyArray(first);
    yxDestroyArray(text);
    EXPECT_EQ(failuresInjected(Service::numericArray), 1u);
}

TEST(CreatorSwitches, StringGivesNull) {
    FaultScope scope;
    failEveryCall(Service::stringArray);
    EXPECT_EQ(yxCreateString("name"), nullptr);
    EXPECT_EQ(yxCreateString(""), nullptr);
    // Without this the string wanted below would be refused too, since failEveryCall has no last
    // call.
    disarm(Service::stringArray);
    yxArray_tag* a = yxCreateString("name");
    EXPECT_NE(a, nullptr);
    yxDestroyArray(a);
}

TEST(CreatorSwitches, WorkspaceWriteFailsAndWritesNothing) {
    FaultScope scope;
    // A variable w left in the base workspace would make the null lookup after the refused write
    // fail.
    zab::clearWorkspaces();
    yxArray_tag* v = yxCreateDoubleScalar(2.0);
    failCall(Service::workspaceWrite, 1);
    EXPECT_NE(zabPutVariable("base", "w", v), 0);
    EXPECT_EQ(zab::getVariable("base", "w"), nullptr);
    // Only call 1 was armed, so the same write with the same array now succeeds.
    EXPECT_EQ(zabPutVariable("base", "w", v), 0);
    EXPECT_NE(zab::getVariable("base", "w"), nullptr);
    yxDestroyArray(v);
    zab::clearWorkspaces();
}

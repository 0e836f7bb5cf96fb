// The argument test and the result guard that every function uses.
#include <gtest/gtest.h>

#include <memory>

#include "hostargs/host_args.h"
#include "libzab/zab.h"

namespace {
struct Destroy {
    // The smart pointer runs this as each owner goes out of scope, so the arrays are released even
    // when an assertion leaves the test early.
    void operator()(yxArray_tag* a) const { yxDestroyArray(a); }
};
using Owned = std::unique_ptr<yxArray_tag, Destroy>;

// Each temporary owner lives until its full expression ends, so the array outlasts the check on
// its raw pointer. The accepted scalar is the baseline, and the refused arguments depart from it
// by being null, empty, complex, sparse or of another class.
TEST(HostArgs, ArgumentTest) {
    EXPECT_TRUE(fn::isNonemptyRealDoubleMatrix(Owned(yxCreateDoubleScalar(1)).get()));
    EXPECT_FALSE(fn::isNonemptyRealDoubleMatrix(nullptr));
    EXPECT_FALSE(fn::isNonemptyRealDoubleMatrix(Owned(yxCreateDoubleMatrix_730(0, 3, yxREAL)).get()));
    EXPECT_FALSE(fn::isNonemptyRealDoubleMatrix(Owned(yxCreateDoubleMatrix_730(1, 1, yxCOMPLEX)).get()));
    EXPECT_FALSE(fn::isNonemptyRealDoubleMatrix(Owned(yxCreateNumericMatrix_730(1, 1, yxSINGLE_CLASS, yxREAL)).get()));
    EXPECT_FALSE(fn::isNonemptyRealDoubleMatrix(Owned(yxCreateNumericMatrix_730(1, 1, yxINT32_CLASS, yxREAL)).get()));
    EXPECT_FALSE(fn::isNonemptyRealDoubleMatrix(Owned(yxCreateLogicalMatrix_730(1, 1)).get()));
    EXPECT_FALSE(fn::isNonemptyRealDoubleMatrix(Owned(yxCreateString("a")).get()));
    EXPECT_FALSE(fn::isNonemptyRealDoubleMatrix(Owned(yxCreateCellMatrix_730(1, 1)).get()));
    const char* names[] = {"f"};
    EXPECT_FALSE(fn::isNonemptyRealDoubleMatrix(Owned(yxCreateStructMatrix_700(1, 1, 1, names)).get()));
    const double one = 1.0;
    // One value is stored, so the array is refused for its sparse storage and not for being empty
    // or of the wrong class.
    EXPECT_FALSE(fn::isNonemptyRealDoubleMatrix(Owned(yxCreateSparse(1, 1, yxDOUBLE_CLASS, {0}, {0, 1}, &one)).get()));
}

// A creator that gives no array (out of memory) ends the call with an error
// instead of returning an empty result slot.
TEST(HostArgs, MissingArrayRaisesTheGivenError) {
    try {
        fn::requireArray(nullptr, "comm:fngentostates:OutOfMemory", "Not enough memory.");
        // Reached only if the guard returns on null, since a throw goes straight to the handler.
        FAIL() << "no error raised";
    } catch (const zab::CallError& e) {
        EXPECT_EQ(e.id(), "comm:fngentostates:OutOfMemory");
        EXPECT_EQ(e.text(), "Not enough memory.");
    }
    // A present array comes back as the same pointer. The owner here still destroys it.
    Owned a(yxCreateDoubleScalar(2));
    EXPECT_EQ(fn::requireArray(a.get(), "x:y", "z"), a.get());
}
}  // namespace

// Host arrays: creation, classes, sparse storage, struct ownership and the
// per-call reclamation (run under AddressSanitizer, whose leak check fails
// the test if reclamation misses anything).
#include <gtest/gtest.h>

#include <cstring>

#include "libyx/yx.h"

namespace {
TEST(YxArrays, CreationAndClasses) {
    // No CallScope is open in this test, so every array has to be destroyed by hand or the leak
    // check reports it.
    yxArray_tag* d = yxCreateDoubleMatrix_730(2, 3, yxREAL);
    // ASSERT ends the test on null, because the loop below indexes the data pointer.
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(yxGetM(d), 2u);
    EXPECT_EQ(yxGetN(d), 3u);
    EXPECT_EQ(yxGetNumberOfElements(d), 6u);
    EXPECT_TRUE(yxIsNumeric(d) && yxIsDouble(d) && !yxIsComplex(d) && !yxIsSparse(d));
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(yxGetPr(d)[i], 0.0);  // zero-filled
    yxDestroyArray(d);

    const int dims[2] = {4, 2};
    yxArray_tag* i32 = yxCreateNumericArray_700(2, dims, yxINT32_CLASS, yxREAL);
    // The number is written out so that renumbering the constant fails here. The loop below
    // compares ids only with the constants that created them.
    EXPECT_EQ(yxGetClassId(i32), 12);
    EXPECT_EQ(yxGetElementSize(i32), 4u);
    EXPECT_EQ(yxGetPr(i32), nullptr);  // not double
    yxDestroyArray(i32);

    struct ClassCase {
        int id;
        std::size_t size;
    };
    // The first entry names ClassCase so that the list's element type can be deduced. The expected
    // sizes count one part of a value: complex uint64 gives 8, not 16.
    for (ClassCase c : {ClassCase{yxUINT16_CLASS, 2}, {yxUINT32_CLASS, 4}, {yxSINGLE_CLASS, 4}, {yxINT8_CLASS, 1}, {yxUINT64_CLASS, 8}}) {
        yxArray_tag* a = yxCreateNumericMatrix_730(3, 1, c.id, yxCOMPLEX);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(yxGetClassId(a), c.id);
        EXPECT_EQ(yxGetElementSize(a), c.size);
        EXPECT_TRUE(yxIsComplex(a));
        EXPECT_NE(yxGetImagData(a), nullptr);
        yxDestroyArray(a);
    }
    // A refused request returns null, so nothing is left to destroy.
    EXPECT_EQ(yxCreateDoubleMatrix_700(-1, 2, yxREAL), nullptr);
    EXPECT_EQ(yxCreateNumericMatrix_730(1, 1, yxSTRUCT_CLASS, yxREAL), nullptr);

    yxArray_tag* s = yxCreateString("abc");
    EXPECT_TRUE(yxIsChar(s) && !yxIsNumeric(s));
    EXPECT_EQ(yxGetStdString(s), "abc");
    char buf[3];
    // "abc" needs four bytes with its terminator and the buffer has three, so a nonzero status is
    // expected.
    EXPECT_NE(yxGetString_700(s, buf, 3), 0);  // too short for the terminator
    yxDestroyArray(s);
    yxArray_tag* l = yxCreateLogicalMatrix_730(1, 2);
    EXPECT_TRUE(yxIsLogical(l) && !yxIsNumeric(l));
    yxDestroyArray(l);
}

TEST(YxArrays, SparseStorage) {
    // [1 0 2; 0 0 3] column-compressed.
    const double v[] = {1, 2, 3};
    // Entries starts[j] up to starts[j + 1] belong to column j. With {0, 1, 1, 3}, column 0 holds
    // entry 0, column 1 is empty, and column 2 holds entries 1 and 2.
    yxArray_tag* a = yxCreateSparse(2, 3, yxDOUBLE_CLASS, {0, 0, 1}, {0, 1, 1, 3}, v);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(yxIsSparse(a));
    EXPECT_EQ(a->get_dimensions()[0], 2u);
    EXPECT_EQ(yxGetN(a), 3u);
    EXPECT_EQ(yxGetSparseColumnStarts(a)[3], 3u);
    EXPECT_EQ(yxGetSparseRowIndices(a)[2], 1u);
    // Linear indices run down the columns: index 4 is row 0 of column 2, which holds 2, and the
    // unstored positions read as 0.
    const double dense[] = {1, 0, 0, 0, 2, 3};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(yxGetRealElementAsDouble(a, i), dense[i]) << i;
    yxDestroyArray(a);
    // Inconsistent storage is refused.
    EXPECT_EQ(yxCreateSparse(2, 3, yxDOUBLE_CLASS, {0, 5, 1}, {0, 1, 1, 3}, v), nullptr);
    // Three columns need four starts, and this list has three.
    EXPECT_EQ(yxCreateSparse(2, 3, yxDOUBLE_CLASS, {0, 0, 1}, {0, 1, 3}, v), nullptr);
    // The indices are consistent here; the int32 class alone causes the refusal.
    EXPECT_EQ(yxCreateSparse(2, 3, yxINT32_CLASS, {0, 0, 1}, {0, 1, 1, 3}, v), nullptr);
}

TEST(YxArrays, StructOwnsItsFields) {
    const char* names[] = {"a", "b"};
    yxArray_tag* s = yxCreateStructMatrix_700(1, 1, 2, names);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(yxIsStruct(s));
    EXPECT_EQ(yxGetFieldNumber(s, "b"), 1);
    yxSetFieldByNumber_700(s, 0, 0, yxCreateDoubleScalar(1));
    yxSetFieldByNumber_700(s, 0, 0, yxCreateDoubleScalar(2));  // replaces and frees the first
    yxSetFieldByNumber_700(s, 0, 1, yxCreateString("x"));
    EXPECT_EQ(yxGetScalar(yxGetFieldByNumber(s, 0, 0)), 2.0);
    // Reading the copy after its source is destroyed turns any shared field into a sanitizer
    // report.
    yxArray_tag* copy = yxDuplicateArray(s);
    yxDestroyArray(s);  // the copy owns its own fields
    EXPECT_EQ(yxGetStdString(yxGetFieldByNumber(copy, 0, 1)), "x");
    yxDestroyArray(copy);
}

// Arrays and scratch left behind by a call are freed when its scope closes;
// a kept array survives. A leak here fails the sanitizer build.
TEST(YxArrays, CallScopeReclaimsWhatTheCallLeft) {
    yxArray_tag* kept = nullptr;
    {
        yx::CallScope scope;
        // The result is dropped on purpose, so only the scope can free it.
        yxCreateDoubleMatrix_730(100, 100, yxREAL);
        const char* names[] = {"f"};
        yxArray_tag* s = yxCreateStructMatrix_700(1, 1, 1, names);
        yxSetFieldByNumber_700(s, 0, 0, yxCreateDoubleScalar(3));
        void* scratch = yxCalloc(64, 8);
        std::memset(scratch, 1, 64 * 8);
        void* freed = yxCalloc(8, 8);
        // The scope must forget a block freed early, or closing it would free the block twice.
        yxFree(freed);
        kept = yxCreateDoubleScalar(5);
        // Without this, the read after the inner block would touch freed memory.
        scope.keep(kept);
        yxArray_tag* destroyed = yxCreateDoubleScalar(6);
        yxDestroyArray(destroyed);
    }
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(yxGetScalar(kept), 5.0);
    yxDestroyArray(kept);
}

TEST(YxArrays, CallScopeReclaimsWhenTheCallThrows) {
    try {
        // Unwinding destroys the scope before the handler runs.
        yx::CallScope scope;
        yxCreateDoubleMatrix_730(10, 10, yxREAL);
        yxCalloc(10, 10);
        throw std::runtime_error("call failed");
    } catch (const std::runtime_error&) {
    }
    // Nothing is compared here; the leak check decides the result.
    SUCCEED();
}
}  // namespace

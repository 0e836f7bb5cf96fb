// Port, data-type and block predicates.
#include <gtest/gtest.h>

#include "callbackbridge/bs.h"
#include "test_block.h"
#include "velshared/predicates.h"

using namespace VELSimCommon;
using velshared_test::TestBlock;

namespace {
// A block whose input 0 and output 0 carry the given type.
struct TypedBlock : TestBlock {
    // The port counts are set first so that port 0 exists on both sides when its type is set. The
    // id goes through unchecked, so -1 can be given as well and stands for a port with no type
    // yet.
    explicit TypedBlock(int id) {
        sysobj::bsSetNumInputPorts(get(), 1);
        sysobj::bsSetNumOutputPorts(get(), 1);
        sysobj::bsSetInputPortDataType(get(), 0, id);
        sysobj::bsSetOutputPortDataType(get(), 0, id);
    }
};
}  // namespace

TEST(Predicates, TypeFamiliesOfEveryKindOfId) {
    // These ids are known only at run time, so the table holds the returned variables beside the
    // literal ids. Both are expected to be fixpt but not integer, while ids 2 to 7 are both.
    const int sfix16 = sysobj::host::registerFixptType(true, 16, 15);
    const int ufix3 = sysobj::host::registerFixptType(false, 3, 0);
    // Each flag is an expected answer. isSigned and isUnsigned speak of fixpt types only, so both
    // are false for the float ids 0 and 1, for 8 and for -1.
    struct Row {
        int id;
        bool isFloat, isInteger, isBool, fixpt, isSigned, isUnsigned;
    } rows[] = {
        {-1, false, false, false, false, false, false},   {0, true, false, false, false, false, false},
        {1, true, false, false, false, false, false},     {2, false, true, false, true, true, false},
        {3, false, true, false, true, false, true},       {4, false, true, false, true, true, false},
        {5, false, true, false, true, false, true},       {6, false, true, false, true, true, false},
        {7, false, true, false, true, false, true},       {8, false, false, true, false, false, false},
        {sfix16, false, false, false, true, true, false}, {ufix3, false, false, false, true, false, true},
    };
    // A new block for each row keeps the type of one row from reaching the next.
    for (const Row& r : rows) {
        TypedBlock b(r.id);
        EXPECT_EQ(isInputFloat(b, 0), r.isFloat) << r.id;
        EXPECT_EQ(isOutputFloat(b, 0), r.isFloat) << r.id;
        EXPECT_EQ(isInputInteger(b, 0), r.isInteger) << r.id;
        EXPECT_EQ(isOutputInteger(b, 0), r.isInteger) << r.id;
        EXPECT_EQ(isInputBoolean(b, 0), r.isBool) << r.id;
        EXPECT_EQ(isInputPortFixpt(b, 0), r.fixpt) << r.id;
        // Every fixpt row is expected to have unit slope and zero bias as well, so this predicate
        // shares the fixpt column.
        EXPECT_EQ(isInputPortUnitSlopeZeroBiasFixpt(b, 0), r.fixpt) << r.id;
        EXPECT_EQ(isOutputPortFixpt(b, 0), r.fixpt) << r.id;
        EXPECT_EQ(isDataTypeFixpt(b, r.id), r.fixpt) << r.id;
        EXPECT_EQ(isInputPortSigned(b, 0), r.isSigned) << r.id;
        EXPECT_EQ(isInputPortSignedFixpt(b, 0), r.isSigned) << r.id;
        EXPECT_EQ(isInputPortUnsigned(b, 0), r.isUnsigned) << r.id;
        EXPECT_EQ(isInputPortUnsignedUnitSlopeZeroBiasFixpt(b, 0), r.isUnsigned) << r.id;
        EXPECT_EQ(isOutputPortUnsignedFixpt(b, 0), r.isUnsigned) << r.id;
        EXPECT_EQ(isDataTypeUnsignedUnitSlopeZeroBiasFixpt(b, r.id), r.isUnsigned) << r.id;
        // This predicate counts floats as signed, unlike isInputPortSigned above: for id 0 the
        // expected value is false || true here, but plain false there.
        EXPECT_EQ(isDataTypeSigned(b, r.id), r.isSigned || r.isFloat) << r.id;
        // Being unsigned is not enough: ufix3 is unsigned but no integer, so false is expected for
        // it, and true only for 3, 5 and 7.
        EXPECT_EQ(isInputUnsignedInteger(b, 0), r.isInteger && r.isUnsigned) << r.id;
        EXPECT_EQ(isInputDynamicallyTyped(b, 0), r.id == -1) << r.id;
        // Input and output carry the same id, so the answer over all ports equals that for one
        // port.
        EXPECT_EQ(anyInputOrOutputDtypesFloat(b), r.isFloat) << r.id;
        EXPECT_EQ(anyInputOrOutputDtypesFixpt(b), r.fixpt) << r.id;
        EXPECT_FALSE(isDataTypeScaledDouble(b, r.id));
    }
    // The family flags above do not tell widths apart, so the three signed sizes are checked here,
    // each first with its own id and then with that of another width.
    TypedBlock i8(2), i16(4), i32(6);
    EXPECT_TRUE(isInputInt8(i8, 0) && isInputInt16(i16, 0) && isInputInt32(i32, 0));
    EXPECT_FALSE(isInputInt8(i16, 0) || isInputInt16(i32, 0) || isInputInt32(i8, 0));
}

TEST(Predicates, ShapesAndComplexity) {
    // Input 4 and output 0 get no dimensions at first; they serve as the dynamically sized ports
    // until the end of the test.
    TestBlock b;
    sysobj::bsSetNumInputPorts(b, 5);
    sysobj::bsSetNumOutputPorts(b, 1);
    sysobj::bsSetInputPortVectorDimension(b, 0, 4);          // 1-D
    sysobj::bsSetInputPortMatrixDimensions(b, 1, 1, 1);      // scalar 2-D
    sysobj::bsSetInputPortMatrixDimensions(b, 2, 3, 1);      // column
    sysobj::bsSetInputPortMatrixDimensions(b, 3, 2, 3);      // full matrix
    sysobj::bsSetInputPortComplexSignal(b, 3, 1);
    // The shapes overlap: the 1x1 input 1 is scalar, vector and 2-D at once, and the 3x1 input 2
    // is both vector and 2-D but not a full matrix. Input 4 answers false to every shape question,
    // since its size is open.
    struct Row {
        int port;
        bool scalar, vector, unoriented, twoD, oneOrTwoD, full, dynamicSize;
    } rows[] = {
        {0, false, true, true, false, true, false, false}, {1, true, true, false, true, true, false, false},
        {2, false, true, false, true, true, false, false}, {3, false, false, false, true, true, true, false},
        {4, false, false, false, false, false, false, true},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(isInputScalar(b, r.port), r.scalar) << r.port;
        EXPECT_EQ(isInputVector(b, r.port), r.vector) << r.port;
        EXPECT_EQ(isInputUnoriented(b, r.port), r.unoriented) << r.port;
        EXPECT_EQ(isInput2D(b, r.port), r.twoD) << r.port;
        EXPECT_EQ(isInput1or2D(b, r.port), r.oneOrTwoD) << r.port;
        EXPECT_EQ(isInputFullMatrix(b, r.port), r.full) << r.port;
        EXPECT_EQ(isInputDynamicallySized(b, r.port), r.dynamicSize) << r.port;
    }
    EXPECT_TRUE(isInputComplex(b, 3));
    EXPECT_FALSE(isInputComplex(b, 2));
    // Complexity was never set on output 0, and an unset port must not count as complex.
    EXPECT_FALSE(isOutputComplex(b, 0));
    EXPECT_TRUE(isOutputDynamicallySized(b, 0));
    EXPECT_FALSE(isOutput1or2D(b, 0));
    // This has to run before the next two calls, which give input 4 and output 0 their sizes and
    // so turn the answer to true.
    EXPECT_FALSE(areAllPortDimensionsDefined(b));
    sysobj::bsSetInputPortVectorDimension(b, 4, 1);
    sysobj::bsSetOutputPortMatrixDimensions(b, 0, 2, 2);
    EXPECT_TRUE(areAllPortDimensionsDefined(b));
    EXPECT_TRUE(isOutput1or2D(b, 0));
}

TEST(Predicates, ModelAndBlock) {
    TestBlock b;
    EXPECT_FALSE(isModelMultiTasking(b));
    // The same block is asked again after the change, so the predicate has to read the solver mode
    // at each call.
    b.settings.solverMode = 2;
    EXPECT_TRUE(isModelMultiTasking(b));
}

// Port, block and data-type predicates.
#include "callbackbridge/bs.h"
#include "internal.h"
#include "velshared/predicates.h"

namespace VELSimCommon {

using sysobj::host::DataTypeInfo;
namespace bs = sysobj;

namespace {

// Answers yes-or-no questions about a block's ports, data types and sample times. Attributes such
// as float, integer or signed are looked up from an id through detail::typeInfo, while tests for
// one built-in type compare the port's id directly. A port that is still open shows as id -1, as
// width -1 or as missing dimensions. Nothing is stored between calls, so an answer can change as
// long as the block's types and sizes are still being settled.
DataTypeInfo inputType(SysObjAdaptorSFun* b, int port) {
    DataTypeInfo info;
    detail::typeInfo(bs::bsGetInputPortDataType(b, port), info);
    return info;
}
DataTypeInfo outputType(SysObjAdaptorSFun* b, int port) {
    DataTypeInfo info;
    detail::typeInfo(bs::bsGetOutputPortDataType(b, port), info);
    return info;
}
DataTypeInfo idType(int id) {
    DataTypeInfo info;
    detail::typeInfo(id, info);
    return info;
}

bool isFix(const DataTypeInfo& t) { return detail::isFixpt(t); }
// The sign counts together with fixed point, so a float is neither signed nor unsigned by these
// helpers.
bool isSignedFix(const DataTypeInfo& t) { return detail::isFixpt(t) && t.isSigned; }
bool isUnsignedFix(const DataTypeInfo& t) { return detail::isFixpt(t) && !t.isSigned; }

// Number of dimensions of a port with known sizes (-1 while open).
int inputDims(SysObjAdaptorSFun* b, int port) {
    // The dimensions are asked for first because an open port has none. The -1 then keeps such a
    // port from being taken for one or two dimensions.
    return bs::bsGetInputPortDimensions(b, port) ? bs::bsGetInputPortNumDimensions(b, port) : -1;
}
int outputDims(SysObjAdaptorSFun* b, int port) {
    return bs::bsGetOutputPortDimensions(b, port) ? bs::bsGetOutputPortNumDimensions(b, port) : -1;
}

}  // namespace

// Id 0 is double and id 1 single. An open port, at -1, matches neither, so false does not mean
// that another type has been chosen.
bool isInputDouble(SysObjAdaptorSFun* b, int port) { return bs::bsGetInputPortDataType(b, port) == 0; }
bool isInputSingle(SysObjAdaptorSFun* b, int port) { return bs::bsGetInputPortDataType(b, port) == 1; }
bool isInputFloat(SysObjAdaptorSFun* b, int port) { return inputType(b, port).isFloat; }
// Boolean has an id of its own, 8, next to the built-in integers 2 to 7.
bool isInputBoolean(SysObjAdaptorSFun* b, int port) { return bs::bsGetInputPortDataType(b, port) == 8; }
bool isInputInteger(SysObjAdaptorSFun* b, int port) { return inputType(b, port).isInteger; }
bool isInputUnsignedInteger(SysObjAdaptorSFun* b, int port) {
    const DataTypeInfo t = inputType(b, port);
    // Both flags are needed: !isSigned alone would also accept unsigned fixed point.
    return t.isInteger && !t.isSigned;
}
// The signed built-in integers have the even ids 2, 4 and 6; their unsigned partners 3, 5 and 7 do
// not match.
bool isInputInt8(SysObjAdaptorSFun* b, int port) { return bs::bsGetInputPortDataType(b, port) == 2; }
bool isInputInt16(SysObjAdaptorSFun* b, int port) { return bs::bsGetInputPortDataType(b, port) == 4; }
bool isInputInt32(SysObjAdaptorSFun* b, int port) { return bs::bsGetInputPortDataType(b, port) == 6; }

bool isOutputDouble(SysObjAdaptorSFun* b, int port) { return bs::bsGetOutputPortDataType(b, port) == 0; }
bool isOutputSingle(SysObjAdaptorSFun* b, int port) { return bs::bsGetOutputPortDataType(b, port) == 1; }
bool isOutputFloat(SysObjAdaptorSFun* b, int port) { return outputType(b, port).isFloat; }
bool isOutputBoolean(SysObjAdaptorSFun* b, int port) { return bs::bsGetOutputPortDataType(b, port) == 8; }
bool isOutputInteger(SysObjAdaptorSFun* b, int port) { return outputType(b, port).isInteger; }

bool isInputDynamicallyTyped(SysObjAdaptorSFun* b, int port) { return bs::bsGetInputPortDataType(b, port) == -1; }
bool isOutputDynamicallyTyped(SysObjAdaptorSFun* b, int port) { return bs::bsGetOutputPortDataType(b, port) == -1; }
bool isInputDynamicallySized(SysObjAdaptorSFun* b, int port) { return bs::bsGetInputPortWidth(b, port) == -1; }
bool isOutputDynamicallySized(SysObjAdaptorSFun* b, int port) { return bs::bsGetOutputPortWidth(b, port) == -1; }

// The comparison with 1 is deliberate in effect: a negative value is nonzero too, yet does not
// count as complex.
bool isInputComplex(SysObjAdaptorSFun* b, int port) { return bs::bsGetInputPortComplexSignal(b, port) == 1; }
bool isOutputComplex(SysObjAdaptorSFun* b, int port) { return bs::bsGetOutputPortComplexSignal(b, port) == 1; }

// The width is the total number of elements, so a 1-by-1 matrix is as scalar as a one-dimensional
// port of width 1.
bool isInputScalar(SysObjAdaptorSFun* b, int port) { return bs::bsGetInputPortWidth(b, port) == 1; }
bool isInputVector(SysObjAdaptorSFun* b, int port) {
    const int nd = inputDims(b, port);
    // One dimension makes a vector at any length, 1 included.
    if (nd == 1) return true;
    if (nd != 2) return false;
    // The pointer can be read without a null test, because inputDims gives 2 just when the port
    // has dimensions.
    const int* d = bs::bsGetInputPortDimensions(b, port);
    // 1-by-5, 5-by-1 and 1-by-1 count as vectors; 2-by-3 does not.
    return d[0] == 1 || d[1] == 1;
}
bool isInputUnoriented(SysObjAdaptorSFun* b, int port) { return inputDims(b, port) == 1; }
bool isInput2D(SysObjAdaptorSFun* b, int port) { return inputDims(b, port) == 2; }
bool isInput1or2D(SysObjAdaptorSFun* b, int port) {
    const int nd = inputDims(b, port);
    return nd == 1 || nd == 2;
}
bool isOutput1or2D(SysObjAdaptorSFun* b, int port) {
    const int nd = outputDims(b, port);
    return nd == 1 || nd == 2;
}
bool isInputFullMatrix(SysObjAdaptorSFun* b, int port) {
    if (inputDims(b, port) != 2) return false;
    const int* d = bs::bsGetInputPortDimensions(b, port);
    // Not the plain opposite of isInputVector: a 0-by-4 input is neither a vector nor a full
    // matrix.
    return d[0] > 1 && d[1] > 1;
}
bool areAllPortDimensionsDefined(SysObjAdaptorSFun* b) {
    // A single open port on either side gives false. A block without ports gives true.
    for (int p = 0; p < bs::bsGetNumInputPorts(b); ++p)
        if (inputDims(b, p) < 1) return false;
    for (int p = 0; p < bs::bsGetNumOutputPorts(b); ++p)
        if (outputDims(b, p) < 1) return false;
    return true;
}

bool isInputPortFixpt(SysObjAdaptorSFun* b, int port) { return isFix(inputType(b, port)); }
// Same test as isInputPortSignedFixpt, so a double input does not count as signed here.
bool isInputPortSigned(SysObjAdaptorSFun* b, int port) { return isSignedFix(inputType(b, port)); }
bool isInputPortUnsigned(SysObjAdaptorSFun* b, int port) { return isUnsignedFix(inputType(b, port)); }
bool isInputPortSignedFixpt(SysObjAdaptorSFun* b, int port) { return isSignedFix(inputType(b, port)); }
bool isInputPortUnsignedFixpt(SysObjAdaptorSFun* b, int port) { return isUnsignedFix(inputType(b, port)); }
// Gives the same answer as isInputPortFixpt; slope and bias are not looked at separately.
bool isInputPortUnitSlopeZeroBiasFixpt(SysObjAdaptorSFun* b, int port) { return isFix(inputType(b, port)); }
bool isInputPortUnsignedUnitSlopeZeroBiasFixpt(SysObjAdaptorSFun* b, int port) {
    return isUnsignedFix(inputType(b, port));
}
bool isOutputPortFixpt(SysObjAdaptorSFun* b, int port) { return isFix(outputType(b, port)); }
bool isOutputPortUnsignedFixpt(SysObjAdaptorSFun* b, int port) { return isUnsignedFix(outputType(b, port)); }
bool isOutputPortUnsignedUnitSlopeZeroBiasFixpt(SysObjAdaptorSFun* b, int port) {
    return isUnsignedFix(outputType(b, port));
}

bool isDataTypeFixpt(SysObjAdaptorSFun*, int id) { return isFix(idType(id)); }
bool isDataTypeSigned(SysObjAdaptorSFun*, int id) {
    const DataTypeInfo t = idType(id);
    // Wider than isInputPortSigned: a floating-point type whose info is marked signed counts here
    // too.
    return t.isSigned && (t.isFloat || detail::isFixpt(t));
}
// No id counts as scaled double, so a caller's branch for that case is not taken.
bool isDataTypeScaledDouble(SysObjAdaptorSFun*, int) { return false; }
bool isDataTypeUnsignedUnitSlopeZeroBiasFixpt(SysObjAdaptorSFun*, int id) { return isUnsignedFix(idType(id)); }

bool anyInputOrOutputDtypesFloat(SysObjAdaptorSFun* b) {
    // One float port is enough. A block with mixed ports can satisfy both this test and
    // anyInputOrOutputDtypesFixpt.
    for (int p = 0; p < bs::bsGetNumInputPorts(b); ++p)
        if (inputType(b, p).isFloat) return true;
    for (int p = 0; p < bs::bsGetNumOutputPorts(b); ++p)
        if (outputType(b, p).isFloat) return true;
    return false;
}
bool anyInputOrOutputDtypesFixpt(SysObjAdaptorSFun* b) {
    // Built-in integers count as well as registered fixed point, because isFix goes by
    // detail::isFixpt.
    for (int p = 0; p < bs::bsGetNumInputPorts(b); ++p)
        if (isFix(inputType(b, p))) return true;
    for (int p = 0; p < bs::bsGetNumOutputPorts(b); ++p)
        if (isFix(outputType(b, p))) return true;
    return false;
}

// Continuous is marked by a sample time of exactly 0.0, so no tolerance is used; a very small
// period is still discrete.
bool isBlockContinuous(SysObjAdaptorSFun* b, int sti) { return bs::bsGetSampleTime(b, sti) == 0.0; }
bool isBlockMultiRate(SysObjAdaptorSFun* b, int, int) { return bs::bsGetNumSampleTimes(b) > 1; }
bool isModelMultiTasking(SysObjAdaptorSFun* b) { return bs::bsGetSolverMode(b) == 2; }

}  // namespace VELSimCommon

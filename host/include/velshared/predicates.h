// Port, block and data-type predicates. "Fixed point" includes the built-in
// integer types int8..uint32 (not boolean, double or single); every
// registered fixed-point type has binary-point scaling and zero bias, so the
// "unit slope zero bias" predicates equal "is fixed point". A port whose type
// is still open (-1) satisfies no type predicate.
#pragma once

#include "callbackbridge/types.h"

namespace VELSimCommon {

// Input data type.
bool isInputDouble(SysObjAdaptorSFun* block, int port);
bool isInputSingle(SysObjAdaptorSFun* block, int port);
bool isInputFloat(SysObjAdaptorSFun* block, int port);
bool isInputBoolean(SysObjAdaptorSFun* block, int port);
bool isInputInteger(SysObjAdaptorSFun* block, int port);          // ids 2..7
bool isInputUnsignedInteger(SysObjAdaptorSFun* block, int port);  // ids 3, 5, 7
bool isInputInt8(SysObjAdaptorSFun* block, int port);
bool isInputInt16(SysObjAdaptorSFun* block, int port);
bool isInputInt32(SysObjAdaptorSFun* block, int port);

// Output data type.
bool isOutputDouble(SysObjAdaptorSFun* block, int port);
bool isOutputSingle(SysObjAdaptorSFun* block, int port);
bool isOutputFloat(SysObjAdaptorSFun* block, int port);
bool isOutputBoolean(SysObjAdaptorSFun* block, int port);
bool isOutputInteger(SysObjAdaptorSFun* block, int port);

// Still open: type -1, or width -1.
bool isInputDynamicallyTyped(SysObjAdaptorSFun* block, int port);
bool isOutputDynamicallyTyped(SysObjAdaptorSFun* block, int port);
bool isInputDynamicallySized(SysObjAdaptorSFun* block, int port);
bool isOutputDynamicallySized(SysObjAdaptorSFun* block, int port);

// Complexity == 1.
bool isInputComplex(SysObjAdaptorSFun* block, int port);
bool isOutputComplex(SysObjAdaptorSFun* block, int port);

// Shape (false while the dimensions are open).
bool isInputScalar(SysObjAdaptorSFun* block, int port);      // width 1
bool isInputVector(SysObjAdaptorSFun* block, int port);      // 1-D, or 2-D with a dimension 1
bool isInputUnoriented(SysObjAdaptorSFun* block, int port);  // 1-D
bool isInput2D(SysObjAdaptorSFun* block, int port);
bool isInput1or2D(SysObjAdaptorSFun* block, int port);
bool isOutput1or2D(SysObjAdaptorSFun* block, int port);
bool isInputFullMatrix(SysObjAdaptorSFun* block, int port);  // 2-D, rows > 1 and columns > 1
bool areAllPortDimensionsDefined(SysObjAdaptorSFun* block);

// Port fixed point.
bool isInputPortFixpt(SysObjAdaptorSFun* block, int port);
bool isInputPortSigned(SysObjAdaptorSFun* block, int port);    // signed fixed point or signed integer
bool isInputPortUnsigned(SysObjAdaptorSFun* block, int port);  // unsigned fixed point or unsigned integer
bool isInputPortSignedFixpt(SysObjAdaptorSFun* block, int port);
bool isInputPortUnsignedFixpt(SysObjAdaptorSFun* block, int port);
bool isInputPortUnitSlopeZeroBiasFixpt(SysObjAdaptorSFun* block, int port);
bool isInputPortUnsignedUnitSlopeZeroBiasFixpt(SysObjAdaptorSFun* block, int port);
bool isOutputPortFixpt(SysObjAdaptorSFun* block, int port);
bool isOutputPortUnsignedFixpt(SysObjAdaptorSFun* block, int port);
bool isOutputPortUnsignedUnitSlopeZeroBiasFixpt(SysObjAdaptorSFun* block, int port);

// Data-type ids.
bool isDataTypeFixpt(SysObjAdaptorSFun* block, int id);
bool isDataTypeSigned(SysObjAdaptorSFun* block, int id);  // signed fixed point or integer, double, single
bool isDataTypeScaledDouble(SysObjAdaptorSFun* block, int id);  // always false: none is registered
bool isDataTypeUnsignedUnitSlopeZeroBiasFixpt(SysObjAdaptorSFun* block, int id);

// Over every port whose type is settled.
bool anyInputOrOutputDtypesFloat(SysObjAdaptorSFun* block);
bool anyInputOrOutputDtypesFixpt(SysObjAdaptorSFun* block);

// Block.
bool isBlockContinuous(SysObjAdaptorSFun* block, int sti);  // resolved period 0.0
bool isBlockMultiRate(SysObjAdaptorSFun* block, int, int);  // more than one block sample time
bool isModelMultiTasking(SysObjAdaptorSFun* block);         // solver mode 2

}  // namespace VELSimCommon

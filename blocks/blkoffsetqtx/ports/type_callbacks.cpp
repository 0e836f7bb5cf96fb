// Port data types of the OQPSK modulator. Input: floating point or a
// built-in integer, and for bit input also boolean and ufix1, for integer
// input ufix2 (unsigned, fraction length 0). Output: floating point or
// signed fixed point (the signed integers included).
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "messages/comm_system.h"
#include "messages/dspshared_system.h"
#include "params/oqpsk_mod_params.h"
#include "velshared/datatypes.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"

using namespace VELSimCommon;

namespace {

// Unsigned fixed point of exactly wordLength bits and fraction length 0.
bool isUnsignedFixptOfLength(SysObjAdaptorSFun* block, int typeId, int wordLength) {
    return isDataTypeUnsignedUnitSlopeZeroBiasFixpt(block, typeId) &&
           dspGetDataTypeWordLength(block, typeId) == wordLength && dspGetDataTypeFracLength(block, typeId) == 0;
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int typeId) {
    sysobj::bsSetInputPortDataType(block, port, typeId);
    const bool floatOrInteger = isInputFloat(block, port) || isInputInteger(block, port);
    if (isBitInput(block)) {
        if (!floatOrInteger && !isInputBoolean(block, port) && !isUnsignedFixptOfLength(block, typeId, 1)) {
            dspError(block, comm::system::inDataTypeWrongForBit());
            return;
        }
    } else if (!floatOrInteger && !isUnsignedFixptOfLength(block, typeId, 2)) {
        dspError(block, comm::system::inDataTypeWrongForInt());
        return;
    }
    if (!isInputFloat(block, port) && dspGetDataTypeWordLength(block, typeId) > 32) {
        dspError(block, comm::system::unsgnWordLenGT32());
    }
}

FOUNDATION_CALLBACK void mdlSetOutputPortDataType(SysObjAdaptorSFun* block, int port, int typeId) {
    sysobj::bsSetOutputPortDataType(block, port, typeId);
    const bool signedFixpt = isDataTypeFixpt(block, typeId) && dspGetDataTypeSignedStatus(block, typeId) == 1;
    if (!isOutputFloat(block, port) && !signedFixpt) {
        dspError(block, comm::system::outDataTypeNotFloatSFixpt());
    }
}

// An open input becomes double; an open output double, or single under the
// true-singles override (scaled doubles are refused, and it still becomes
// double).
FOUNDATION_CALLBACK void mdlSetDefaultPortDataTypes(SysObjAdaptorSFun* block) {
    if (isInputDynamicallyTyped(block, 0)) {
        sysobj::bsSetInputPortDataType(block, 0, 0);
    }
    if (!isOutputDynamicallyTyped(block, 0)) {
        return;
    }
    const DSP_DT_OVERRIDE_FLAG flag = getDTOverrideFlag(block);
    if (flag == DSP_DT_OVERRIDE_SCALED_DOUBLES) {
        dspError(block, dspshared::system::scaledDoublesNotSupported());
    }
    sysobj::bsSetOutputPortDataType(block, 0, flag == DSP_DT_OVERRIDE_TRUE_SINGLES ? 1 : 0);
}

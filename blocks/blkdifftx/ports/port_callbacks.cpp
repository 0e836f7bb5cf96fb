// Port propagation of the M-DPSK modulator: dimensions by the shared
// modulator rules, the input types each input form accepts. The output type
// is fixed at sizing; the default-type callback is the shared input-only one.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "messages/comm_system.h"
#include "modulation/dialog_accessors.h"
#include "modulation/error_status.h"
#include "modulation/port_dims.h"
#include "params/dpsk_mod_params.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"

using namespace VELSimCommon;

FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    setModInputPortDims(block, port, 0, dims, kParamM, isBitInput(block));
}

FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    setModOutputPortDims(block, 0, port, dims, kParamM, isBitInput(block));
}

FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    setModDefaultPortDims(block, 0, 0, kParamM, isBitInput(block));
}

// Integer input: floating point or a built-in integer, also boolean for
// M = 2; bit input: floating point, a built-in integer or boolean. The type
// stays set when it is refused.
FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int typeId) {
    sysobj::bsSetInputPortDataType(block, port, typeId);
    const bool floatOrInteger = isInputFloat(block, port) || isInputInteger(block, port);
    const bool boolean = isInputBoolean(block, port);
    if (!isIntegerInput(block)) {
        if (!floatOrInteger && !boolean) {
            dspError(block, comm::system::inDataTypeNotFloatBoolIntWhenBit());
        }
        return;
    }
    const int M = readMParam(block, kParamM);
    if (errorPending(block)) {
        return;
    }
    if (M == 2) {
        if (!floatOrInteger && !boolean) {
            dspError(block, comm::system::inDataTypeNotFloatBoolIntWhenInt());
        }
    } else if (!floatOrInteger) {
        dspError(block, comm::system::inDataTypeNotFloatIntWhenInt());
    }
}

FOUNDATION_CALLBACK void mdlSetOutputPortDataType(SysObjAdaptorSFun*, int, int) {}

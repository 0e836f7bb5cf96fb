// Port propagation of the M-PSK demodulator: dimensions by the shared
// demodulator rules, data types with the soft-decision and fixed-point
// restrictions.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "messages/comm_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/error_status.h"
#include "modulation/port_dims.h"
#include "modulation/type_rules.h"
#include "params/psk_params.h"
#include "velshared/datatypes.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"

using namespace VELSimCommon;

namespace {

constexpr unsigned kInputTypeMask = 0x257u;
constexpr unsigned kOutputTypeMask = 0x5ffu;

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    setDemodInputPortDims(block, port, 0, dims, kParamM, isBitOutput(block), 0);
}

FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    setDemodOutputPortDims(block, 0, port, dims, kParamM, isBitOutput(block), 0);
}

FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    setDemodDefaultPortDims(block, 0, 0, kParamM, isBitOutput(block), 0);
}

FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int typeId) {
    const bool soft = isSoftDecisionOutput(block);
    const int minWordLength = getMinOutputWordLength(block);
    // Set before the tests because isInputFloat below asks the port for its type; a refusal shows
    // as a pending error.
    sysobj::bsSetInputPortDataType(block, port, typeId);
    if (soft) {
        checkAndSetAllPortsToDblOrSngl(block, typeId);
    } else if (dspIsDataTypeSupported(block, typeId, ProductPrefix::comm, 0, nullptr, kInputTypeMask, 0)) {
        // Reached for hard decisions and integer output, where the output type follows from the
        // input type and the popup instead of being equal on all ports.
        setOutputTypeFromInput(block, port, typeId, 0, minWordLength, kParamOutputDataType,
                               dspshared::systemmessagefragment::mapBlkOutputDataType());
    }
    // A floating input is finished here, for any M and for soft decisions too; the limits below
    // concern the other types.
    if (errorPending(block) || isInputFloat(block, port)) {
        return;
    }
    if (soft) {
        // A type that is not floating and has left no error so far gets its message here, as the
        // soft kernels exist in double and single precision only.
        dspError(block, comm::system::inDataTypeWrongWhenSoft());
        return;
    }
    const int M = getMParam(block);
    // Reading M can itself leave an error pending, and then its value is not judged.
    if (errorPending(block)) {
        return;
    }
    // M = 16 is refused with a fixed-point input but accepted with double, which has already
    // returned above.
    if (M != 2 && M != 4 && M != 8) {
        refuseMaryForSignedInput(block, port);
    }
}

FOUNDATION_CALLBACK void mdlSetOutputPortDataType(SysObjAdaptorSFun* block, int port, int typeId) {
    // Here support is tested first, so an unsupported type never reaches the port, unlike in the
    // input callback.
    if (!dspIsDataTypeSupported(block, typeId, ProductPrefix::comm, 1, nullptr, kOutputTypeMask, 0)) {
        return;
    }
    sysobj::bsSetOutputPortDataType(block, port, typeId);
    if (isSoftDecisionOutput(block)) {
        // The same call as on the input side, so the rule holds whichever port receives its type
        // first.
        checkAndSetAllPortsToDblOrSngl(block, typeId);
        return;
    }
    checkDemodOutputDataType(block, port, typeId, 0, getMinOutputWordLength(block));
}

FOUNDATION_CALLBACK void mdlSetDefaultPortDataTypes(SysObjAdaptorSFun* block) {
    // hasVariancePort tells the helper whether there is a second input that needs a type as well.
    setDefaultPortTypesToDouble(block, 0, 0, hasVariancePort(block), 1);
}

// Port data types of the OQPSK demodulator: floating-point, int8, int16,
// int32 and signed fixed-point inputs; an open output follows a floating
// input. The output rule is the shared demodulators' one with this block's
// minimum word length (1 for bits, 2 for integers).
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "modulation/type_rules.h"
#include "params/oqpsk_demod_params.h"
#include "velshared/datatypes.h"

namespace {

constexpr unsigned kInputTypeMask = 0x257u;  // double, single, int8, int16, int32, signed fixed point

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int typeId) {
    if (!VELSimCommon::dspIsDataTypeSupported(block, typeId, VELSimCommon::ProductPrefix::comm, 0, nullptr,
                                              kInputTypeMask, 0)) {
        return;
    }
    sysobj::bsSetInputPortDataType(block, port, typeId);
    const bool bits = isBitOutput(block);
    setOutputTypeFromInput(block, port, typeId, 0, minOutputWordLength(block),
                           bits ? kParamBitOutputType : kParamIntOutputType, outputDataTypeField(bits));
}

FOUNDATION_CALLBACK void mdlSetOutputPortDataType(SysObjAdaptorSFun* block, int port, int typeId) {
    setDemodOutputPortDataType(block, port, typeId, minOutputWordLength(block));
}

// Port propagation of the M-DPSK demodulator: dimensions by the shared
// demodulator rules, a floating-point input whose type an open output
// follows. The output-type and default-type callbacks are the shared ones.
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "messages/dspshared_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/port_dims.h"
#include "modulation/type_rules.h"
#include "params/dpsk_demod_params.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"

FOUNDATION_CALLBACK void mdlSetInputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    setDemodInputPortDims(block, port, 0, dims, kParamM, isBitOutput(block), 0);
}

FOUNDATION_CALLBACK void mdlSetOutputPortDimensionInfo(SysObjAdaptorSFun* block, int port, const DimsInfo_tag* dims) {
    setDemodOutputPortDims(block, 0, port, dims, kParamM, isBitOutput(block), 0);
}

FOUNDATION_CALLBACK void mdlSetDefaultPortDimensionInfo(SysObjAdaptorSFun* block) {
    setDemodDefaultPortDims(block, 0, 0, kParamM, isBitOutput(block), 0);
}

// The type stays set when it is refused.
FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int typeId) {
    sysobj::bsSetInputPortDataType(block, port, typeId);
    if (VELSimCommon::isInputFloat(block, port)) {
        setOutputTypeFromInput(block, port, typeId, 0, getMinOutputWordLength(block), kParamOutputDataType,
                               dspshared::systemmessagefragment::mapBlkOutputDataType());
        return;
    }
    raiseErrorWithValues<dspshared::system::inDataTypeNotFloat>(block, portTypeText(block, PortSide::input, port),
                                                                std::string());
}

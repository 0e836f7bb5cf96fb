// Data types: received symbols double or single, reset double or boolean,
// decoded bits boolean or double as the dialog (or the data-type override)
// chooses. A proposed type is set before it is checked, so a rejected one
// stays set while the error is pending.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "foundation/data_type_helpers.h"
#include "messages/messages.h"
#include "params/tcm_params.h"
#include "ports/port_callbacks.h"
#include "velshared/velshared.h"

namespace {

using namespace sysobj;

constexpr int kDouble = 0;
constexpr int kSingle = 1;
constexpr int kBoolean = 8;

}  // namespace

void setTcmOutputPortDataType(SysObjAdaptorSFun* block) {
    int type = readParam(block, kParamOutputType) == 1 ? kBoolean : kDouble;
    if (VELSimCommon::getDTOverrideFlag(block) != VELSimCommon::DSP_DT_OVERRIDE_OFF) {
        type = getOverrideDataTypeId(block, false);
    }
    bsSetOutputPortDataType(block, 0, type);
}

FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int port, int type) {
    bsSetInputPortDataType(block, port, type);
    if (port == 0 && type != kDouble && type != kSingle) {
        raiseErrorWithValues<dspshared::system::inDataTypeNotFloat>(block, portTypeText(block, PortSide::input, 0),
                                                                    std::string());
    } else if (port == 1 && type != kDouble && type != kBoolean) {
        VELSimCommon::dspError(block, comm::system::resetNotBolOrDbl());
    }
}

FOUNDATION_CALLBACK void mdlSetOutputPortDataType(SysObjAdaptorSFun* /*block*/, int /*port*/, int /*type*/) {}

FOUNDATION_CALLBACK void mdlSetDefaultPortDataTypes(SysObjAdaptorSFun* block) {
    if (VELSimCommon::isInputDynamicallyTyped(block, 0)) {
        bsSetInputPortDataType(block, 0, kDouble);
    }
    if (hasTcmResetPort(block) && VELSimCommon::isInputDynamicallyTyped(block, 1)) {
        bsSetInputPortDataType(block, 1, kDouble);
    }
}

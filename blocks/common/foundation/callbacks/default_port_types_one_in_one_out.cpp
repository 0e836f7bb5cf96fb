// The shared default-type callback of a block with one input and one output:
// whichever of the two is still dynamically typed becomes double, the input
// first.
#include "callbackbridge/callbackbridge.h"
#include "foundation/callback_export.h"
#include "velshared/predicates.h"

FOUNDATION_CALLBACK void mdlSetDefaultPortDataTypes(SysObjAdaptorSFun* block) {
    constexpr int kDouble = 0;
    if (VELSimCommon::isInputDynamicallyTyped(block, 0)) sysobj::bsSetInputPortDataType(block, 0, kDouble);
    if (VELSimCommon::isOutputDynamicallyTyped(block, 0)) sysobj::bsSetOutputPortDataType(block, 0, kDouble);
}

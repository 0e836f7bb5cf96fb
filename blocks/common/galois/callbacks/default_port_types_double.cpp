// The default data types of a block with one input and one output that
// computes in whatever type reaches it: input 0, then output 0, become
// double when nothing decided them.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "velshared/predicates.h"

FOUNDATION_CALLBACK void mdlSetDefaultPortDataTypes(SysObjAdaptorSFun* block) {
    if (VELSimCommon::isInputDynamicallyTyped(block, 0)) {
        sysobj::bsSetInputPortDataType(block, 0, 0);
    }
    if (VELSimCommon::isOutputDynamicallyTyped(block, 0)) {
        sysobj::bsSetOutputPortDataType(block, 0, 0);
    }
}

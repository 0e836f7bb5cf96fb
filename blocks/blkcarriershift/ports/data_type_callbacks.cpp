// Data types: every port double, or every port single.
#include "foundation/callback_export.h"
#include "velshared/datatypes.h"

// One type goes to all ports because a kernel reads input and frequency and writes output through
// a single T.
FOUNDATION_CALLBACK void mdlSetInputPortDataType(SysObjAdaptorSFun* block, int, int type) {
    VELSimCommon::checkAndSetAllPortsToDblOrSngl(block, type);
}

// The port index is unused, as the type applies to every port.
FOUNDATION_CALLBACK void mdlSetOutputPortDataType(SysObjAdaptorSFun* block, int, int type) {
    VELSimCommon::checkAndSetAllPortsToDblOrSngl(block, type);
}

FOUNDATION_CALLBACK void mdlSetDefaultPortDataTypes(SysObjAdaptorSFun* block) {
    VELSimCommon::checkAndSetAllPortsToDblOrSngl(block, 0);
}

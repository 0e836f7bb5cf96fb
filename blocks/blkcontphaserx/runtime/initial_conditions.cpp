// mdlInitializeConditions: the search state in the input's precision, at
// start and on every reset.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "runtime/demodulator_init.h"

FOUNDATION_CALLBACK void mdlInitializeConditions(SysObjAdaptorSFun* block) {
    switch (sysobj::bsGetInputPortDataType(block, 0)) {
        case 0:
            initializeDemodulatorDouble(block);
            break;
        case 1:
            initializeDemodulatorSingle(block);
            break;
        default:
            break;
    }
}

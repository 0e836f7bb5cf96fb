// The dimensions-mode callback of the modulation blocks: output 0 follows
// input 0.
#include "callbackbridge/callbackbridge.h"
#include "modulation/shared_callbacks.h"

FOUNDATION_CALLBACK void mdlSetInputPortDimsMode(SysObjAdaptorSFun* block, int port, DimensionsMode_T mode) {
    sysobj::bsSetInputPortDimensionsMode(block, port, mode);
    if (port == 0) {
        sysobj::bsSetOutputPortDimensionsMode(block, 0, mode);
    }
}

// The frame-data callback of the modulation blocks: output 0 follows input 0.
#include "callbackbridge/callbackbridge.h"
#include "modulation/shared_callbacks.h"

FOUNDATION_CALLBACK void mdlSetInputPortFrameData(SysObjAdaptorSFun* block, int port, int frameData) {
    sysobj::bsSetInputPortFrameData(block, port, frameData);
    if (port == 0) {
        sysobj::bsSetOutputPortFrameData(block, 0, frameData);
    }
}

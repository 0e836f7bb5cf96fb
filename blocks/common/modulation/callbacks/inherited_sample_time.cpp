// The sample-time callback of the modulation blocks: one sample time,
// inherited from the driving block, offset 0.0.
#include "callbackbridge/callbackbridge.h"
#include "modulation/shared_callbacks.h"

FOUNDATION_CALLBACK void mdlInitializeSampleTimes(SysObjAdaptorSFun* block) {
    sysobj::bsSetSampleTime(block, 0, -1.0);
    sysobj::bsSetOffsetTime(block, 0, 0.0);
    sysobj::bsSetModelReferenceSampleTimeInheritanceRule(block, 1);
}

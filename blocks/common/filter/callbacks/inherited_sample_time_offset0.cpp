// The filter block's sample-time callback, which other blocks export
// unchanged: one sample time, inherited, offset 0.0, no inheritance rule.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"

FOUNDATION_CALLBACK void mdlInitializeSampleTimes(SysObjAdaptorSFun* block) {
    sysobj::bsSetSampleTime(block, 0, -1.0);
    sysobj::bsSetOffsetTime(block, 0, 0.0);
}

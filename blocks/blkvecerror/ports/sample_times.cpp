// mdlInitializeSampleTimes: one inherited block rate, offset 0.0, with the
// default inheritance rule for model references.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"

using namespace sysobj;

FOUNDATION_CALLBACK void mdlInitializeSampleTimes(SysObjAdaptorSFun* block) {
    bsSetSampleTime(block, 0, -1.0);
    bsSetOffsetTime(block, 0, 0.0);
    bsSetModelReferenceSampleTimeDefaultInheritance(block);
}

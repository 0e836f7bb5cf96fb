// The sample-time callback of blocks whose ports carry their own rates:
// nothing to declare, only the resolved port rates to check. Inside a
// triggered subsystem the rates are the trigger's.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "messages/messages.h"
#include "velshared/velshared.h"

FOUNDATION_CALLBACK void mdlInitializeSampleTimes(SysObjAdaptorSFun* block) {
    using namespace sysobj;
    if (!bsGetPortBasedSampleTimeBlockIsTriggered(block)) {
        const double in = bsGetInputPortSampleTime(block, 0);
        const double out = bsGetOutputPortSampleTime(block, 0);
        if (in == -1.0 || out == -1.0) {
            VELSimCommon::dspError(block, dspshared::system::sampleTimePropFailed());
            return;
        }
        if (in == 0.0 || out == 0.0) {
            VELSimCommon::dspError(block, dspshared::system::sampleTimeNotDiscrete());
            return;
        }
    }
    bsSetModelReferenceSampleTimeInheritanceRule(block, 1);
}

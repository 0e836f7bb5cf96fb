// mdlStart: the step routine for the resolved ports, with the MSK detector.
#include "foundation/callback_export.h"
#include "runtime/msk_detector.h"
#include "timrec/step_record.h"

FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) {
    timrec::installStepRoutine<minshiftclock::MskPolicy>(block);
}

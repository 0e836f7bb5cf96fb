// Work vectors: "Phase" carries three estimates from step to step.
#include "foundation/callback_export.h"
#include "runtime/msk_detector.h"
#include "timrec/work_vectors.h"

FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    timrec::setTimingWorkWidths(block, minshiftclock::MskPolicy::kCarried);
}

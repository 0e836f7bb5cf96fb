// Work vectors: "Phase" carries two estimates from step to step.
#include "foundation/callback_export.h"
#include "timrec/work_vectors.h"

FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) { timrec::setTimingWorkWidths(block, 2); }

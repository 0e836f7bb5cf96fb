// mdlStart: the step routine for the resolved ports, with the three
// selectable detectors.
#include "foundation/callback_export.h"
#include "runtime/timing_detectors.h"
#include "timrec/step_record.h"

FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) { timrec::installStepRoutine<clockrec::LinearPolicy>(block); }

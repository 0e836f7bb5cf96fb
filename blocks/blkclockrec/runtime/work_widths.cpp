// Work vectors, the tunable gain and the initial state.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "timrec/clear_states.h"
#include "timrec/work_vectors.h"

FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) { timrec::setTimingWorkWidths(block, 2); }

FOUNDATION_CALLBACK void mdlProcessParameters(SysObjAdaptorSFun* block) {
    sysobj::bsUpdateDlgParamAsRunTimeParam(block, 0);
}

FOUNDATION_CALLBACK void mdlInitializeConditions(SysObjAdaptorSFun* block) { timrec::clearStates(block); }

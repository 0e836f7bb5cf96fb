// The tunable gain and the initial state, alike in both timing-recovery blocks.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "timrec/clear_states.h"

FOUNDATION_CALLBACK void mdlProcessParameters(SysObjAdaptorSFun* block) {
    sysobj::bsUpdateDlgParamAsRunTimeParam(block, 0);
}

FOUNDATION_CALLBACK void mdlInitializeConditions(SysObjAdaptorSFun* block) { timrec::clearStates(block); }

// mdlCheckParameters: the ordered dialog checks.
#include "diffeq/filter_params.h"
#include "foundation/callback_export.h"

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    checkFilterParameters(block);
}

// mdlInitializeSizes: dialog parameters, one complex input and one real
// output with port-based sample times, the work-vector count, options.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "modulation/demod_sizes.h"
#include "params/cpm_params.h"
#include "velshared/velshared.h"

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    using namespace sysobj;
    if (!registerCheckedParams(block, kNumCpmParams)) {
        return;
    }
    bsSetNumSampleTimes(block, -1);
    if (!configureComplexInRealOutPorts(block, getOutputDataTypeId, false, FIXED_DIMS_MODE)) {
        return;
    }
    if (!bsSetNumDWork(block, -1)) {
        return;
    }
    bsSetUserData(block, nullptr);
    bsSetOptions(block, kCpmOptions);
    bsSetOptions(block, bsGetOptions(block) | kCpmMultirateOption);
    if (bsGetErrorStatus(block) == nullptr) {
        bsSetSimStateCompliance(block, 1);
        bsSetORVCG(block, true);
    }
}

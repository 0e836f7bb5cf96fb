// mdlSetWorkWidths: the work vectors "lookup" (and "idx" in multirate
// mode), both sized by the rate mode, and the run-time parameter "modmap"
// in the output type. The scratch table is freed on every path.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/dwork_helpers.h"
#include "foundation/port_helpers.h"
#include "modulation/error_status.h"
#include "modulation/phase_table.h"
#include "modulation/rate_options.h"
#include "params/oqpsk_mod_params.h"
#include "runtime/modmap.h"
#include "velshared/rtp.h"

using namespace sysobj;

namespace {

constexpr int kDoubleType = 0;
constexpr int kInt8Type = 2;

void createModmap(SysObjAdaptorSFun* block, int outputType) {
    double offset = 0.0;
    const BlockBuffer<double> table = beginPhaseTableRtps(block, 1, -1, kModmapLength, kParamPhaseOffset, &offset);
    if (table == nullptr) {
        return;
    }
    fillOqpskModmap(table.get(), offset);
    const int dims[2] = {kModmapLength, 1};
    VELSimCommon::ConvertDTypeAndCreateRTP(block, table.get(), 2, dims, kDoubleType, 0, kRtpModmap, "modmap",
                                           outputType, 0, 0, 0, nullptr);
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    if (refuseVariableSizeInputs(block)) return;  // every step processes whole frames
    warnForFrameUpgradeByRateOptions(block);
    const bool singleRate = isSingleRate(block, 0);
    const int outputType = bsGetOutputPortDataType(block, 0);
    bsSetNumDWork(block, singleRate ? 1 : 2);
    configureDWork(block, "lookup", kDWorkLookup, singleRate ? 1 : 2, 1, outputType, 1);
    if (!singleRate) {
        configureDWork(block, "idx", kDWorkIdx, 2, 0, kInt8Type, 1);
    }
    if (!errorPending(block)) {
        createModmap(block, outputType);
    }
    if (singleRate) {
        bsSupportsMultipleExecInstances(block, true);
    }
}

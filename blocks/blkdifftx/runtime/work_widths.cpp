// mdlSetWorkWidths: the work vector "prevPhase" and the run-time parameter
// "modmap" (the M phase steps i * 2 pi / M + the rotation reduced by fmod,
// its sign kept), both in the output type. The scratch table is freed on
// every path.
#include <cmath>
#include <cstdint>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/dwork_helpers.h"
#include "foundation/port_helpers.h"
#include "modulation/dialog_accessors.h"
#include "modulation/error_status.h"
#include "modulation/mary_memory.h"
#include "modulation/phase_table.h"
#include "params/dpsk_mod_params.h"

using namespace sysobj;

FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    if (refuseVariableSizeInputs(block)) return;  // every step processes whole frames
    const int outputType = bsGetOutputPortDataType(block, 0);
    const int M = readMParam(block, kParamM);
    if (errorPending(block)) {
        return;
    }
    // the scratch table of M doubles is the largest buffer M sizes
    if (!maryBufferFits(block, kParamM, static_cast<std::int64_t>(M) * 8)) {
        return;
    }
    bsSetNumDWork(block, 1);
    configureDWork(block, "prevPhase", 0, 1, 0, outputType, 1);
    double rotation = 0.0;
    const BlockBuffer<double> table = beginPhaseTableRtps(block, 1, kParamM, M, kParamPhaseRotation, &rotation);
    if (table == nullptr) {
        return;
    }
    fillPhaseTable(table.get(), M, std::fmod(rotation, kTwoPiDouble));
    const int dims[2] = {M, 1};
    const int sizedBy[1] = {kParamM};
    bsCreateRunTimeParamFromData(block, table.get(), 2, dims, 0, 0, 1, 1, sizedBy, 0, "modmap", outputType, 0);
    if (errorPending(block)) {
        return;
    }
    bsSupportsMultipleExecInstances(block, true);
}

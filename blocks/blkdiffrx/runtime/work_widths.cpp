// mdlSetWorkWidths: the work vectors "prevSymbol" and "phDiff", and the
// run-time parameters "inPh" (the rotation in [0, 2 pi)) and "modDemap" (the
// M table phases from it), in the input's type. The scratch table is freed
// on every path.
#include <algorithm>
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
#include "params/dpsk_demod_params.h"
#include "params/dpsk_demod_sizes.h"
#include "velshared/errors.h"
#include "velshared/rtp.h"

using namespace sysobj;

namespace {

constexpr int kDoubleType = 0;
constexpr int kSingleType = 1;

double reducedRotation(double rotation) {
    const double r = std::fmod(rotation, kTwoPiDouble);
    return r < 0.0 ? r + kTwoPiDouble : r;
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    if (refuseVariableSizeInputs(block)) return;  // every step processes whole frames
    const int inputType = bsGetInputPortDataType(block, 0);
    const int M = readMParam(block, kParamM);
    if (errorPending(block)) {
        return;
    }
    const DpskDemodSizes sizes = dpskDemodSizes(M, inputType == kSingleType ? 4 : 8);
    if (!sizes.fits) {
        refuseMaryMemory(block, kParamM, sizes.phDiffBytes);
        return;
    }
    // the scratch table of M doubles is the largest buffer M sizes
    if (!maryBufferFits(block, kParamM, std::max(sizes.tableBytes, sizes.phDiffBytes))) {
        return;
    }
    bsSetNumDWork(block, 2);
    configureDWork(block, "prevSymbol", 1, 1, 1, inputType, 1);
    configureDWork(block, "phDiff", 0, static_cast<int>(sizes.phDiffWidth), 0, inputType, 1);
    double rotation = 0.0;
    const BlockBuffer<double> table = beginPhaseTableRtps(block, 2, kParamM, M, kParamPhaseRotation, &rotation);
    if (table == nullptr) {
        return;
    }
    const double inPh = reducedRotation(rotation);
    const int scalarDims[2] = {1, 1};
    VELSimCommon::ConvertDTypeAndCreateRTP(block, &inPh, 2, scalarDims, kDoubleType, 0, 1, "inPh", inputType, 0, 0,
                                           0, nullptr);
    if (errorPending(block)) {
        return;
    }
    fillPhaseTable(table.get(), M, inPh);
    const int tableDims[2] = {M, 1};
    const int sizedBy[1] = {kParamM};
    VELSimCommon::ConvertDTypeAndCreateRTP(block, table.get(), 2, tableDims, kDoubleType, 0, 0, "modDemap", inputType,
                                           0, 0, 1, sizedBy);
    if (errorPending(block)) {
        return;
    }
    bsSupportsMultipleExecInstances(block, true);
}

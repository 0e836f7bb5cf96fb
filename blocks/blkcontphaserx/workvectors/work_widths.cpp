// mdlSetWorkWidths: the work vectors by index, within their limits, and the
// four run-time parameters in the input's precision.
#include <cstdint>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/dwork_helpers.h"
#include "foundation/port_helpers.h"
#include "messages/messages.h"
#include "modulation/dialog_accessors.h"
#include "params/cpm_params.h"
#include "velshared/velshared.h"
#include "workvectors/trellis_size_refusal.h"
#include "workvectors/work_vector_layout.h"

namespace {

using namespace sysobj;
using VELSimCommon::dspParam;
namespace fragment = dspshared::systemmessagefragment;

// Turns the block's port widths and dialog values into work-vector widths and declares the
// results. mdlSetWorkWidths fills a CpmDimensions through readDimensions, has computeCpmWorkWidths
// derive one width per vector or a size fault, then declares the vectors and, last, the four
// run-time parameters. Failures travel through the block's error status, so a step that may have
// set it is followed by a test and an early return.
bool pendingError(SysObjAdaptorSFun* block) {
    return bsGetErrorStatus(block) != nullptr;
}

// Reads what the widths follow from; false on a pending read error.
bool readDimensions(SysObjAdaptorSFun* block, CpmDimensions& dims) {
    dims.inWidth = bsGetInputPortWidth(block, 0);
    dims.outWidth = bsGetOutputPortWidth(block, 0);
    dims.singleRate = isSingleRateProcessing(block, 0);
    dims.m = readMaryNumber(block);
    // The readers hand back a plain number, so the error status is what tells a failed read from a
    // good one; testing it here keeps a bad M from being carried into the later reads.
    if (pendingError(block)) {
        return false;
    }
    dims.bitOutput = getOutputTypeParam(block) == kBitOutput;
    if (pendingError(block)) {
        return false;
    }
    dims.sps = readSamplesPerSymbol(block);
    if (pendingError(block)) {
        return false;
    }
    dims.l = readTruncatedParam(block, kParamPulseLength, fragment::mapBlkPulseLength());
    if (pendingError(block)) {
        return false;
    }
    dims.d = readTruncatedParam(block, kParamTracebackLength, fragment::mapBlkTracebackLength());
    if (pendingError(block)) {
        return false;
    }
    dims.p = readTruncatedParam(block, kParamIndexDenominator, fragment::mapBlkModulationIndexP());
    if (pendingError(block)) {
        return false;
    }
    // Only the element count is kept: the widths depend on how many coefficients there are, not on
    // their values.
    dims.numCoef = dspParam(block, VELSimCommon::ProductPrefix::comm, kParamFilter,
                            fragment::mapBlkNumberOfFilterArguments())
                       .getNumberOfElements();
    if (pendingError(block)) {
        return false;
    }
    dims.nh = dspParam(block, VELSimCommon::ProductPrefix::comm, kParamModulationIndex,
                       fragment::mapBlkModulationIndex())
                  .getNumberOfElements();
    return !pendingError(block);
}

// Work vectors that are neither int32 nor boolean take the input port's type, so the real-valued
// state follows the input's precision.
int dataTypeOf(CpmWorkType type, int inputType) {
    switch (type) {
        case CpmWorkType::int32:
            return 6;
        case CpmWorkType::boolean:
            return 8;
        default:
            return inputType;
    }
}

bool registerRunTimeParams(SysObjAdaptorSFun* block, int inputType) {
    if (!bsSetNumRunTimeParams(block, 4)) {
        VELSimCommon::dspError(block, dspshared::system::rtpAllocFailed());
        return false;
    }
    struct Registration {
        int dialogIndex;
        int runTimeIndex;
        const char* name;
    };
    // The entries are not in index order: the first registers the filter under run-time index 1.
    // Other code finds a parameter by that index, so reordering rows only changes which
    // registration error comes first, while changing runTimeIndex changes the parameter's
    // identity.
    const Registration order[] = {
        {kParamFilter, 1, "FILTER_ARG"},
        {kParamPrehistory, 0, "SYM_PREHIST"},
        {kParamPhaseOffset, 2, "PHASE_OFFSET"},
        {kParamModulationIndex, 3, "MOD_IDX"},
    };
    for (const Registration& r : order) {
        bsRegDlgParamAsRunTimeParam(block, r.dialogIndex, r.runTimeIndex, r.name, inputType);
        if (pendingError(block)) {
            return false;
        }
    }
    return true;
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    if (refuseVariableSizeInputs(block)) return;  // every step processes whole frames
    // This only warns; the widths are still computed and declared.
    if (getRateOption(block) == kRateByFrame && bsGetInputPortFrameData(block, 0) == 0) {
        bsSetWarnForFrameUpgrade(block);
    }
    const int inputType = bsGetInputPortDataType(block, 0);
    CpmDimensions dims;
    if (!readDimensions(block, dims)) {
        return;
    }
    const CpmWorkWidths w = computeCpmWorkWidths(dims);
    if (w.fault == CpmSizeFault::trellisMemory) {
        refuseTrellisSize(block, w);
        return;
    }
    if (w.fault == CpmSizeFault::frameSize) {
        VELSimCommon::dspError(block, comm::system::frameSizeTooLarge());
        return;
    }
    if (!bsSetNumDWork(block, w.count)) {
        return;
    }
    // The loop counter is at once the work vector's number, its row in kCpmWorkVectors and its
    // slot in w.width, so the three orders must stay the same.
    for (int i = 0; i < w.count; ++i) {
        const CpmWorkVectorInfo& info = kCpmWorkVectors[static_cast<std::size_t>(i)];
        configureDWork(block, info.name, i, static_cast<int>(w.width[static_cast<std::size_t>(i)]),
                       info.complex ? 1 : 0, dataTypeOf(info.type, inputType), 1);
    }
    if (!registerRunTimeParams(block, inputType)) {
        return;
    }
    // Left undeclared when the block is multirate with more than one sample per symbol, for
    // example sps 8.
    if (dims.singleRate || dims.sps == 1) {
        bsSupportsMultipleExecInstances(block, true);
    }
}

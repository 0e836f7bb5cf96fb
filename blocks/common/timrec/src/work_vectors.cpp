/*
 * Sizes and declares the storage the step routines and the generated code share: two work vectors
 * and one run-time gain. Each step that fails returns early, leaving the later declarations
 * undone.
 */
#include "timrec/work_vectors.h"

#include <string>

#include "callbackbridge/bs.h"
#include "foundation/dwork_helpers.h"
#include "foundation/port_helpers.h"
#include "foundation/raise_error.h"
#include "timrec/timrec_params.h"

namespace timrec {

void setTimingWorkWidths(SysObjAdaptorSFun* block, int carried) {
    using namespace sysobj;
    if (refuseVariableSizeInputs(block)) return;  // the history spans whole fixed frames
    const int width = bsGetInputPortWidth(block, 0);
    const std::int32_t n = readSamplesPerSymbol(block);
    const auto sizes = stepSizes(width, n, carried);
    if (!sizes) {
        raiseErrorWithValues<comm::system::frameSizeTooLarge>(
            block, "input width " + std::to_string(width) + ", samples per symbol " + std::to_string(n));
        return;
    }
    if (!bsSetNumDWork(block, 2)) {
        return;
    }
    const int type = bsGetInputPortDataType(block, 0);
    // For a frame of 32, N = 8 and 2 carried estimates, this is 4 + 2 = 6 elements and the history
    // below 48.
    configureDWork(block, "Phase", 0, sizes->symbols + carried, 0, type, 1);
    configureDWork(block, "Input", 1, sizes->historyLength, 1, type, 1);
    if (bsSetNumRunTimeParams(block, 1) == 0) {
        raiseError<dspshared::system::rtpAllocFailed>(block);
        return;
    }
    // Registered in input 0's type because fetchStepContext reads the gain directly as T, without
    // converting.
    bsRegDlgParamAsRunTimeParam(block, kParamGain, 0, "propGain", type);
    // Registration can fail without a return value being tested here, so the error status is
    // consulted first.
    if (bsGetErrorStatus(block) == nullptr && width != 1) {
        bsSupportsMultipleExecInstances(block, true);
    }
}

}  // namespace timrec

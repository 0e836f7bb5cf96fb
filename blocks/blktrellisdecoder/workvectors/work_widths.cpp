// mdlSetWorkWidths: the seven work vectors and four run-time parameters.
// Their widths were bounded by the parameter checks (2^n up to 2^20, S and
// S x (D + 1) up to 2^22); they are formed in 64 bits all the same.
#include <cstdint>
#include <limits>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/dwork_helpers.h"
#include "foundation/port_helpers.h"
#include "messages/messages.h"
#include "params/tcm_params.h"
#include "velshared/velshared.h"
#include "workvectors/work_vector_layout.h"

using namespace sysobj;

// Sizes the memory the decoder uses within and between steps, and registers the trellis tables and
// constellation points as run-time parameters. Variable-size inputs and a zero sample time are
// refused, and the sizes are bounded before any work vector is declared. Metrics and points take
// the data type of input 0, by which the start and initialize callbacks also choose their float or
// double code, so these choices must stay in step.
FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    if (refuseVariableSizeInputs(block)) return;  // every step processes whole frames
    if (bsGetSampleTime(block, 0) == 0.0) {
        VELSimCommon::dspError(block, dspshared::system::sampleTimeNotDiscrete());
        return;
    }
    const std::int64_t n = readCodedBits(block);
    const std::int64_t numStates = readParam(block, kParamNumStates);
    const std::int64_t depth = readParam(block, kParamTracebackDepth);
    const std::int64_t ring = (depth + 1) * numStates;
    // Keeping n at 30 or less holds 1 << n inside an int, and the ring limit makes the casts to
    // int below lossless. As depth is at least 1, ring is at least twice numStates, so that fits
    // too. S = 4 and D = 34 give a ring of 140.
    if (n < 1 || n > 30 || numStates < 1 || depth < 1 || ring > std::numeric_limits<std::int32_t>::max()) {
        VELSimCommon::dspError(block, comm::system::trellisMemoryTooLarge());
        return;
    }
    const int inputType = bsGetInputPortDataType(block, 0);
    bsSetNumDWork(block, kNumTcmDWorks);
    const int states = static_cast<int>(numStates);
    configureDWork(block, "bMetric", kDWorkBranchMetric, 1 << n, 0, inputType, kUsageScratch);
    configureDWork(block, "stMetric", kDWorkStateMetric, states, 0, inputType, kUsageState);
    configureDWork(block, "tMetric", kDWorkTempMetric, states, 0, inputType, kUsageScratch);
    // The ring has D + 1 stages of S entries and must survive between steps, hence the state
    // usage.
    configureDWork(block, "tbState", kDWorkTbState, static_cast<int>(ring), 0, 7, kUsageState);
    configureDWork(block, "tbInput", kDWorkTbInput, static_cast<int>(ring), 0, 7, kUsageState);
    configureDWork(block, "tbPtr", kDWorkTbPtr, 1, 0, 6, kUsageState);
    configureDWork(block, "maxVal", kDWorkMaxVal, 1, 0, inputType, kUsageState);

    if (!bsSetNumRunTimeParams(block, kNumTcmRtps)) {
        VELSimCommon::dspError(block, dspshared::system::rtpAllocFailed());
        return;
    }
    bsRegDlgParamAsRunTimeParam(block, kParamTrellisNextStates, kRtpStateVec, "StateVec", 7);
    bsRegDlgParamAsRunTimeParam(block, kParamTrellisOutputs, kRtpOutputVec, "OutputVec", 7);
    bsRegDlgParamAsRunTimeParam(block, kParamRealPoints, kRtpRealSigPts, "RealSigPts", inputType);
    bsRegDlgParamAsRunTimeParam(block, kParamImagPoints, kRtpImagSigPts, "ImagSigPts", inputType);
    if (bsGetErrorStatus(block) == nullptr) {
        bsSupportsMultipleExecInstances(block, true);
    }
}

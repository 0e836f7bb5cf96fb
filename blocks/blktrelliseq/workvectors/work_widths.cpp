// mdlSetWorkWidths: the thirteen work vectors and the run-time parameters,
// after the state limits of either channel source.
#include <cstdint>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/dwork_helpers.h"
#include "foundation/port_helpers.h"
#include "messages/messages.h"
#include "params/mlse_params.h"
#include "velshared/velshared.h"
#include "workvectors/trellis_limits.h"
#include "workvectors/work_vector_layout.h"

namespace {

using namespace sysobj;

// Sizes the equalizer's storage in one pass: it reads the constellation count, traceback depth and
// samples per symbol, lets checkTrellisSizes turn them into widths, and only then registers work
// vectors and run-time parameters. Each stage depends on the one before it, so any refusal ends
// the callback at once. The data type of input port 0 is carried through as the type of the
// metrics, taps, expected outputs and constellation parameters, while state and input indices are
// integers.
constexpr int kUint32 = 7;
constexpr int kInt32 = 6;

// Registers dialog parameter dialogIndex as run-time parameter rtpIndex;
// false when the host refused.
bool registerRtp(SysObjAdaptorSFun* block, int dialogIndex, int rtpIndex, const char* name, int type) {
    // The registration call's result is not used here, so the block's error status is what tells
    // whether it succeeded.
    bsRegDlgParamAsRunTimeParam(block, dialogIndex, rtpIndex, name, type);
    return bsGetErrorStatus(block) == nullptr;
}

// The parameter count must be set before the first registration. It comes from the same index
// function that numbers the optional parameters, so the two agree for whichever combination the
// dialog selects.
bool registerRunTimeParams(SysObjAdaptorSFun* block, int signalType) {
    if (!bsSetNumRunTimeParams(block, getRunTimeParamIndex(block, kRtpCount))) {
        VELSimCommon::dspError(block, dspshared::system::rtpAllocFailed());
        return false;
    }
    // The || chain stops at the first refusal, so no further registration is tried once an error
    // is set.
    if (!registerRtp(block, kParamConstellationReal, kRtpReConst, "reConst", signalType) ||
        !registerRtp(block, kParamConstellationImag, kRtpImConst, "imConst", signalType)) {
        return false;
    }
    // With the channel on a port there are no dialog taps to register, and the later parameters
    // take their positions from getRunTimeParamIndex.
    if (!channelFromPort(block) &&
        (!registerRtp(block, kParamChannelReal, getRunTimeParamIndex(block, kRtpReChan), "reChan", signalType) ||
         !registerRtp(block, kParamChannelImag, getRunTimeParamIndex(block, kRtpImChan), "imChan", signalType))) {
        return false;
    }
    if (usePreamble(block) &&
        !registerRtp(block, kParamPreamble, getRunTimeParamIndex(block, kRtpPreamble), "Preamble", kUint32)) {
        return false;
    }
    // An unused postamble counts as success.
    return !usePostamble(block) ||
           registerRtp(block, kParamPostamble, getRunTimeParamIndex(block, kRtpPostamble), "Postamble", kUint32);
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    if (refuseVariableSizeInputs(block)) return;  // every step processes whole frames
    std::int32_t m = 0;
    {
        // Reading the parameter can itself set an error, so the status is tested before the
        // element count is used as M.
        const VELSimCommon::dspParam constellation(block, VELSimCommon::ProductPrefix::comm, kParamConstellationReal,
                                                   dspshared::systemmessagefragment::mapBlkSignalConstellationReal());
        if (bsGetErrorStatus(block) != nullptr) {
            return;
        }
        m = constellation.getNumberOfElements();
    }
    const std::int32_t depth = tracebackDepth(block);
    const std::int32_t sps = samplesPerSymbol(block);
    const int signalType = bsGetInputPortDataType(block, 0);
    // A sample time of 0.0 means continuous, which a frame-based block cannot run at.
    if (bsGetSampleTime(block, 0) == 0.0) {
        VELSimCommon::dspError(block, dspshared::system::sampleTimeNotDiscrete());
        return;
    }
    MlseSizes z;
    // With 4 points, 16 states, L = 2, sps = 2 and D = 16, the widths are 64 branches, 128
    // expected outputs, 272 survivors and 6 taps.
    if (!checkTrellisSizes(block, m, readChannelMemory(block, sps), sps, depth, z)) {
        return;
    }

    if (!bsSetNumDWork(block, kNumMlseDWorks)) {
        return;
    }
    configureDWork(block, "bMetric", kDWorkBranchMetric, z.branches, 0, signalType, 1);
    configureDWork(block, "stMetric", kDWorkStateMetric, z.states, 0, signalType, 1);
    configureDWork(block, "tStMetric", kDWorkTempMetric, z.states, 0, signalType, 1);
    configureDWork(block, "tbState", kDWorkTbState, z.survivors, 0, kUint32, 1);
    configureDWork(block, "tbInput", kDWorkTbInput, z.survivors, 0, kUint32, 1);
    configureDWork(block, "tbPtr", kDWorkTbPtr, 1, 0, kInt32, 1);
    // The only complex vector; the channel taps below are kept as two real ones instead.
    configureDWork(block, "ExpOutput", kDWorkExpOutput, z.expected, 1, signalType, 1);
    configureDWork(block, "ChTapImag", kDWorkChTapImag, z.taps, 0, signalType, 0);
    configureDWork(block, "ChTapReal", kDWorkChTapReal, z.taps, 0, signalType, 0);
    configureDWork(block, "numStates", kDWorkNumStates, 1, 0, kUint32, 0);
    configureDWork(block, "nxtStates", kDWorkNxtStates, z.branches, 0, kUint32, 0);
    configureDWork(block, "Output", kDWorkOutput, z.branches, 0, kUint32, 0);
    configureDWork(block, "maxVal", kDWorkMaxVal, 1, 0, signalType, 0);

    if (!registerRunTimeParams(block, signalType)) {
        return;
    }
    // Reached only when every registration above has succeeded.
    bsSupportsMultipleExecInstances(block, true);
}

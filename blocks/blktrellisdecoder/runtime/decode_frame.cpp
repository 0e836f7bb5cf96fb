// decodeTcmFrame: one frame of the TCM decoder, an instance per input-sample,
// reset and output element type. It gathers the block's work vectors,
// run-time parameters and ports, applies the reset rule and runs the frame
// kernel.
#include <cstdint>

#include "callbackbridge/bs.h"
#include "params/tcm_params.h"
#include "runtime/TcmRunRecord.h"
#include "tcmdec/TcmKernels.h"
#include "workvectors/work_vector_layout.h"

namespace {

using namespace sysobj;

template <class T>
T* dwork(SysObjAdaptorSFun* block, int index) {
    return static_cast<T*>(bsGetDWork(block, index));
}

template <class T>
const T* runTimeParam(SysObjAdaptorSFun* block, int index) {
    const bsParamRec_tag* info = bsGetRunTimeParamInfo(block, index);
    return info != nullptr ? static_cast<const T*>(info->data) : nullptr;
}

// A double reset counts when it is not equal to 0 (NaN resets), a boolean one
// when its byte is not 0.
bool isSet(double v) { return v != 0.0; }
bool isSet(std::uint8_t v) { return v != 0; }

template <class Sample, class Reset, class Out>
void decodeTcmFrame(SysObjAdaptorSFun* block) {
    using Real = decltype(Sample::re);
    TcmSearch<Real> s;
    s.numStates = readParam(block, kParamNumStates);
    s.uncodedBits = readUncodedBits(block);
    s.codedBits = readCodedBits(block);
    s.tracebackDepth = readParam(block, kParamTracebackDepth);
    s.nextStates = runTimeParam<std::uint32_t>(block, kRtpStateVec);
    s.outputs = runTimeParam<std::uint32_t>(block, kRtpOutputVec);
    s.realPoints = runTimeParam<Real>(block, kRtpRealSigPts);
    s.imagPoints = runTimeParam<Real>(block, kRtpImagSigPts);
    s.bMetric = dwork<Real>(block, kDWorkBranchMetric);
    s.stMetric = dwork<Real>(block, kDWorkStateMetric);
    s.tMetric = dwork<Real>(block, kDWorkTempMetric);
    s.tbState = dwork<std::uint32_t>(block, kDWorkTbState);
    s.tbInput = dwork<std::uint32_t>(block, kDWorkTbInput);
    s.tbPtr = dwork<std::int32_t>(block, kDWorkTbPtr);
    s.maxVal = dwork<Real>(block, kDWorkMaxVal);
    const int mode = readParam(block, kParamOperationMode);

    bool reset = mode != kTcmContinuous;
    if (!reset && hasTcmResetPort(block)) {
        reset = isSet(*static_cast<const Reset*>(bsGetInputPortSignal(block, 1)));
    }
    if (reset) {
        resetTcmMetrics(s.numStates, s.stMetric, s.tbState, s.tbInput, s.tracebackDepth, s.maxVal);
    }
    decodeTcmSymbols(s, mode, static_cast<const Sample*>(bsGetInputPortSignal(block, 0)),
                     bsGetInputPortWidth(block, 0), static_cast<Out*>(bsGetOutputPortSignal(block, 0)));
}

// Indexed by three bits: 1 single input, 2 boolean reset, 4 boolean output.
constexpr TcmFrameDecoder kDecoders[8] = {
    decodeTcmFrame<creal_T, double, double>,             decodeTcmFrame<creal32_T, double, double>,
    decodeTcmFrame<creal_T, std::uint8_t, double>,       decodeTcmFrame<creal32_T, std::uint8_t, double>,
    decodeTcmFrame<creal_T, double, std::uint8_t>,       decodeTcmFrame<creal32_T, double, std::uint8_t>,
    decodeTcmFrame<creal_T, std::uint8_t, std::uint8_t>, decodeTcmFrame<creal32_T, std::uint8_t, std::uint8_t>,
};

}  // namespace

TcmFrameDecoder tcmFrameDecoder(int index) {
    return kDecoders[index & 7];
}

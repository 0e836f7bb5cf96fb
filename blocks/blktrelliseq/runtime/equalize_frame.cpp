// The four frame kernels of the equalizer, one template over the signal's
// precision and the reset input's type. Each gathers the block's storage,
// applies the mode's reset, follows a channel port, and runs the search.
#include <cstdint>

#include "callbackbridge/bs.h"
#include "mlse/MlseKernels.h"
#include "params/mlse_params.h"
#include "runtime/MlseRunRecord.h"
#include "runtime/search_views.h"
#include "workvectors/work_vector_layout.h"

namespace {

using namespace sysobj;

// A double reset counts when it is not equal to 0 (NaN resets), a boolean one
// when its byte is not 0.
bool isSet(double v) { return v != 0.0; }
bool isSet(std::uint8_t v) { return v != 0; }

// The channel port's taps into ChTapReal and ChTapImag, then the expected
// outputs of every branch.
template <class T>
void followChannelPort(SysObjAdaptorSFun* block, const MlseSearch<T>& s) {
    using Complex = typename MlseSearch<T>::Complex;
    T* chanReal = static_cast<T*>(bsGetDWork(block, kDWorkChTapReal));
    T* chanImag = static_cast<T*>(bsGetDWork(block, kDWorkChTapImag));
    const void* taps = bsGetInputPortSignal(block, 1);
    const std::int32_t count = (s.channelMemory + 1) * s.samplesPerSymbol;
    if (bsGetInputPortComplexSignal(block, 1) == 1) {
        loadChannelTaps<T>(static_cast<const Complex*>(taps), nullptr, count, chanReal, chanImag);
    } else {
        loadChannelTaps<T>(nullptr, static_cast<const T*>(taps), count, chanReal, chanImag);
    }
    computeExpectedOutputs(s, chanReal, chanImag);
}

template <class T, class Reset>
void equalizeFrame(SysObjAdaptorSFun* block) {
    using Complex = typename MlseSearch<T>::Complex;
    MlseSearch<T> s;
    if (!gatherSearch(block, s)) {
        return;
    }
    s.numStates = static_cast<std::int32_t>(*static_cast<const std::uint32_t*>(bsGetDWork(block, kDWorkNumStates)));
    const bool continuous = continuousMode(block);
    bool reset = !continuous;
    if (continuous && hasResetPort(block)) {
        reset = isSet(*static_cast<const Reset*>(bsGetInputPortSignal(block, resetPortIndex(block))));
    }
    if (reset) {
        resetStateMetrics(s);
    }
    if (channelFromPort(block)) {
        followChannelPort(block, s);
    }
    const std::int32_t numSym = bsGetInputPortWidth(block, 0) / s.samplesPerSymbol - s.preLen;
    equalizeSymbols(s, continuous, static_cast<const Complex*>(bsGetInputPortSignal(block, 0)), numSym,
                    static_cast<Complex*>(bsGetOutputPortSignal(block, 0)));
}

}  // namespace

void equalizeFrameDouble(SysObjAdaptorSFun* block) { equalizeFrame<double, double>(block); }
void equalizeFrameSingle(SysObjAdaptorSFun* block) { equalizeFrame<float, double>(block); }
void equalizeFrameDoubleBoolReset(SysObjAdaptorSFun* block) { equalizeFrame<double, std::uint8_t>(block); }
void equalizeFrameSingleBoolReset(SysObjAdaptorSFun* block) { equalizeFrame<float, std::uint8_t>(block); }

// mdlStart, mdlInitializeConditions and mdlOutputs of the equalizer.
#include <cstdint>
#include <limits>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "mlse/MlseKernels.h"
#include "mlse/MlseTrellis.h"
#include "params/mlse_params.h"
#include "runtime/MlseRunRecord.h"
#include "runtime/search_views.h"
#include "velshared/velshared.h"
#include "workvectors/work_vector_layout.h"

using namespace sysobj;

namespace {

constexpr int kDouble = 0;

// Indexed by (signal not double) + 2 x (boolean reset input).
constexpr MlseFrameKernel kFrameKernels[4] = {equalizeFrameDouble, equalizeFrameSingle, equalizeFrameDoubleBoolReset,
                                              equalizeFrameSingleBoolReset};

// The initial conditions in precision T: maxVal, N, the taps and expected
// outputs of a dialog channel, the trellis tables and the search reset, with
// the stage pointer back at 0.
template <class T>
void initializeEqualizerState(SysObjAdaptorSFun* block) {
    T* maxVal = static_cast<T*>(bsGetDWork(block, kDWorkMaxVal));
    *maxVal = std::numeric_limits<T>::max();
    MlseSearch<T> s;
    if (!gatherSearch(block, s)) {
        return;
    }
    // mdlSetWorkWidths has bounded N.
    s.numStates = static_cast<std::int32_t>(trellisStateCount(s.constellationSize, s.channelMemory));
    *static_cast<std::uint32_t*>(bsGetDWork(block, kDWorkNumStates)) = static_cast<std::uint32_t>(s.numStates);
    if (!channelFromPort(block)) {
        T* chanReal = static_cast<T*>(bsGetDWork(block, kDWorkChTapReal));
        T* chanImag = static_cast<T*>(bsGetDWork(block, kDWorkChTapImag));
        const T* reChan = rtpData<T>(block, getRunTimeParamIndex(block, kRtpReChan));
        const T* imChan = rtpData<T>(block, getRunTimeParamIndex(block, kRtpImChan));
        if (reChan == nullptr || imChan == nullptr) {
            return;
        }
        const std::int32_t taps = (s.channelMemory + 1) * s.samplesPerSymbol;
        for (std::int32_t i = 0; i < taps; ++i) {
            chanReal[i] = reChan[i];
            chanImag[i] = imChan[i];
        }
        computeExpectedOutputs(s, chanReal, chanImag);
    }
    fillTrellisTables(s.constellationSize, s.numStates, static_cast<std::uint32_t*>(bsGetDWork(block, kDWorkNxtStates)),
                      static_cast<std::uint32_t*>(bsGetDWork(block, kDWorkOutput)));
    resetStateMetrics(s);
    *s.tbPtr = 0;
}

}  // namespace

void initializeEqualizerStateDouble(SysObjAdaptorSFun* block) { initializeEqualizerState<double>(block); }
void initializeEqualizerStateSingle(SysObjAdaptorSFun* block) { initializeEqualizerState<float>(block); }

FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) {
    int index = bsGetInputPortDataType(block, 0) != kDouble ? 1 : 0;
    if (hasResetPort(block) && bsGetInputPortDataType(block, resetPortIndex(block)) != kDouble) {
        index += 2;
    }
    // On failure bnCalloc has recorded the block's memory error; the user
    // data stays null and mdlOutputs does nothing.
    auto* record = static_cast<MlseRunRecord*>(VELSimCommon::bnCalloc(block, 1, sizeof(MlseRunRecord)));
    bsSetUserData(block, record);
    if (record == nullptr) {
        return;
    }
    record->equalizeFrame = kFrameKernels[index];
}

// Also the reset of a re-initialisation: the stage pointer goes back to 0
// with the tables, as in generated code (decisions do not depend on where the
// stages start).
FOUNDATION_CALLBACK void mdlInitializeConditions(SysObjAdaptorSFun* block) {
    if (bsGetInputPortDataType(block, 0) == kDouble) {
        initializeEqualizerStateDouble(block);
    } else {
        initializeEqualizerStateSingle(block);
    }
}

FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int /*tid*/) {
    const auto* record = static_cast<const MlseRunRecord*>(bsGetUserData(block));
    if (record == nullptr) {
        return;
    }
    record->equalizeFrame(block);
}

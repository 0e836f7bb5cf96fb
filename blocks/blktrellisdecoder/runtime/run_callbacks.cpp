// mdlStart, mdlInitializeConditions and mdlOutputs of the TCM decoder.
#include <cstdint>
#include <limits>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "messages/messages.h"
#include "params/tcm_params.h"
#include "runtime/TcmRunRecord.h"
#include "tcmdec/TcmKernels.h"
#include "velshared/velshared.h"
#include "workvectors/work_vector_layout.h"

using namespace sysobj;

namespace {

constexpr int kDouble = 0;
constexpr int kBoolean = 8;

template <class T>
void resetSearch(SysObjAdaptorSFun* block) {
    T* maxVal = static_cast<T*>(bsGetDWork(block, kDWorkMaxVal));
    *maxVal = std::numeric_limits<T>::max();
    resetTcmMetrics(readParam(block, kParamNumStates), static_cast<T*>(bsGetDWork(block, kDWorkStateMetric)),
                    static_cast<std::uint32_t*>(bsGetDWork(block, kDWorkTbState)),
                    static_cast<std::uint32_t*>(bsGetDWork(block, kDWorkTbInput)),
                    readParam(block, kParamTracebackDepth), maxVal);
}

}  // namespace

FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) {
    int index = 0;
    if (bsGetInputPortDataType(block, 0) != kDouble) {
        index |= 1;
    }
    if (hasTcmResetPort(block) && bsGetInputPortDataType(block, 1) != kDouble) {
        index |= 2;
    }
    if (bsGetOutputPortDataType(block, 0) == kBoolean) {
        index |= 4;
    }
    // On failure bnCalloc has recorded the block's memory error; the user
    // data stays null and mdlOutputs does nothing.
    auto* record = static_cast<TcmRunRecord*>(VELSimCommon::bnCalloc(block, 1, sizeof(TcmRunRecord)));
    bsSetUserData(block, record);
    if (record == nullptr) {
        return;
    }
    record->decodeFrame = tcmFrameDecoder(index);
}

// Also the reset of a re-initialisation: the stage pointer goes back to 0
// with the tables, as in generated code (decisions do not depend on where the
// stages start).
FOUNDATION_CALLBACK void mdlInitializeConditions(SysObjAdaptorSFun* block) {
    if (bsGetInputPortDataType(block, 0) == kDouble) {
        resetSearch<double>(block);
    } else {
        resetSearch<float>(block);
    }
    *static_cast<std::int32_t*>(bsGetDWork(block, kDWorkTbPtr)) = 0;
}

FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int /*tid*/) {
    const auto* record = static_cast<const TcmRunRecord*>(bsGetUserData(block));
    if (record == nullptr) {
        return;
    }
    record->decodeFrame(block);
}

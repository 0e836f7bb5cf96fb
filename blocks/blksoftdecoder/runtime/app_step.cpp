// appStepDouble / appStepSingle: build the trellis view of the block (S read
// again, the tables from the run-time parameters) and decode one frame.
#include <cstdint>

#include "appdec/AppKernels.h"
#include "callbackbridge/bs.h"
#include "params/app_params.h"
#include "runtime/app_step.h"
#include "velshared/velshared.h"
#include "workvectors/work_vector_layout.h"

namespace {

// Gathers by value what the decoder needs to know of the trellis, so the view can be rebuilt at
// each step from the record and the block.
AppTrellisView trellisView(SysObjAdaptorSFun* block, const AppDecoderRecord& record) {
    AppTrellisView v;
    v.k = record.k;
    v.n = record.n;
    v.numStates = readParam(block, kParamNumStates);
    // Each state has one branch for each k-bit input word, so k = 2 and 4 states give 4 inputs and
    // 16 branches, the width of the "branchMetric" work vector.
    v.numInputs = std::int32_t{1} << v.k;
    v.numBranches = v.numInputs * v.numStates;
    // The casts rely on mdlSetWorkWidths registering both tables as uint32.
    v.nextStates = static_cast<const std::uint32_t*>(VELSimCommon::GetRTPDataPtr(block, kRtpStateVec));
    v.outputs = static_cast<const std::uint32_t*>(VELSimCommon::GetRTPDataPtr(block, kRtpOutputVec));
    return v;
}

template <class T>
void appStep(void* /*unused*/, AppDecoderRecord* record, SysObjAdaptorSFun* block) {
    // Work vectors 4 and 5 are registered for algorithm 2 alone, so the other algorithms must not
    // ask for them and pass null instead.
    T* uScaled = nullptr;
    T* cScaled = nullptr;
    if (record->algorithm == 2) {
        uScaled = static_cast<T*>(sysobj::bsGetDWork(block, kDWorkMaxStarUInput));
        cScaled = static_cast<T*>(sysobj::bsGetDWork(block, kDWorkMaxStarCInput));
    }
    decodeAppFrame<T>(trellisView(block, *record), *record, uScaled, cScaled);
}

void appStepDouble(void* unused, AppDecoderRecord* record, SysObjAdaptorSFun* block) {
    appStep<double>(unused, record, block);
}

void appStepSingle(void* unused, AppDecoderRecord* record, SysObjAdaptorSFun* block) {
    appStep<float>(unused, record, block);
}

}  // namespace

const AppStepFcn kAppStepTable[2] = {appStepDouble, appStepSingle};

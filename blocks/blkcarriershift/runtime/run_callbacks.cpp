// mdlStart (the record and its kernel), mdlInitializeConditions,
// mdlProcessParameters (tuned phase and frequency) and mdlOutputs.
#include <cstring>
#include <new>

#include "callbackbridge/bs.h"
#include "carriershift/freq_offset_record.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "params/offset_params.h"
#include "runtime/offset_classify.h"
#include "runtime/phase_rtp.h"
#include "velshared/rtp.h"

using namespace sysobj;

namespace {

// The frequency's shape as the layout saw it: the dialog value's, or 0 x 0
// when it comes from the port (never tuned).
void frequencyShape(SysObjAdaptorSFun* block, int32_t& rows, int32_t& cols) {
    rows = 0;
    cols = 0;
    if (freqFromPort(block)) return;
    const ValueShape f = paramShape(block, kParamFreq);
    rows = static_cast<int32_t>(f.rows);
    cols = static_cast<int32_t>(f.cols);
}

// Gathers what the kernel needs at each step into one heap record. The record is attached to the
// block in the last step, so a failed kernel selection or allocation attaches nothing.
void createFreqOffsetRecord(SysObjAdaptorSFun* block) {
    const InputShape in = inputShape(block);
    const int index = selectFreqOffsetKernel(block, in.R, in.C);
    // Must come before the index is used below to pick an entry of freqOffsetKernels.
    if (bsGetErrorStatus(block) != nullptr) return;
    auto* record = new (std::nothrow) FreqOffsetRecord{};
    // The nothrow form returns null instead of throwing, so the failure becomes an error on the
    // block.
    if (record == nullptr) {
        raiseError<dspshared::system::memoryAllocationFailed>(block);
        return;
    }
    record->inputData = bsGetInputPortSignal(block, 0);
    record->numRows = static_cast<int32_t>(in.R);
    record->numChannels = static_cast<int32_t>(in.C);
    record->omegatTnow = bsGetDWork(block, 0);
    record->outputData = bsGetOutputPortSignal(block, 0);
    record->phaseData = VELSimCommon::GetRTPDataPtr(block, kRtpPhase);
    // With the frequency from the port this points at input 1 and mdlProcessParameters leaves it
    // alone; otherwise it points at the run-time parameter and is fetched again after tuning.
    record->freqData =
        freqFromPort(block) ? bsGetInputPortSignal(block, 1) : VELSimCommon::GetRTPDataPtr(block, kRtpFreq);
    record->sampleStep = rowSampleStep(block, in.R);
    record->rotateKernel = freqOffsetKernels[static_cast<std::size_t>(index)];
    // The shapes are stored as the reference that tunedShapesKept compares later values with.
    const ValueShape phase = paramShape(block, kParamPhase);
    record->phaseRows = static_cast<int32_t>(phase.rows);
    record->phaseCols = static_cast<int32_t>(phase.cols);
    frequencyShape(block, record->freqRows, record->freqCols);
    bsSetUserData(block, record);
}

// A tuned value keeps the rows and columns the kernel was chosen for.
bool tunedShapesKept(SysObjAdaptorSFun* block, const FreqOffsetRecord& record) {
    const ValueShape phase = paramShape(block, kParamPhase);
    // Rows and columns are compared, not the element count: a phase tuned from 1 x 3 to 3 x 1 is
    // refused.
    if (phase.rows != record.phaseRows || phase.cols != record.phaseCols) {
        raiseError<comm::system::phaseOffTunedDimsChanged>(block);
        return false;
    }
    int32_t rows = 0;
    int32_t cols = 0;
    frequencyShape(block, rows, cols);
    // With the frequency from the port both sides are 0 x 0, so this test passes.
    if (rows != record.freqRows || cols != record.freqCols) {
        raiseError<comm::system::freqOffTunedDimsChanged>(block);
        return false;
    }
    return true;
}

}  // namespace

FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) { createFreqOffsetRecord(block); }

FOUNDATION_CALLBACK void mdlInitializeConditions(SysObjAdaptorSFun* block) {
    void* accumulators = bsGetDWork(block, 0);
    const int width = bsGetDWorkWidth(block, 0);
    if (accumulators == nullptr || width <= 0) return;
    // Type 0 is double and the other case is float: four channels clear 32 bytes or 16.
    const std::size_t element = bsGetDWorkDataType(block, 0) == 0 ? sizeof(double) : sizeof(float);
    std::memset(accumulators, 0, static_cast<std::size_t>(width) * element);
}

FOUNDATION_CALLBACK void mdlProcessParameters(SysObjAdaptorSFun* block) {
    auto* record = static_cast<FreqOffsetRecord*>(bsGetUserData(block));
    if (record == nullptr) return;
    // The shapes are checked before either parameter is updated, so a refused tuning leaves both
    // values and the record's pointers as they were.
    if (!tunedShapesKept(block, *record)) return;
    updatePhaseRtp(block);
    // The record holds a plain pointer into the parameter's data, so it is fetched again after the
    // update.
    record->phaseData = VELSimCommon::GetRTPDataPtr(block, kRtpPhase);
    // A failed conversion keeps the old phase; the frequency stays with it.
    if (bsGetErrorStatus(block) != nullptr) return;
    if (!freqFromPort(block)) {
        bsUpdateDlgParamAsRunTimeParam(block, kRtpFreq);
        record->freqData = VELSimCommon::GetRTPDataPtr(block, kRtpFreq);
    }
}

FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int) {
    auto* record = static_cast<FreqOffsetRecord*>(bsGetUserData(block));
    // The kernel gets all its inputs, outputs and state through the record; without a record the
    // step does nothing.
    if (record != nullptr) record->rotateKernel(record);
}

// mdlInitializeConditions: counters to zero, each channel's offset split
// into whole frames and the output positions of its first partial frame,
// sums cleared. Run before the first step and on every reset.
#include <cstdint>
#include <cstring>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "params/boxcar_params.h"
#include "velshared/params.h"
#include "workvectors/work_vector_layout.h"

using namespace sysobj;
using namespace boxcar;

namespace {

// The cast relies on mdlSetWorkWidths having given these vectors the int32 type; callers test the
// result for null.
std::int32_t* counters(SysObjAdaptorSFun* block, int index) { return static_cast<std::int32_t*>(bsGetDWork(block, index)); }

void initFrameChannels(SysObjAdaptorSFun* block, int numOffsets) {
    const int F = inputRows(block);
    const int channels = inputChannels(block);
    const int N = readPeriod(block);
    // One offset serves all channels, otherwise there must be one for each: with 4 channels, 1 or
    // 4 values pass and 3 are reported.
    if (numOffsets != 1 && numOffsets != channels) {
        raiseParamError<comm::system::offsetWrongLenOrDim>(
            block, kParamOffset, dspshared::systemmessagefragment::mapBlkOffsetNumberOfSamples(), channels);
        return;
    }
    const bsParamRec_tag* offsets = bsGetRunTimeParamInfo(block, kRtpOffset);
    std::int32_t* integCntr = counters(block, kDWorkIntegCntr);
    std::int32_t* offsetCntr = counters(block, kDWorkOffsetCntr);
    std::int32_t* frameOffset = counters(block, kDWorkFrameOffset);
    std::int32_t* samplesOffset = counters(block, kDWorkSamplesOffset);
    std::int32_t* chanOffset = counters(block, kDWorkChanOffset);
    // Returns without a report and before anything is written. The tests of F and N also protect
    // the divisions in the loop.
    if (offsets == nullptr || offsets->data == nullptr || offsets->numElements < numOffsets || integCntr == nullptr ||
        offsetCntr == nullptr || frameOffset == nullptr || samplesOffset == nullptr || chanOffset == nullptr ||
        F < 1 || N < 1) {
        return;
    }
    const auto* data = static_cast<const std::int32_t*>(offsets->data);
    const bool onePerPeriod = isOnePerPeriod(block);
    for (int c = 0; c < channels; ++c) {
        chanOffset[c] = numOffsets == 1 ? data[0] : data[c];
        integCntr[c] = 0;
        offsetCntr[c] = 0;
        // Example with F = 8, N = 4 and an offset of 21: frameOffset is 2 and r is 5, so frameStep
        // drops two whole frames and then 5 samples of the third.
        frameOffset[c] = chanOffset[c] / F;
        const std::int32_t r = chanOffset[c] - F * frameOffset[c];
        // Counts outputs, not inputs, so it depends on the output mode. For r = 5 and N = 4, one
        // output per period gives 1 + 1 = 2 positions to zero, as a period that is partly skipped
        // counts in full; the running-sum mode gives 5.
        samplesOffset[c] = onePerPeriod ? r / N + (r % N != 0 ? 1 : 0) : r;
    }
}

void clearSums(SysObjAdaptorSFun* block, int index) {
    void* data = bsGetDWork(block, index);
    // The element type is read from cumsum for either vector, which holds because mdlSetWorkWidths
    // gives both the same type. A complex element counts twice: 4 complex singles take 4 * 4 * 2 =
    // 32 bytes. The product is formed in 64 bits so that a wide vector does not overflow int.
    const std::int64_t bytes = static_cast<std::int64_t>(bsGetDWorkWidth(block, index)) *
                               bsGetDataTypeSize(block, bsGetDWorkDataType(block, kDWorkCumsum)) *
                               (bsGetDWorkComplexSignal(block, index) == 1 ? 2 : 1);
    if (data != nullptr && bytes > 0) {
        std::memset(data, 0, static_cast<std::size_t>(bytes));
    }
}

void initCountersAndOffsets(SysObjAdaptorSFun* block) {
    const VELSimCommon::dspParam offset(block, VELSimCommon::ProductPrefix::comm, kParamOffset,
                                        dspshared::systemmessagefragment::mapBlkOffset());
    if (errorPending(block)) {
        return;
    }
    const int numOffsets = offset.getNumberOfElements();
    // The same limit as in chooseStep. One-sample input has only the first four work vectors, so
    // this branch must return before initFrameChannels asks for the frame vectors.
    if (inputRows(block) < 2) {
        if (numOffsets != 1) {
            raiseParamError<comm::system::offsetNotScalar>(
                block, kParamOffset, dspshared::systemmessagefragment::mapBlkOffsetNumberOfSamples());
            return;
        }
        std::int32_t* integCntr = counters(block, kDWorkIntegCntr);
        std::int32_t* offsetCntr = counters(block, kDWorkOffsetCntr);
        if (integCntr != nullptr && offsetCntr != nullptr) {
            integCntr[0] = 0;
            offsetCntr[0] = 0;
        }
        return;
    }
    initFrameChannels(block, numOffsets);
}

}  // namespace

// After an error the sums stay as they were. Otherwise both vectors are cleared: lastInteg is what
// sampleStep outputs until the first period completes, and what integrateChannel starts from as
// the carried sum, so an old value would leak into the first result after a reset.
FOUNDATION_CALLBACK void mdlInitializeConditions(SysObjAdaptorSFun* block) {
    initCountersAndOffsets(block);
    if (errorPending(block)) {
        return;
    }
    clearSums(block, kDWorkCumsum);
    clearSums(block, kDWorkLastInteg);
}

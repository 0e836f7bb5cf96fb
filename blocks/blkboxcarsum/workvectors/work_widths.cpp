// mdlSetWorkWidths: four work vectors for one-sample input, seven for frame
// input, in the accumulator type or int32; the offsets as run-time
// parameter "Offset".
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "foundation/raise_error.h"
#include "params/accumulator_settings.h"
#include "params/boxcar_params.h"
#include "velshared/predicates.h"
#include "workvectors/work_vector_layout.h"

using namespace sysobj;
using namespace boxcar;

namespace {

// The id given to the counters and to the "Offset" parameter. Other code casts their data to
// int32_t pointers, so the id and those casts must change together.
constexpr int kInt32 = 6;

bool isSignedFixptInput(SysObjAdaptorSFun* block) {
    return VELSimCommon::isInputPortFixpt(block, 0) && VELSimCommon::isInputPortSigned(block, 0);
}

// A signed accumulator needs a sign bit and one more. Reported; the
// callback goes on.
void checkSignedAccumWordLength(SysObjAdaptorSFun* block) {
    // The word length is read only in the specified mode. The unsigned comparison matches exactly
    // 0 and 1.
    if (isSignedFixptInput(block) && readMode(block, kParamAccumMode) == kModeSpecified &&
        static_cast<unsigned>(readMode(block, kParamAccumWordLength)) < 2u) {
        raiseParamError<dspshared::system::sgnFixptWdLenWrong1>(
            block, kParamAccumWordLength, dspshared::systemmessagefragment::mapBlkAccumulatorWordLength());
    }
}

// Fixed-point input needs an accumulator format: the modes other than 0, 2
// and 5 give none.
bool accumulatorHasFormat(SysObjAdaptorSFun* block) {
    // Input that is not fixed point passes without a look at the setting.
    if (!VELSimCommon::isInputPortFixpt(block, 0)) {
        return true;
    }
    // Two failures are kept apart: an error raised while the setting is read is passed on as it
    // is, and a length below 1 read without an error is reported here.
    const WordFrac accum = getAccumWordFracLengths(block);
    if (errorPending(block)) {
        return false;
    }
    if (accum.wordLength < 1) {
        raiseParamError<dspshared::system::fixptWdLenWrong>(
            block, kParamAccumMode, dspshared::systemmessagefragment::mapBlkFixedpointAccumulatorDataMode(),
            std::string("with a fixed-point input it must be 0 (parameters 4 and 5), 2 (the input's) or 5 (the "
                        "accumulator rule)"));
        return false;
    }
    return true;
}

// Sets up one of the vectors that exist for frame input only: real, int32, one element per
// channel.
void nameCounter(SysObjAdaptorSFun* block, int index, int width, const char* name) {
    bsSetDWorkWidth(block, index, width);
    bsSetDWorkComplexSignal(block, index, 0);
    bsSetDWorkDataType(block, index, kInt32);
    bsSetDWorkName(block, index, name);
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    if (refuseVariableSizeInputs(block)) return;  // every step processes whole frames
    checkSignedAccumWordLength(block);
    // After that report the work vectors are still registered (the host
    // shows them), typed by the input as no accumulator type is formed.
    const bool lengthError = errorPending(block);
    // After a length error the format test is skipped, so that the first report stays the only one
    // and registration can go on.
    if (!lengthError && !accumulatorHasFormat(block)) {
        return;
    }
    // With a pending length error, the input's own type stands in for the accumulator type, which
    // is not looked up.
    const int accumType = lengthError ? bsGetInputPortDataType(block, 0) : accumulatorDataTypeId(block);
    // An error already known from the length check does not stop the callback here; a new one from
    // the type lookup does.
    if (!lengthError && errorPending(block)) {
        return;
    }
    const int rows = inputRows(block);
    const int channels = inputChannels(block);
    const bool frameInput = rows > 1;
    if (frameInput) {
        // The number of vectors is set before the calls that address them by index.
        bsSetNumDWork(block, kNumDWorksFrame);
        // One element per sample of a period, since integrateChannel stores the running sums of a
        // period side by side before it copies them to the output. For N = 4 the positions are 0
        // to 3.
        bsSetDWorkWidth(block, kDWorkCumsum, readPeriod(block));
        nameCounter(block, kDWorkFrameOffset, channels, "frameOffset");
        nameCounter(block, kDWorkSamplesOffset, channels, "samplesOffset");
        nameCounter(block, kDWorkChanOffset, channels, "chanOffset");
    } else {
        bsSetNumDWork(block, kNumDWorksSample);
        // sampleStep keeps a single sum in element 0.
        bsSetDWorkWidth(block, kDWorkCumsum, 1);
    }
    // Both sum vectors follow the input's complexity, while the counters stay real.
    const int complex = VELSimCommon::isInputComplex(block, 0) ? 1 : 0;
    bsSetDWorkComplexSignal(block, kDWorkCumsum, complex);
    bsSetDWorkComplexSignal(block, kDWorkLastInteg, complex);
    bsSetDWorkWidth(block, kDWorkIntegCntr, channels);
    bsSetDWorkWidth(block, kDWorkLastInteg, channels);
    bsSetDWorkWidth(block, kDWorkOffsetCntr, channels);
    bsSetDWorkComplexSignal(block, kDWorkIntegCntr, 0);
    bsSetDWorkComplexSignal(block, kDWorkOffsetCntr, 0);
    // cumsum and lastInteg must share one type: values are copied between them through tmpAcc, and
    // clearSums takes the element size of both from cumsum.
    bsSetDWorkDataType(block, kDWorkCumsum, accumType);
    bsSetDWorkDataType(block, kDWorkLastInteg, accumType);
    bsSetDWorkDataType(block, kDWorkIntegCntr, kInt32);
    bsSetDWorkDataType(block, kDWorkOffsetCntr, kInt32);
    bsSetDWorkName(block, kDWorkCumsum, "cumsum");
    bsSetDWorkName(block, kDWorkIntegCntr, "integCntr");
    bsSetDWorkName(block, kDWorkOffsetCntr, "offsetCntr");
    bsSetDWorkName(block, kDWorkLastInteg, "lastInteg");
    if (!bsSetNumRunTimeParams(block, 1)) {
        raiseError<dspshared::system::rtpAllocFailed>(block);
        return;
    }
    // Registered as int32 because initFrameChannels reads the parameter's data as an int32 array.
    bsRegDlgParamAsRunTimeParam(block, kParamOffset, kRtpOffset, "Offset", kInt32);
    // Left out is one-sample input with one output per period. There sampleStep works at two
    // sample times, and the input task hands the finished integral to the output task through
    // lastInteg.
    if (!errorPending(block) && (frameInput || !isOnePerPeriod(block))) {
        bsSupportsMultipleExecInstances(block, true);
    }
}

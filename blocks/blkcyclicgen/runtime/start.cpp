// mdlStart: the state record the kernel runs on, with the kernel chosen by
// the input's data type.
#include <algorithm>
#include <string>

#include "callbackbridge/bs.h"
#include "cyclicgen/EncoderKernels.h"
#include "foundation/callback_export.h"
#include "galois/plain_record.h"
#include "params/encoder_params.h"
#include "velshared/rtp.h"
#include "workvectors/work_vector_layout.h"

using namespace sysobj;

namespace {

// The cast relies on mdlSetWorkWidths declaring all four work vectors with type kInt32; a vector
// of another type could not be read through this helper.
int32_t* intWork(SysObjAdaptorSFun* block, int index) { return static_cast<int32_t*>(bsGetDWork(block, index)); }

const int32_t* intParam(SysObjAdaptorSFun* block, int index) {
    return static_cast<const int32_t*>(VELSimCommon::GetRTPDataPtr(block, index));
}

}  // namespace

// The record keeps pointers into the run-time parameters and work vectors, so mdlSetWorkWidths
// must have declared them before this runs.
FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) {
    const int inputType = bsGetInputPortDataType(block, 0);
    auto* s = newPlainRecord<BchRsEncoderState>();
    if (s == nullptr) {
        raiseError<dspshared::system::memoryAllocationFailed>(block, std::string("sblkcyclicgen"));
        return;
    }
    // mdlOutputs finds the record through this pointer, and returns without running anything if
    // the pointer or the record's kernel is null.
    bsSetUserData(block, s);
    s->codewordLength = readIntParam0(block);
    s->messageLength = readIntParam1(block);
    s->extensionField = readIntParam2(block);
    s->shortenedLength = readIntParam5(block);
    s->codeType = readIntParam8(block);
    s->generator = intParam(block, kRtpGenerator);
    s->punctureVector = static_cast<const uint8_t*>(VELSimCommon::GetRTPDataPtr(block, kRtpPunctureVector));
    s->inputWidth = bsGetInputPortWidth(block, 0);
    // N - K is also the width of the three parity work vectors: N = 15 and K = 11 give 4.
    s->parityLength = s->codewordLength - s->messageLength;
    s->numPunctures = static_cast<int32_t>(numPunctures(block));  // below N - K after the checks
    // The test avoids a division by zero; the integer division drops an incomplete message, so a
    // width of 22 with K = 11 gives 2.
    s->numMessages = s->messageLength > 0 ? s->inputWidth / s->messageLength : 0;
    s->paddedLength = s->shortenedLength + s->messageLength;
    s->firstParity = intWork(block, kDWorkFirstParity);
    s->currentMessage = intWork(block, kDWorkCurrentMessage);
    s->parity = intWork(block, kDWorkParity);
    s->paddedMessage = intWork(block, kDWorkMessagePad);
    s->antilogTable = intParam(block, kRtpAntilog);
    s->logTable = intParam(block, kRtpLog);
    // The type indexes encoderKernelTable directly, so the range test must come first: a negative
    // type cast to size_t would become a huge index.
    if (inputType >= 0 && inputType <= 8) {
        s->inputSignal = bsGetInputPortSignal(block, 0);
        s->codewordOutput = bsGetOutputPortRealSignal(block, 0);
        s->kernel = encoderKernelTable[static_cast<std::size_t>(inputType)];
    }
    // The first S entries of "MessagePAD" are never written: the shortened
    // symbols are zeros, whatever the host gives.
    std::fill_n(s->paddedMessage, bsGetDWorkWidth(block, kDWorkMessagePad), 0);
}

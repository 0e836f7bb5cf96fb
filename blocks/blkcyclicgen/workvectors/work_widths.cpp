// mdlSetWorkWidths: the sample times (discrete, offset 0 unless triggered),
// the four work vectors of the shift register and the four run-time
// parameters (the field's antilog and log tables, the generator polynomial,
// the puncture vector).
#include <cstdint>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/dwork_helpers.h"
#include "foundation/port_helpers.h"
#include "galois/publishGFTables.h"
#include "params/encoder_params.h"
#include "workvectors/work_vector_layout.h"

using namespace sysobj;

namespace {

constexpr int kInt32 = 6;
constexpr int kBoolean = 8;

}  // namespace

FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    if (refuseVariableSizeInputs(block)) return;  // every step processes whole frames
    const CyclicCodeSettings code = readCodeSettings(block);
    if (refusePortRatesNotDiscreteOrOffset(block)) return;  // a triggered rate serves
    const int64_t parity = code.codewordLength - code.messageLength;
    const int64_t padded = code.shortenedLength + code.messageLength;
    if (parity < 1 || padded < 1 || padded > INT32_MAX) return;  // refused by the parameter checks

    bsSetNumDWork(block, kNumDWork);
    configureDWork(block, "firstParity", kDWorkFirstParity, static_cast<int>(parity), 0, kInt32, 0);
    configureDWork(block, "currentMessage", kDWorkCurrentMessage, static_cast<int>(parity), 0, kInt32, 0);
    configureDWork(block, "B", kDWorkParity, static_cast<int>(parity), 0, kInt32, 0);
    configureDWork(block, "MessagePAD", kDWorkMessagePad, static_cast<int>(padded), 0, kInt32, 0);

    if (!bsSetNumRunTimeParams(block, kNumRunTimeParams)) {
        raiseError<dspshared::system::rtpAllocFailed>(block);
        return;
    }
    publishGFTables(block, static_cast<int32_t>(code.extensionField), static_cast<int32_t>(parity),
                    static_cast<int32_t>(code.primitivePoly), kRtpAntilog, kRtpLog, "sblkcyclicgen");
    if (bsGetErrorStatus(block) != nullptr) return;
    bsRegDlgParamAsRunTimeParam(block, kParamGenerator, kRtpGenerator, "Polynomial", kInt32);
    bsRegDlgParamAsRunTimeParam(block, kParamPunctureVector, kRtpPunctureVector, "PunctureVector", kBoolean);
    if (bsGetErrorStatus(block) == nullptr) bsSupportsMultipleExecInstances(block, true);
}

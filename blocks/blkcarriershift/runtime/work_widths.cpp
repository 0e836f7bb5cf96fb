// mdlSetWorkWidths: the rate, which must give the time between two samples
// (the carrier advances by f · Ts / R per row); "omegatTnow" (one
// accumulator per channel), "Phase" and, with the frequency from the
// dialog, "Freq".
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/dwork_helpers.h"
#include "foundation/port_helpers.h"
#include "foundation/raise_error.h"
#include "params/offset_params.h"
#include "runtime/phase_rtp.h"

using namespace sysobj;

FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    if (refuseRateWithoutTimeStep(block, bsGetSampleTime(block, 0))) return;
    const bool fromPort = freqFromPort(block);
    const auto C = static_cast<int>(inputShape(block).C);
    const int type = bsGetInputPortDataType(block, fromPort ? 1 : 0) == 1 ? 1 : 0;
    if (!bsSetNumDWork(block, 1)) return;
    configureDWork(block, "omegatTnow", 0, C, 0, type, 1);
    if (!bsSetNumRunTimeParams(block, fromPort ? 1 : 2)) {
        raiseError<dspshared::system::rtpAllocFailed>(block);
        return;
    }
    createPhaseRtp(block);
    if (bsGetErrorStatus(block) != nullptr) return;
    if (!fromPort) {
        bsRegDlgParamAsRunTimeParam(block, kParamFreq, kRtpFreq, "Freq", type);
        if (bsGetErrorStatus(block) != nullptr) return;
    }
    bsSupportsMultipleExecInstances(block, false);
}

// mdlSetWorkWidths: the rate the mode needs, "STDDEV" (one standard
// deviation per channel) and the run-time parameters of the mode.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/dwork_helpers.h"
#include "foundation/param_helpers.h"
#include "foundation/port_helpers.h"
#include "foundation/raise_error.h"
#include "params/noise_params.h"
#include "velshared/predicates.h"

using namespace sysobj;

namespace {

constexpr int kUint32 = 7;

// The noise level of modes 1 and 2 follows the element period Ts/N, which
// neither every base step nor a constant rate gives (mode 3 keeps its rule
// against every base step; a triggered rate is refused at the initial
// conditions). True after refusing, with the mode as the value (the host
// adds the rates of the ports).
bool refuseRateOfMode(SysObjAdaptorSFun* block, int mode) {
    const RateKind rate = rateKindOf(bsGetSampleTime(block, 0));
    const bool timed = mode == kModeEbNo || mode == kModeEsNo;
    if ((mode > kModeSnr || rate != RateKind::everyBaseStep) && (!timed || rate != RateKind::constant)) return false;
    raiseParamError<comm::system::sampTimesNotDiscWhenSnr>(block, kParamMode,
                                                          dspshared::systemmessagefragment::mapBlkMode());
    return true;
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    const int C = countNoiseChannels(block);
    const int type = bsGetInputPortDataType(block, 0);
    const int mode = readNoiseMode(block);
    if (readIntDialogParam(block, kParamChannelLayout) == 2 && bsGetInputPortFrameData(block, 0) == 0 &&
        !VELSimCommon::isInputScalar(block, 0)) {
        bsSetWarnForFrameUpgrade(block);
    }
    if (refuseRateOfMode(block, mode)) return;
    if (!bsSetNumDWork(block, 1)) return;
    configureDWork(block, "STDDEV", 0, C, 0, type, 0);
    bsSupportsMultipleExecInstances(block, true);
    const int count = rtpCount(mode);
    if (!bsSetNumRunTimeParams(block, count)) {
        raiseError<dspshared::system::rtpAllocFailed>(block);
        return;
    }
    const RtpSpec* specs = rtpSpecs(mode);
    for (int i = 0; i < count; ++i) {
        bsRegDlgParamAsRunTimeParam(block, specs[i].dialogIndex, i, specs[i].name, i == kRtpSeed ? kUint32 : type);
        if (bsGetErrorStatus(block) != nullptr) return;
    }
    if (mode == kModeEbNo || mode == kModeEsNo) bsSupportsMultipleExecInstances(block, false);
}

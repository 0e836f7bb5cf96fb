// mdlSetWorkWidths: "STDDEV" (one standard deviation per channel) and the
// run-time parameters of the mode.
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/dwork_helpers.h"
#include "foundation/message_values.h"
#include "foundation/param_helpers.h"
#include "foundation/port_helpers.h"
#include "foundation/raise_error.h"
#include "params/noise_params.h"
#include "velshared/predicates.h"

using namespace sysobj;

namespace {

constexpr int kUint32 = 7;

// The noise level of modes 1 and 2 is computed with the element period
// Ts/N, which a triggered rate, a constant one and every base step do not
// give; mode 3 keeps its rule against every base step. True after refusing,
// with the mode and the rate of input 0 as the values ("parameter 0 is 1;
// input 0 is triggered").
bool refuseRateOfMode(SysObjAdaptorSFun* block, int mode) {
    const PortRate rate = portRateOf(block, PortSide::input, 0);
    const bool timed = mode == kModeEbNo || mode == kModeEsNo;
    const std::string values = paramValueText(block, kParamMode) + "; " + portRateText(block, PortSide::input, 0);
    const auto field = VELSimCommon::dspParamField(kParamMode, dspshared::systemmessagefragment::mapBlkMode());
    if (timed && rate == PortRate::triggered) {
        VELSimCommon::dspError(block, comm::system::trigSampTimesNotSupSnr(field), values);
        return true;
    }
    if ((mode <= kModeSnr && rate == PortRate::everyBaseStep) || (timed && rate == PortRate::constant)) {
        VELSimCommon::dspError(block, comm::system::sampTimesNotDiscWhenSnr(field), values);
        return true;
    }
    return false;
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

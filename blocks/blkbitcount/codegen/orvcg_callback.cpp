// mdlORVCG: the error-rate block generates code only when its result goes
// to the output port. The settings are read here and fixed in the code.
#include <cstdint>

#include "callbackbridge/bs.h"
#include "codegen/CGErrorRateCal.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "params/error_rate_params.h"
#include "runtime/selection.h"
#include "velshared/rtp.h"

using namespace sysobj;

namespace {

bool pending(SysObjAdaptorSFun* block) { return bsGetErrorStatus(block) != nullptr; }

int rtpElements(SysObjAdaptorSFun* block, int index) {
    const bsParamRec_tag* info = bsGetRunTimeParamInfo(block, index);
    return info == nullptr || info->data == nullptr ? 0 : info->numElements;
}

}  // namespace

FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context) {
    const int output = readOutputMode(block);
    if (pending(block)) return;
    const bool stop = readStopOption(block);
    if (pending(block) || output != kOutputPort) return;

    CGErrorRateCal::Settings s{};
    s.mode = readComputationMode(block);
    const std::int64_t rxDelay = readReceiveDelay(block);
    const std::int64_t computationDelay = readComputationDelay(block);
    if (pending(block)) return;
    s.rxDelay = static_cast<std::int32_t>(rxDelay);
    s.startDelay = static_cast<std::int32_t>(rxDelay + computationDelay);
    s.stopOnLimit = stop;
    const int txWidth = bsGetInputPortWidth(block, 0);
    const int rxWidth = bsGetInputPortWidth(block, 1);
    s.maxWidth = txWidth > rxWidth ? txWidth : rxWidth;
    s.txScalar = txWidth == 1;
    s.rxScalar = rxWidth == 1;
    if (s.mode == kModePortSelection) s.selPortWidth = bsGetInputPortWidth(block, 2);
    if (s.mode == kModeDialogSelection) {
        s.numSelected = rtpElements(block, subframeRtpIndex(stop));
        // The positions are known now ("Subframe" is never tuned): one
        // above the widest input would mark a flag past "useFrame".
        if (!dialogSelectionFits(block, s.maxWidth)) return;
    }
    s.hasResetPort = readResetPort(block);
    if (pending(block)) return;
    s.varSize = isInputPortVarSize(block, 0);
    if (stop) {
        s.numErrEmpty = rtpElements(block, kRtpNumErr) == 0;
        s.maxBitsEmpty = rtpElements(block, kRtpMaxBits) == 0;
    }

    CGErrorRateCal generator(block, context, s);
    generator.constructCode();
}

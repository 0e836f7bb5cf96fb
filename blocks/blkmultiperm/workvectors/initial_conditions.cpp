// mdlInitializeConditions (at start and on every reset): each line starts
// at its own place with its ring position on the last slot, the commutator
// on branch 0, and the lines filled with the initial value (one for all, or
// one per branch).
#include <cstdint>
#include <cstring>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "params/multiperm_params.h"
#include "velshared/rtp.h"
#include "workvectors/element_bytes.h"

using namespace sysobj;
using namespace multiperm;

FOUNDATION_CALLBACK void mdlInitializeConditions(SysObjAdaptorSFun* block) {
    const auto* delay = static_cast<const std::int32_t*>(VELSimCommon::GetRTPDataPtr(block, kRtpDelay));
    const int numBranches = VELSimCommon::GetRTPNumElements(block, kRtpDelay);
    const auto* initial = static_cast<const unsigned char*>(VELSimCommon::GetRTPDataPtr(block, kRtpInitialConditions));
    const int numInitial = VELSimCommon::GetRTPNumElements(block, kRtpInitialConditions);
    auto* buffOff = static_cast<std::int32_t*>(bsGetDWork(block, kDWorkBuffOff));
    auto* buffBgn = static_cast<std::int32_t*>(bsGetDWork(block, kDWorkBuffBgn));
    auto* regSel = static_cast<std::int32_t*>(bsGetDWork(block, kDWorkRegSel));
    auto* lines = static_cast<unsigned char*>(bsGetDWork(block, kDWorkDelayElems));
    if (delay == nullptr || initial == nullptr || buffOff == nullptr || buffBgn == nullptr || regSel == nullptr ||
        lines == nullptr || numBranches < 1 || (numInitial != 1 && numInitial != numBranches)) {
        return;  // refused by mdlSetWorkWidths
    }
    buffBgn[0] = 0;
    buffOff[0] = delay[0] - 1;
    for (int b = 1; b < numBranches; ++b) {
        buffBgn[b] = buffBgn[b - 1] + delay[b - 1];
        buffOff[b] = delay[b] - 1;
    }
    regSel[0] = 0;
    const std::size_t bytes = elementBytes(block);
    if (numInitial == 1) {
        const int width = bsGetDWorkWidth(block, kDWorkDelayElems);
        for (int k = 0; k < width; ++k) {
            std::memcpy(lines + static_cast<std::size_t>(k) * bytes, initial, bytes);
        }
        return;
    }
    for (int b = 0; b < numBranches; ++b) {
        for (std::int32_t k = buffBgn[b]; k < buffBgn[b] + delay[b]; ++k) {
            std::memcpy(lines + static_cast<std::size_t>(k) * bytes, initial + static_cast<std::size_t>(b) * bytes,
                        bytes);
        }
    }
}

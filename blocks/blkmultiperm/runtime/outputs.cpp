// mdlOutputs: the commutator deals each input sample to the next branch; a
// branch without delay passes it through, the others output the oldest
// sample of their ring and keep the new one in its place. Samples move as
// raw bytes. The block keeps no user data: mdlStart and mdlTerminate have
// nothing to do.
#include <cstdint>
#include <cstring>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "params/multiperm_params.h"
#include "velshared/rtp.h"
#include "workvectors/element_bytes.h"

using namespace sysobj;
using namespace multiperm;

FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int /*tid*/) {
    const auto* delay = static_cast<const std::int32_t*>(VELSimCommon::GetRTPDataPtr(block, kRtpDelay));
    const int numBranches = VELSimCommon::GetRTPNumElements(block, kRtpDelay);
    auto* buffOff = static_cast<std::int32_t*>(bsGetDWork(block, kDWorkBuffOff));
    const auto* buffBgn = static_cast<const std::int32_t*>(bsGetDWork(block, kDWorkBuffBgn));
    auto* regSel = static_cast<std::int32_t*>(bsGetDWork(block, kDWorkRegSel));
    auto* lines = static_cast<unsigned char*>(bsGetDWork(block, kDWorkDelayElems));
    if (delay == nullptr || buffOff == nullptr || buffBgn == nullptr || regSel == nullptr || lines == nullptr ||
        numBranches < 1) {
        return;
    }
    const std::size_t bytes = elementBytes(block);
    const auto* in = static_cast<const unsigned char*>(bsGetInputPortSignal(block, 0));
    auto* out = static_cast<unsigned char*>(bsGetOutputPortSignal(block, 0));
    const int width = bsGetInputPortWidth(block, 0);
    for (int i = 0; i < width; ++i) {
        const std::int32_t b = regSel[0];
        unsigned char* y = out + static_cast<std::size_t>(i) * bytes;
        const unsigned char* u = in + static_cast<std::size_t>(i) * bytes;
        if (delay[b] == 0) {
            std::memcpy(y, u, bytes);
        } else {
            buffOff[b] += 1;
            if (buffOff[b] == delay[b]) {
                buffOff[b] = 0;
            }
            unsigned char* slot = lines + static_cast<std::size_t>(buffBgn[b] + buffOff[b]) * bytes;
            std::memcpy(y, slot, bytes);
            std::memcpy(slot, u, bytes);
        }
        regSel[0] += 1;
        if (regSel[0] == numBranches) {
            regSel[0] = 0;
        }
    }
}

FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* /*block*/) {}

FOUNDATION_CALLBACK void mdlTerminate(SysObjAdaptorSFun* /*block*/) {}

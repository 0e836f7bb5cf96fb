/*
 * Converts the dialog's phase from degrees to radians in a temporary buffer and passes it to
 * run-time parameter kRtpPhase, either to create the parameter or to refresh it after tuning. Both
 * entry points share the same conversion and return early when it yields null, so callers have to
 * look at the block's error status afterwards.
 */
#include "runtime/phase_rtp.h"

#include <cstddef>

#include "callbackbridge/bs.h"
#include "foundation/block_buffer.h"
#include "params/offset_params.h"
#include "velshared/errors.h"
#include "velshared/params.h"
#include "velshared/rtp.h"

using namespace sysobj;

namespace {

// The phase in radians; null (with the error pending) when the value
// cannot be read or the buffer allocated.
BlockBuffer<double> phaseInRadians(SysObjAdaptorSFun* block, int& count) {
    const VELSimCommon::dspParam phase(block, VELSimCommon::ProductPrefix::comm, kParamPhase, paramFragment(kParamPhase));
    if (bsGetErrorStatus(block) != nullptr) return nullptr;
    // Set only after the read succeeded; on a read error the caller's count stays 0.
    count = phase.getNumberOfElements();
    BlockBuffer<double> buffer(static_cast<double*>(VELSimCommon::bnCalloc(block, static_cast<std::size_t>(count), sizeof(double))));
    if (buffer == nullptr) return nullptr;
    constexpr double pi = 3.141592653589793;
    // A dialog value of 90 gives 90 · pi / 180, about 1.5708.
    for (int i = 0; i < count; ++i) buffer[i] = (phase.getRealValueAsDouble(i) * pi) / 180.0;
    return buffer;
}

}  // namespace

void createPhaseRtp(SysObjAdaptorSFun* block) {
    int count = 0;
    const BlockBuffer<double> radians = phaseInRadians(block, count);
    if (radians == nullptr) return;
    const int dims[1] = {count};
    const int dialogIndex = 0;
    VELSimCommon::ConvertDTypeAndCreateRTP(block, radians.get(), 1, dims, 0, 0, kRtpPhase, "Phase",
                                           bsGetInputPortDataType(block, 0), 0, 1, 1, &dialogIndex);
}

void updatePhaseRtp(SysObjAdaptorSFun* block) {
    int count = 0;
    const BlockBuffer<double> radians = phaseInRadians(block, count);
    if (radians == nullptr) return;
    VELSimCommon::ConvertDTypeAndUpdateRTP(block, kRtpPhase, radians.get(), 0, 0);
}

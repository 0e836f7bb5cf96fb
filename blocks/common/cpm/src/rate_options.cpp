/*
 * Turns the popup value into a rate decision and applies it when frame data is propagated from
 * input 0 to output 0.
 */
#include "cpm/rate_options.h"

#include "callbackbridge/bs.h"
#include "foundation/param_helpers.h"
#include "messages/dspshared_system.h"
#include "velshared/errors.h"

namespace {

constexpr int kSingleRate = 1;
constexpr int kMultirate = 2;
constexpr int kRateByFrame = 3;

}  // namespace

int cpmRateOption(SysObjAdaptorSFun* block, int rateIndex) {
    return readIntDialogParam(block, rateIndex);
}

bool cpmIsSingleRate(SysObjAdaptorSFun* block, int rateIndex, int port) {
    const int option = cpmRateOption(block, rateIndex);
    // Under option 3 any frame status other than 1 answers false.
    return option == kSingleRate || (option == kRateByFrame && sysobj::bsGetInputPortFrameData(block, port) == 1);
}

void cpmSetInputPortFrameData(SysObjAdaptorSFun* block, int port, int frameData, int rateIndex) {
    if (!sysobj::bsSetInputPortFrameData(block, port, frameData) || port != 0) {
        return;
    }
    // The input has already accepted the proposal here; a refusal raises the error and leaves the
    // output's frame data unset.
    if (cpmRateOption(block, rateIndex) == kMultirate && frameData == 1) {
        VELSimCommon::dspError(block, dspshared::system::inNotSampForMultiRate());
        return;
    }
    sysobj::bsSetOutputPortFrameData(block, 0, frameData);
}

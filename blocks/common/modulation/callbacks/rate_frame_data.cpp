// The frame-data callback of the OQPSK blocks: output 0 follows input 0,
// except that a block always running multirate refuses a frame-based input.
#include "callbackbridge/bs.h"
#include "messages/dspshared_system.h"
#include "modulation/rate_options.h"
#include "modulation/shared_callbacks.h"
#include "velshared/errors.h"

FOUNDATION_CALLBACK void mdlSetInputPortFrameData(SysObjAdaptorSFun* block, int port, int frameData) {
    sysobj::bsSetInputPortFrameData(block, port, frameData);
    if (port != 0) {
        return;
    }
    if (getRateOptions(block) == kRateAlwaysMulti && frameData == 1) {
        VELSimCommon::dspError(block, dspshared::system::inNotSampForMultiRate());
        return;
    }
    sysobj::bsSetOutputPortFrameData(block, 0, frameData);
}

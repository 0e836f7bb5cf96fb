/*
 * Interprets the rate options parameter. One choice means single-rate whatever the input is;
 * another makes it depend on whether the port carries frame data, and asks for an upgrade warning
 * when input 0 has the frame setting 0.
 */
#include "modulation/rate_options.h"

#include "callbackbridge/bs.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/dialog_accessors.h"

int getRateOptions(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kRateOptionsParam, dspshared::systemmessagefragment::mapBlkRateOptions());
}

bool isSingleRateByRateOptions(SysObjAdaptorSFun* block, int port) {
    const int rate = getRateOptions(block);
    return rate == kRateAlwaysSingle || (rate == kRateByFrame && sysobj::bsGetInputPortFrameData(block, port) == 1);
}

void warnForFrameUpgradeByRateOptions(SysObjAdaptorSFun* block) {
    if (getRateOptions(block) == kRateByFrame && sysobj::bsGetInputPortFrameData(block, 0) == 0) {
        sysobj::bsSetWarnForFrameUpgrade(block);
    }
}

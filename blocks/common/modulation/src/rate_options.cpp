#include "modulation/rate_options.h"

#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/dialog_accessors.h"

int getRateOptions(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kRateOptionsParam, dspshared::systemmessagefragment::mapBlkRateOptions());
}

/*
 * Reads the input-type popup anew on each call, derives the elements per symbol from that one
 * test, and leaves the rate decision to the shared rate-options rule.
 */
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/dialog_accessors.h"
#include "modulation/rate_options.h"
#include "params/oqpsk_mod_params.h"

bool isBitInput(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kParamInputType, dspshared::systemmessagefragment::mapBlkInputType()) == 1;
}

int inputBitsPerSymbol(SysObjAdaptorSFun* block) {
    return isBitInput(block) ? 2 : 1;
}

bool isSingleRate(SysObjAdaptorSFun* block, int port) {
    return isSingleRateByRateOptions(block, port);
}

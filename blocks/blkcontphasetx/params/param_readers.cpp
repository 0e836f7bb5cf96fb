/*
 * Reads the modulator's dialog values on demand for the block's callbacks. The rate readers hand
 * the parameter index to shared CPM helpers, while the integer readers pass an index and a field
 * label to one truncating reader. Nothing is cached here, so a caller checks the block's error
 * status after a read before relying on the number.
 */
#include <cmath>

#include "callbackbridge/bs.h"
#include "cpm/rate_options.h"
#include "foundation/param_helpers.h"
#include "messages/messages.h"
#include "modulation/dialog_accessors.h"
#include "params/cpm_mod_params.h"

namespace fragment = dspshared::systemmessagefragment;

CpmPulseParams cpmModPulseParams() {
    return {kParamMaryNumber, kParamPulseLength, kParamSamplesPerSymbol,
            kParamFilter,     kParamPrehistory,  fragment::mapBlkPulseShapingFilter()};
}

int getCpmModRateOption(SysObjAdaptorSFun* block) {
    return cpmRateOption(block, kParamRateOptions);
}

bool isCpmModSingleRate(SysObjAdaptorSFun* block, int port) {
    return cpmIsSingleRate(block, kParamRateOptions, port);
}

int readMaryNumber(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kParamMaryNumber, fragment::mapBlkMaryNumber());
}

int readInputType(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kParamInputType, fragment::mapBlkInputType());
}

int readMapping(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kParamMapping, fragment::mapBlkMappingType());
}

int readSamplesPerSymbol(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kParamSamplesPerSymbol, fragment::mapBlkSamplesPerSymbol());
}

int readPulseLength(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kParamPulseLength, fragment::mapBlkPulseLength());
}

// frexp returns a fraction in [0.5, 1), so 8 is 0.5 x 2^4 and gives 3. An M that is not a power of
// two rounds down (6 gives 2); 1 gives 0 and 0 gives -1, which callers have to screen out.
int bitsPerSymbolOfMary(int m) {
    int exponent = 0;
    std::frexp(static_cast<double>(m), &exponent);
    return exponent - 1;
}

int readInputValuesPerSymbol(SysObjAdaptorSFun* block) {
    const int inputType = readInputType(block);
    // The input type counts only once the error status is clear; with an error pending the result
    // is 1 and the error stays for the caller.
    if (sysobj::bsGetErrorStatus(block) != nullptr || inputType != kBitInput) {
        return 1;
    }
    const int m = readMaryNumber(block);
    // An M below 2 falls back to 1, so the result is at least 1.
    return m >= 2 ? bitsPerSymbolOfMary(m) : 1;
}

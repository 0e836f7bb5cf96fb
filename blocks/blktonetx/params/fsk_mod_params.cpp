/*
 * Turns the block's dialog parameters into the plain integers, flags and doubles that the
 * modulator's callbacks branch on. Each call goes back to the block and nothing is cached here, so
 * callbacks at different stages of setup can call these readers independently. The rate decision
 * also depends on the input port's frame data, not on the dialog alone.
 */
#include "params/fsk_mod_params.h"

#include <cmath>

#include "callbackbridge/bs.h"
#include "foundation/param_helpers.h"
#include "messages/messages.h"
#include "modulation/dialog_accessors.h"
#include "velshared/params.h"

namespace fragment = dspshared::systemmessagefragment;

int getFskRateOption(SysObjAdaptorSFun* block) {
    return readIntDialogParam(block, kParamRateOptions);
}

// With option 3, frame data 1 means single-rate and anything else, including the unresolved -1,
// means multirate, so the answer can change once the port's frame data is set.
bool isFskSingleRate(SysObjAdaptorSFun* block, int port) {
    const int option = getFskRateOption(block);
    return option == kFskSingleRate || (option == kFskRateByFrame && sysobj::bsGetInputPortFrameData(block, port) == 1);
}

int getFskInputType(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kParamInputType, fragment::mapBlkInputType());
}

int getFskPhaseType(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kParamPhaseType, fragment::mapBlkPhaseType());
}

int getFskMapping(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kParamMapping, fragment::mapBlkMapping());
}

bool isFskOutputDouble(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kParamOutputDataType, fragment::mapBlkOutputDataType()) == 1;
}

bool isFskOutputSingle(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kParamOutputDataType, fragment::mapBlkOutputDataType()) == 2;
}

int readFskMaryNumber(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kParamMaryNumber, fragment::mapBlkMaryNumber());
}

int readFskSamplesPerSymbol(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kParamSamplesPerSymbol, fragment::mapBlkSamplesPerSymbol());
}

double readFskFreqSeparation(SysObjAdaptorSFun* block) {
    const VELSimCommon::dspParam param(block, VELSimCommon::ProductPrefix::comm, kParamFreqSeparation,
                                       fragment::mapBlkFrequencySeparation());
    return param.getRealValueAsDouble(0);
}

// frexp scales M to a fraction in [0.5, 1): 8 is 0.5 x 2^4, giving 3, and 6 is 0.75 x 2^3, giving
// 2. M = 1 gives 0, so callers that divide by k need M of at least 2.
int fskBitsPerSymbol(int m) {
    int exponent = 0;
    std::frexp(static_cast<double>(m), &exponent);
    return exponent - 1;
}

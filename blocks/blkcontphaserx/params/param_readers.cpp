/*
 * Turns raw dialog fields into the settings the size, dimension and sample time callbacks work
 * from. Nothing is cached, so each call reads the dialog again, and callers must test the block's
 * error status before relying on a result.
 */
#include "callbackbridge/bs.h"
#include "cpm/rate_options.h"
#include "foundation/param_helpers.h"
#include "messages/messages.h"
#include "modulation/dialog_accessors.h"
#include "modulation/symbol_math.h"
#include "params/cpm_params.h"
#include "params/value_requirements.h"
#include "velshared/velshared.h"

namespace fragment = dspshared::systemmessagefragment;

int getRateOption(SysObjAdaptorSFun* block) {
    return cpmRateOption(block, kParamRateOptions);
}

bool isSingleRateProcessing(SysObjAdaptorSFun* block, int port) {
    return cpmIsSingleRate(block, kParamRateOptions, port);
}

int getOutputDataTypeId(SysObjAdaptorSFun* block) {
    const int outputType = getOutputTypeParam(block);
    const int popup = readTruncatedParam(block, kParamOutputDataType, fragment::mapBlkOutputDatatype());
    // Guards the table index below. Failure is -1 because 0 is a valid answer, the id for double.
    if (popup < 1 || popup > 5) return -1;
    if (outputType == kBitOutput && popup >= 2 && popup <= 4) {  // an integer type for bits
        refuseOutputDataType(block, true);
        return -1;
    }
    // Popups count from 1: popup 3 (int16) reads entry 2, which is 4.
    return kCpmOutputTypeOfPopup[popup - 1];
}

int readMaryNumber(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kParamMaryNumber, fragment::mapBlkMaryNumber());
}

int readSamplesPerSymbol(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kParamSamplesPerSymbol, fragment::mapBlkSamplesPerSymbol());
}

int readOutputValuesPerSymbol(SysObjAdaptorSFun* block) {
    if (getOutputTypeParam(block) != kBitOutput) {
        return 1;
    }
    const int m = readMaryNumber(block);
    // M = 8 gives 3 bits. An M of 1 or less gives 1, so callers can divide by the result.
    return m > 1 ? bitsPerSymbol(static_cast<unsigned>(m)) : 1;
}

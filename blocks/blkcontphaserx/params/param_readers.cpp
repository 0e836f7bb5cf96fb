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
    switch (popup) {
        case 1:
            return 8;  // boolean
        case 5:
            return 0;  // double
        case 2:
        case 3:
        case 4:
            if (outputType == kBitOutput) {
                refuseOutputDataType(block, true);
                return -1;
            }
            return popup == 2 ? 2 : popup == 3 ? 4 : 6;  // int8, int16, int32
        default:
            return -1;
    }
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
    return m > 1 ? bitsPerSymbol(static_cast<unsigned>(m)) : 1;
}

// Data types that depend only on the dialog: the output type proposed at
// sizing and the type of the phase run-time parameters.
#include "callbackbridge/bs.h"
#include "foundation/param_helpers.h"
#include "libyx/yx.h"
#include "modulation/dialog_accessors.h"
#include "modulation/symbol_math.h"
#include "modulation/type_rules.h"
#include "params/psk_params.h"
#include "velshared/datatypes.h"
#include "velshared/predicates.h"

int getDialogOutputDataTypeId(SysObjAdaptorSFun* block) {
    if (isSoftDecisionOutput(block)) {
        return -1;
    }
    int M = 2;
    if (!isParamEmptyInSimMode1(block, kParamM)) {
        M = getMParam(block);
    }
    const int popup = truncateDialogValue(yxGetScalar(getOutputDataTypeParam(block)));
    const int bits = isBitOutput(block) ? 1 : bitsPerSymbol(static_cast<unsigned>(M));
    return getOutputDataTypeIdFromPopup(block, kParamOutputDataType, popup, bits);
}

int getSinCosDataTypeId(SysObjAdaptorSFun* block, int port) {
    // A floating input is derotated in its own type: the floating-point start
    // reads the phase values as that type whatever the logging.
    if (VELSimCommon::isInputFloat(block, port)) {
        return sysobj::bsGetInputPortDataType(block, port);
    }
    const int wordLength = getSinCosDtModeParam(block) == 1 ? VELSimCommon::dspGetInputPortWordLength(block, port)
                                                            : getSinCosWordLengthParam(block);
    return VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, 1, wordLength, wordLength - 1, 2);
}

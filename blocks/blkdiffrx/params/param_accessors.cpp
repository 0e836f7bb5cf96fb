/*
 * Turns the dialog's popups into the output form and the output type. The type lookup gets the
 * truncated popup value together with the minimum output word length, so it depends on both.
 */
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/dialog_accessors.h"
#include "modulation/type_rules.h"
#include "params/dpsk_demod_params.h"

bool isBitOutput(SysObjAdaptorSFun* block) {
    return getOutputTypeParam(block) == 1;
}

int getOutputDataTypeParam(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kParamOutputDataType, dspshared::systemmessagefragment::mapBlkOutputDataType());
}

int getDialogOutputDataTypeId(SysObjAdaptorSFun* block) {
    return getOutputDataTypeIdFromPopup(block, kParamOutputDataType, getOutputDataTypeParam(block),
                                        getMinOutputWordLength(block));
}

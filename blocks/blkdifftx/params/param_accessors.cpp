/*
 * Turns the modulator's popup parameters into the answers its callbacks branch on: bit or integer
 * input, and the output data type. The input predicates and the output popup share one truncating
 * read, while the validity check tests the raw choices against the range 1 to 2.
 */
#include "foundation/data_type_helpers.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/dialog_accessors.h"
#include "params/dpsk_mod_params.h"
#include "velshared/params.h"

namespace frag = dspshared::systemmessagefragment;

bool isBitInput(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kParamInputType, frag::mapBlkInputType()) == 1;
}

bool isIntegerInput(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kParamInputType, frag::mapBlkInputType()) == 2;
}

int getOutputTypePopup(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, kParamOutputType, frag::mapBlkOutputDoubleType());
}

// Popup 1 gives type id 0 and every other value gives 1, before the override is applied.
int outputDataTypeOfPopup(SysObjAdaptorSFun* block, int popup) {
    return applyDataTypeOverride(block, popup == 1 ? 0 : 1, true);
}

void checkDPSKModPopups(SysObjAdaptorSFun* block) {
    using VELSimCommon::dspIsPopupParamValid;
    if (dspIsPopupParamValid(block, kParamInputType, 1, 2, frag::mapBlkInputType()) &&
        dspIsPopupParamValid(block, kParamMapping, 1, 2, frag::mapBlkMapping())) {
        dspIsPopupParamValid(block, kParamOutputType, 1, 2, frag::mapBlkOutputDoubleType());
    }
}

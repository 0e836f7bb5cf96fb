#include "modulation/dialog_accessors.h"

#include "foundation/param_helpers.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "velshared/params.h"

int readTruncatedParam(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& fragment) {
    const VELSimCommon::dspParam param(block, VELSimCommon::ProductPrefix::comm, index, fragment);
    return truncateDialogValue(param.getRealValueAsDouble(0));
}

int getOutputTypeParam(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, 1, dspshared::systemmessagefragment::mapBlkOutputType());
}

int getMappingParam(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, 2, dspshared::systemmessagefragment::mapBlkMapping());
}

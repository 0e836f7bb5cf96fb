/*
 * Reads a block's dialog parameters as numbers. The integer readers share readTruncatedParam,
 * which takes element 0 of the parameter as a double and truncates it, while the phase offset is
 * returned with its fraction. Output type and mapping sit at parameter indices 1 and 2; the other
 * readers take the index from the caller.
 */
#include "modulation/dialog_accessors.h"

#include "callbackbridge/bs.h"
#include "foundation/param_helpers.h"
#include "libyx/yx.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "velshared/params.h"

int readTruncatedParam(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& fragment) {
    const VELSimCommon::dspParam param(block, VELSimCommon::ProductPrefix::comm, index, fragment);
    return truncateDialogValue(param.getRealValueAsDouble(0));
}

// An empty value counts here only while the simulation mode is 1. Callers test this first, so as
// not to read element 0 of an empty array.
bool isParamEmptyInSimMode1(SysObjAdaptorSFun* block, int index) {
    return sysobj::bsGetSimMode(block) == 1 && yxIsEmpty(sysobj::bsGetSFcnParam(block, index));
}

int readMParam(SysObjAdaptorSFun* block, int index) {
    return readTruncatedParam(block, index, dspshared::systemmessagefragment::mapBlkM());
}

double readPhaseOffsetParam(SysObjAdaptorSFun* block, int index) {
    const VELSimCommon::dspParam param(block, VELSimCommon::ProductPrefix::comm, index,
                                       dspshared::systemmessagefragment::mapBlkPhaseOffset());
    return param.getRealValueAsDouble(0);
}

int getOutputTypeParam(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, 1, dspshared::systemmessagefragment::mapBlkOutputType());
}

int getMappingParam(SysObjAdaptorSFun* block) {
    return readTruncatedParam(block, 2, dspshared::systemmessagefragment::mapBlkMapping());
}

bool isMappingFirstChoice(SysObjAdaptorSFun* block) {
    return getMappingParam(block) == 1;
}

bool isMappingSecondChoice(SysObjAdaptorSFun* block) {
    return getMappingParam(block) == 2;
}

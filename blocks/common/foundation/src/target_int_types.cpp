/*
 * Picks the integer type the target hardware offers for a wanted word length. The signed and
 * unsigned entry points share targetIntegerType, which first settles the word length and then asks
 * for the matching data type id. Each supplies its own id to return when the block has an error.
 */
#include "callbackbridge/bs.h"
#include "foundation/data_type_helpers.h"
#include "numformat/HardwareTypes.h"
#include "velshared/velshared.h"

unsigned getTargetIntWordLength(SysObjAdaptorSFun* block, unsigned w) {
    unsigned result = w;
    if (VELSimCommon::dspGetAvailableProdHWWordLength(block, w, result)) {
        return result;
    }
    fxpProdHardware hardware;
    sysobj::bsGetProdHWDeviceInfo(block, &hardware);
    // With any other device type the length found so far is returned.
    if (hardware.getHWDeviceType() == 0) {
        result = hardware.getHWIntegerWordlengths().wordLengthFor(w, 0);
    }
    return result;
}

namespace {

int targetIntegerType(SysObjAdaptorSFun* block, unsigned w, int isSigned, int typeWhenFailed) {
    const unsigned wordLength = getTargetIntWordLength(block, w);
    // Any error already on the block ends the search here, whether or not the length lookup raised
    // it.
    if (sysobj::bsGetErrorStatus(block) != nullptr) {
        return typeWhenFailed;
    }
    fxpBlockProperties properties;
    VELSimCommon::dspFxpBlockProp_SetSFunOrZab(&properties, block);
    return VELSimCommon::dspGetFixPtDataTypeIDFromAttribsLocal(block, isSigned, wordLength, 0, properties, 0, 5);
}

}  // namespace

int getTargetUIntDataTypeId(SysObjAdaptorSFun* block, unsigned w) {
    return targetIntegerType(block, w, 0, 3);
}

int getTargetIntDataTypeId(SysObjAdaptorSFun* block, unsigned w) {
    return targetIntegerType(block, w, 1, 0);
}

bool isInputFixptNotInteger(SysObjAdaptorSFun* block, int port) {
    return VELSimCommon::isInputPortFixpt(block, port) && !VELSimCommon::isInputInteger(block, port);
}

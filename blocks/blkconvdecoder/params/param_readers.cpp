/*
 * Turns the raw dialog values into the answers the rest of the block asks for: modes, port
 * positions, output type and decoder choice. Each query reads the dialog again through readParam,
 * so nothing is cached and there is no call order among them, but the parameters must already be
 * registered. Port positions follow the layout that mdlInitializeSizes creates.
 */
#include "params/decoder_params.h"

#include "callbackbridge/bs.h"
#include "foundation/data_type_helpers.h"
#include "foundation/param_helpers.h"
#include "numformat/HardwareTypes.h"
#include "velshared/velshared.h"

std::int32_t readParam(SysObjAdaptorSFun* block, int index) {
    return readIntDialogParam(block, index);
}

bool isPuncturingOn(SysObjAdaptorSFun* block) {
    return readParam(block, kParamPuncturing) != 0;
}

bool isErasurePortOn(SysObjAdaptorSFun* block) {
    return readParam(block, kParamErasurePort) != 0;
}

bool isResetPortOn(SysObjAdaptorSFun* block) {
    return readParam(block, kParamResetPort) != 0;
}

bool isTruncatedMode(SysObjAdaptorSFun* block) {
    return readParam(block, kParamOperationMode) == kTruncated;
}

bool isTerminatedMode(SysObjAdaptorSFun* block) {
    return readParam(block, kParamOperationMode) == kTerminated;
}

bool isOutputTypeInherited(SysObjAdaptorSFun* block) {
    return readParam(block, kParamOutputType) == 1;
}

// Entries 3 to 11 map to the type id popup - 3, so entry 6 gives id 3. Entry 2 depends on the
// production hardware instead, and entry 1, like any unlisted value, gives -1.
int outputTypeIdFromPopup(SysObjAdaptorSFun* block) {
    const int popup = readParam(block, kParamOutputType);
    switch (popup) {
        case 2:
            return getTargetUIntDataTypeId(block, 1);
        case 3: return 0;   // double
        case 4: return 1;   // single
        case 5: return 2;   // int8
        case 6: return 3;   // uint8
        case 7: return 4;   // int16
        case 8: return 5;   // uint16
        case 9: return 6;   // int32
        case 10: return 7;  // uint32
        case 11: return 8;  // boolean
        default:
            return -1;  // 1: follows the input
    }
}

// The delay setting counts only in continuous mode with a reset port; otherwise its value is
// ignored.
bool isDelayedResetActive(SysObjAdaptorSFun* block) {
    return readParam(block, kParamOperationMode) == kContinuous && readParam(block, kParamDelayedReset) == 1 &&
           readParam(block, kParamResetPort) != 0;
}

// All conditions must hold together. An explicit output type such as double (entry 3) rules the
// fixed-point decoder out even with an unsigned integer input.
bool prefersFixptDecoder(SysObjAdaptorSFun* block) {
    const int decision = readParam(block, kParamDecisionType);
    const int outputPopup = readParam(block, kParamOutputType);
    fxpProdHardware hardware;
    sysobj::bsGetProdHWDeviceInfo(block, &hardware);
    return hardware.getHWDeviceType() == 1 && decision == kSoftDecision && (outputPopup == 1 || outputPopup == 2) &&
           VELSimCommon::isInputUnsignedInteger(block, 0);
}

int softBitsOrOne(SysObjAdaptorSFun* block) {
    // Unquantized input also yields 1 here, not just hard decisions.
    return readParam(block, kParamDecisionType) == kSoftDecision ? readParam(block, kParamSoftBits) : 1;
}

int erasurePortIndex(SysObjAdaptorSFun* block) {
    // The -1 for an absent port matches no real port number, so callers can compare port numbers
    // directly.
    return isErasurePortOn(block) ? 1 : -1;
}

int resetPortIndex(SysObjAdaptorSFun* block) {
    if (!isResetPortOn(block)) {
        return -1;
    }
    // Reset follows erasure when both exist, hence 2; alone it moves up to 1.
    return isErasurePortOn(block) ? 2 : 1;
}

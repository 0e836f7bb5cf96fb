/*
 * Reads the dialog fields straight from the block on each call and caches nothing, so the
 * callbacks can use these readers at any stage without a state record. Field positions come from
 * the EncoderParam enumeration, which the numbers in the reader names match.
 */
#include "callbackbridge/bs.h"
#include "foundation/param_helpers.h"
#include "params/encoder_params.h"

int32_t readIntParam0(SysObjAdaptorSFun* block) { return readIntDialogParam(block, kParamCodewordLength); }
int32_t readIntParam1(SysObjAdaptorSFun* block) { return readIntDialogParam(block, kParamMessageLength); }
int32_t readIntParam2(SysObjAdaptorSFun* block) { return readIntDialogParam(block, kParamExtensionField); }
int32_t readIntParam3(SysObjAdaptorSFun* block) { return readIntDialogParam(block, kParamPrimitivePoly); }
int32_t readIntParam5(SysObjAdaptorSFun* block) { return readIntDialogParam(block, kParamShortenedLength); }
int32_t readIntParam8(SysObjAdaptorSFun* block) { return readIntDialogParam(block, kParamCodeType); }
int64_t readInt64Param6(SysObjAdaptorSFun* block) { return readInt64DialogParam(block, kParamPunctured); }

CyclicCodeSettings readCodeSettings(SysObjAdaptorSFun* block) {
    CyclicCodeSettings code;
    code.codewordLength = readIntParam0(block);
    code.messageLength = readIntParam1(block);
    code.extensionField = readIntParam2(block);
    code.primitivePoly = readIntParam3(block);
    code.shortenedLength = readIntParam5(block);
    return code;
}

// Counts zeros by subtraction, which is right only while the entries are 0 or 1. The vector 1 0 1
// 1 0 1 has 6 elements and sum 4, so P is 2. An unpunctured code returns before the vector is
// read.
int64_t numPunctures(SysObjAdaptorSFun* block) {
    if (readInt64Param6(block) == 0) return 0;
    VELSimCommon::dspParam vector(block, kParamPunctureVector, "");
    return int64_t{vector.getNumberOfElements()} - sumParamValues(block, vector);
}

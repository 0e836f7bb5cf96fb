/*
 * Turns the dialog parameters into the integers, flags and lengths that the other callbacks work
 * from. The values are asked for again at each call and nothing is kept here between calls. The
 * derived lengths are formed in 64 bits on top of the plain reads.
 */
#include "callbackbridge/bs.h"
#include "foundation/param_helpers.h"
#include "params/decoder_params.h"
#include "velshared/velshared.h"

int32_t readParam(SysObjAdaptorSFun* block, int index) {
    return readIntDialogParam(block, index);
}

bool hasErasureInput(SysObjAdaptorSFun* block) {
    return isParam9NonZero(block);
}

bool hasErrorCountOutput(SysObjAdaptorSFun* block) {
    return readParam(block, kParamErrorCountOutput) != 0;
}

bool isBchCode(SysObjAdaptorSFun* block) {
    return readParam(block, kParamCodeType) == kBchCode;
}

// The values come as read, unchecked: mdlCheckParameters itself calls this before it tests the
// lengths.
CyclicCodeSettings readCodeSettings(SysObjAdaptorSFun* block) {
    CyclicCodeSettings code;
    code.codewordLength = readParam(block, kParamCodewordLength);
    code.messageLength = readParam(block, kParamMessageLength);
    code.extensionField = readParam(block, kParamExtensionField);
    code.capability = readParam(block, kParamCapability);
    code.primitivePoly = readParam(block, kParamPrimitivePoly);
    code.powerOfAlpha = readParam(block, kParamPowerOfAlpha);
    code.shortenedLength = readParam(block, kParamShortenedLength);
    return code;
}

// The flag is tested first, so a leftover vector is ignored when the code is not punctured. The
// entries 1 1 0 1 0 1 give 6 - 4 = 2.
int64_t numPunctures(SysObjAdaptorSFun* block) {
    if (readParam(block, kParamPunctured) == 0) return 0;
    VELSimCommon::dspParam vector(block, kParamPunctureVector, "");
    return int64_t{vector.getNumberOfElements()} - sumParamValues(block, vector);
}

// With N = 15 and two punctures this gives 13.
int64_t receivedLength(SysObjAdaptorSFun* block) {
    return int64_t{readParam(block, kParamCodewordLength)} - numPunctures(block);
}

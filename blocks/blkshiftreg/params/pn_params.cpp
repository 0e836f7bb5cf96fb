/*
 * Turns raw dialog values into the answers the callbacks share: which inputs exist, where each
 * port and run-time parameter sits, and how long the register, frame and period are. Nothing is
 * cached, so the answers follow the current dialog. Input ports are packed in the order initial
 * states, mask, size or reference, reset, and each index function counts the ports present before
 * its own. The count functions use the same conditions, so adding or moving an optional port means
 * changing them together. An index of -1 means that the item does not exist.
 */
#include "params/pn_params.h"

#include "callbackbridge/bs.h"
#include "foundation/param_helpers.h"
#include "libyx/yx.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "velshared/velshared.h"

namespace pnseq {

namespace fragment = dspshared::systemmessagefragment;
using VELSimCommon::ProductPrefix;

// An absent parameter reads as 0.0, which matches no popup choice and counts as an unchecked box.
double paramValue(SysObjAdaptorSFun* block, int index) {
    const yxArray_tag* value = sysobj::bsGetSFcnParam(block, index);
    return value == nullptr ? 0.0 : yxGetScalar(value);
}

std::int64_t paramNumElements(SysObjAdaptorSFun* block, int index) {
    const yxArray_tag* value = sysobj::bsGetSFcnParam(block, index);
    return value == nullptr ? 0 : static_cast<std::int64_t>(yxGetNumberOfElements(value));
}

bool isParamEmpty(SysObjAdaptorSFun* block, int index) { return paramNumElements(block, index) == 0; }

int getPolynomialLength(SysObjAdaptorSFun* block) {
    const VELSimCommon::dspParam poly(block, ProductPrefix::comm, kParamPolynomial,
                                      fragment::mapBlkGeneratorPolynomial());
    return poly.getNumberOfElements();
}

// The polynomial [1 0 0 1 1] has 5 elements and gives 4 cells. An empty one would give -1, so the
// result is a usable length only for a non-empty polynomial.
int getRegisterLength(SysObjAdaptorSFun* block) { return getPolynomialLength(block) - 1; }

bool isParam1Value2(SysObjAdaptorSFun* block) { return paramValue(block, kParamIniStateSource) == 2.0; }

bool isMaskFromPort(SysObjAdaptorSFun* block) { return paramValue(block, kParamMaskSource) == 2.0; }

// The mask follows the initial states when those have a port, and otherwise comes first.
int getMaskPortIndex(SysObjAdaptorSFun* block) {
    if (!isMaskFromPort(block)) return -1;
    return isParam1Value2(block) ? 1 : 0;
}

bool isShiftParameter(SysObjAdaptorSFun* block) {
    if (isMaskFromPort(block)) return false;
    const VELSimCommon::dspParam shift(block, ProductPrefix::comm, kParamMaskOrShift, fragment::mapBlkMask());
    // The element count alone separates the two meanings of the field: one element is a shift,
    // several are a mask.
    return shift.getNumberOfElements() == 1;
}

bool isVariableSizeOutput(SysObjAdaptorSFun* block) { return paramValue(block, kParamVariableSize) != 0.0; }

bool isMaxSizeFromDialog(SysObjAdaptorSFun* block) { return paramValue(block, kParamMaxSizeSource) == 1.0; }

bool isSizeFromInputValue(SysObjAdaptorSFun* block) {
    return isVariableSizeOutput(block) && isMaxSizeFromDialog(block);
}

int getSizePortIndex(SysObjAdaptorSFun* block) {
    if (!isVariableSizeOutput(block)) return -1;
    return (isParam1Value2(block) ? 1 : 0) + (isMaskFromPort(block) ? 1 : 0);
}

// The reset check box has no effect when the initial states come from a port, so the two inputs
// never coexist.
bool hasResetInput(SysObjAdaptorSFun* block) {
    return paramValue(block, kParamReset) != 0.0 && !isParam1Value2(block);
}

int getResetPortIndex(SysObjAdaptorSFun* block) {
    if (!hasResetInput(block)) return -1;
    // The initial-states port need not be counted, because hasResetInput is false when it exists.
    // With a mask port and variable-size output, the reset is port 2 of three.
    return (isMaskFromPort(block) ? 1 : 0) + (isVariableSizeOutput(block) ? 1 : 0);
}

bool isFrameBased(SysObjAdaptorSFun* block) { return paramValue(block, kParamFrameBased) != 0.0; }

bool isPackedOutput(SysObjAdaptorSFun* block) { return paramValue(block, kParamPacked) != 0.0; }

bool isSignedOutput(SysObjAdaptorSFun* block) { return paramValue(block, kParamSignedOutput) != 0.0; }

// Falls back to 1 for unpacked output, an empty field, an error or a non-scalar. The value is not
// limited to 32 here, so code that runs before the parameter checks has to clamp it.
int getBitsPerWord(SysObjAdaptorSFun* block) {
    if (!isPackedOutput(block)) return 1;
    if (isParamEmpty(block, kParamBitsPerWord)) return 1;
    const VELSimCommon::dspParam bits(block, ProductPrefix::comm, kParamBitsPerWord,
                                      fragment::mapBlkNumberOfPackedBits());
    if (sysobj::bsGetErrorStatus(block) != nullptr || !bits.isScalar()) return 1;
    return truncateDialogValue(bits.getRealValueAsDouble(0));
}

int getNumInputPorts(SysObjAdaptorSFun* block) {
    // Initial states and reset share one term because they exclude each other, which caps the
    // total at 3.
    return ((isParam1Value2(block) || hasResetInput(block)) ? 1 : 0) + (isMaskFromPort(block) ? 1 : 0) +
           (isVariableSizeOutput(block) ? 1 : 0);
}

// The polynomial is always present; initial states, mask and maximum size each add one only when
// the dialog supplies them, so the count runs from 1 to 4.
int getNumRunTimeParams(SysObjAdaptorSFun* block) {
    return 1 + (isParam1Value2(block) ? 0 : 1) + (isMaskFromPort(block) ? 0 : 1) +
           (isSizeFromInputValue(block) ? 1 : 0);
}

int getIniStateRtpIndex(SysObjAdaptorSFun* block) { return isParam1Value2(block) ? -1 : 1; }

int getMaskRtpIndex(SysObjAdaptorSFun* block) {
    if (isMaskFromPort(block)) return -1;
    return isParam1Value2(block) ? 1 : 2;
}

// The maximum size comes last. With initial states and mask both in the dialog its index is 3;
// with both from ports it is 1.
int getMaxOutSizeRtpIndex(SysObjAdaptorSFun* block) {
    if (!isSizeFromInputValue(block)) return -1;
    return 1 + (isParam1Value2(block) ? 0 : 1) + (isMaskFromPort(block) ? 0 : 1);
}

// Returns 0 for no reset, 1 for a single reset value per step and 2 for a wider input. The width
// must already be settled when this is called.
int getResetMode(SysObjAdaptorSFun* block, int resetPort) {
    if (!hasResetInput(block)) return 0;
    return sysobj::bsGetInputPortWidth(block, resetPort) == 1 ? 1 : 2;
}

int getPackedContainerType(SysObjAdaptorSFun* block) {
    const int type = sysobj::bsGetOutputPortDataType(block, 0);
    // A type that is not fixed-point, or is already a built-in integer, serves as its own
    // container. Only other fixed-point widths are rounded up below.
    if (!VELSimCommon::isOutputPortFixpt(block, 0) || VELSimCommon::isOutputInteger(block, 0)) return type;
    const int bits = getBitsPerWord(block);
    const bool isSigned = isSignedOutput(block);
    // Picks the smallest of 8, 16 or 32 bits that holds the word: a signed 12-bit word gives 4, an
    // unsigned 20-bit one gives 7.
    if (bits <= 8) return isSigned ? 2 : 3;
    if (bits > 16) return isSigned ? 6 : 7;
    return isSigned ? 4 : 5;
}

std::int32_t getSamplesPerFrame(SysObjAdaptorSFun* block) {
    if (!isFrameBased(block)) return 1;
    return truncateDialogValue(paramValue(block, kParamSamplesPerFrame));
}

// 100 samples per frame at 0.01 give a period of 1.0.
double getBlockPeriod(SysObjAdaptorSFun* block) {
    const double sampleTime = paramValue(block, kParamSampleTime);
    return isFrameBased(block) ? paramValue(block, kParamSamplesPerFrame) * sampleTime : sampleTime;
}

bool hasOwnRate(SysObjAdaptorSFun* block) {
    // The raw sample time is tested, not getBlockPeriod: an inherited -1 with 10 samples per frame
    // would give -10 there and no longer be recognised.
    return !isVariableSizeOutput(block) && paramValue(block, kParamSampleTime) != -1.0;
}

}  // namespace pnseq

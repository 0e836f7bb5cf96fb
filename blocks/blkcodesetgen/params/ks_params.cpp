/*
 * Turns the raw dialog values into the answers the callbacks share: which inputs exist and where,
 * the frame length, the period and the register sizes. Nothing is cached, so callers in different
 * callbacks agree as long as the dialog does not change. The mode questions build on paramValue,
 * and the port count and reset index build on those, so a change to one mode test moves the port
 * layout everywhere. The size arithmetic relies on a register length that checkPolynomial has
 * accepted.
 */
#include "params/ks_params.h"

#include <cmath>

#include "callbackbridge/bs.h"
#include "foundation/param_helpers.h"
#include "libyx/yx.h"

namespace kasami {

// A missing parameter reads as 0.0, so an absent checkbox counts as off.
double paramValue(SysObjAdaptorSFun* block, int index) {
    const yxArray_tag* value = sysobj::bsGetSFcnParam(block, index);
    return value == nullptr ? 0.0 : yxGetScalar(value);
}

bool isParamEmpty(SysObjAdaptorSFun* block, int index) {
    const yxArray_tag* value = sysobj::bsGetSFcnParam(block, index);
    return value == nullptr || yxIsEmpty(value);
}

bool isVariableSize(SysObjAdaptorSFun* block) { return paramValue(block, kParamVariableSize) != 0.0; }
bool hasSizeInput(SysObjAdaptorSFun* block) {
    return isVariableSize(block) && paramValue(block, kParamMaxSizeSource) == 1.0;
}
bool hasReferenceInput(SysObjAdaptorSFun* block) { return isVariableSize(block) && !hasSizeInput(block); }
bool hasReset(SysObjAdaptorSFun* block) { return paramValue(block, kParamReset) != 0.0; }
bool isFrameBased(SysObjAdaptorSFun* block) { return paramValue(block, kParamFrameBased) != 0.0; }

// The reset is the last input: port 1 behind a size or reference input, otherwise port 0. Without
// a reset the result is -1, which matches no real port number.
int getResetPortIndex(SysObjAdaptorSFun* block) {
    if (!hasReset(block)) return -1;
    return isVariableSize(block) ? 1 : 0;
}

int getNumInputPorts(SysObjAdaptorSFun* block) { return (isVariableSize(block) ? 1 : 0) + (hasReset(block) ? 1 : 0); }

std::int32_t getSamplesPerFrame(SysObjAdaptorSFun* block) {
    return isFrameBased(block) ? truncateDialogValue(paramValue(block, kParamSamplesPerFrame)) : 1;
}

// An inherited -1 is multiplied like any other value (10 samples give -10), so callers test for -1
// or hasOwnRate before relying on the result.
double getBlockPeriod(SysObjAdaptorSFun* block) {
    const double t = paramValue(block, kParamSampleTime);
    return isFrameBased(block) ? t * paramValue(block, kParamSamplesPerFrame) : t;
}

bool hasOwnRate(SysObjAdaptorSFun* block) {
    return !isVariableSize(block) && paramValue(block, kParamSampleTime) != -1.0;
}

// For n = 6: h = 3, N = 63, W = 7, Dv = 17 and Dw = 9. A negative n would make the shifts
// undefined.
KasamiSizes kasamiSizes(int n) {
    KasamiSizes s{};
    s.n = n;
    s.h = n / 2;
    s.N = (std::uint32_t{1} << n) - 1u;
    s.W = (std::uint32_t{1} << s.h) - 1u;
    s.Dv = (std::uint32_t{1} << (s.h + 1)) + 1u;
    s.Dw = s.W + 2u;
    return s;
}

// A missing polynomial gives 0 and an empty one gives -1; checkPolynomial refuses both.
int getRegisterLength(SysObjAdaptorSFun* block) {
    const yxArray_tag* poly = sysobj::bsGetSFcnParam(block, kParamPolynomial);
    return poly == nullptr ? 0 : static_cast<int>(yxGetNumberOfElements(poly)) - 1;
}

// With a length of 63, s = 60 and offset = 10 sum to 70, and the last fmod brings that to 7. The
// length must not be 0, since fmod would then return NaN.
std::uint32_t rotationCount(double s, double offset, std::uint32_t length) {
    const double L = length;
    // Each remainder is exact, and their sum (below 2 L) is too.
    const double r = std::fmod(s, L) + (offset >= 0.0 ? std::fmod(offset, L) : 0.0);
    return static_cast<std::uint32_t>(std::fmod(r, L));
}

}  // namespace kasami

/*
 * Gathers what the filter factories share: the frame's dimensions, the coefficients from either
 * source, and the sizes derived from them. A factory reads the setup first, since it decides where
 * coefficients are read and how their count is split into sets. The presence check then comes
 * before anything uses the coefficients.
 */
#include "diffeq/fltpt_setup.h"

#include "callbackbridge/bs.h"
#include "diffeq/filter_params.h"
#include "messages/messages.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

namespace diffeq {

FltptSetup readFltptSetup(SysObjAdaptorSFun* block) {
    FltptSetup s;
    s.coeffsFromDialog = coeffsFromDialog(block);
    s.numChannels = getNumChannels(block);
    s.frameLength = getFrameLength(block);
    s.oneCoeffSetPerFrame = coeffsConstantPerFrame(block);
    // Later code divides by these values and loops over them, so negatives become zero here.
    if (s.numChannels < 0) s.numChannels = 0;
    if (s.frameLength < 0) s.frameLength = 0;
    return s;
}

FltptCoefficients readFltptCoefficients(SysObjAdaptorSFun* block, const FltptSetup& setup, int index) {
    FltptCoefficients c;
    if (setup.coeffsFromDialog) {
        c.data = VELSimCommon::GetRTPDataPtr(block, index);
        c.complex = VELSimCommon::GetRTPIsComplex(block, index);
        // A null pointer gives a count of zero, which the presence check later reports as empty
        // coefficients.
        c.count = c.data ? VELSimCommon::GetRTPNumElements(block, index) : 0;
    } else {
        c.data = sysobj::bsGetInputPortSignal(block, index);
        c.complex = VELSimCommon::isInputComplex(block, index);
        c.count = c.data ? sysobj::bsGetInputPortWidth(block, index) : 0;
    }
    if (c.count < 0) c.count = 0;
    return c;
}

std::int64_t coefficientsPerSet(std::int64_t count, const FltptSetup& setup) {
    if (setup.oneCoeffSetPerFrame || setup.frameLength <= 0) return count;
    // With one set per sample, 12 values over a frame of 4 make sets of 3. Fewer values than
    // samples give 0, which the presence check refuses.
    return count / setup.frameLength;
}

std::int32_t statesPerChannel(std::int64_t width, std::int32_t numChannels) {
    // This also keeps the division below from meeting zero channels.
    if (numChannels <= 0 || width <= 0) return 0;
    return static_cast<std::int32_t>(width / numChannels);
}

bool checkCoefficientsPresent(SysObjAdaptorSFun* block, const FltptCoefficients& coeffs, std::int64_t perSet) {
    if (coeffs.data != nullptr && perSet > 0) return true;
    VELSimCommon::dspError(block, dsp::system::emptyFilterCoeffs());
    return false;
}

void storeUserData(SysObjAdaptorSFun* block, void* cache) {
    sysobj::bsSetUserData(block, cache);
}

void reportAllocationFailure(SysObjAdaptorSFun* block) {
    VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed());
}

}  // namespace diffeq

namespace diffeq {

std::int32_t* circularIndexWork(SysObjAdaptorSFun* block) {
    constexpr int kCircIndexWork = 1;
    // Work vector 1 exists only when the block has at least two; otherwise the caller gets null.
    if (sysobj::bsGetNumDWork(block) <= kCircIndexWork) return nullptr;
    return static_cast<std::int32_t*>(sysobj::bsGetDWork(block, kCircIndexWork));
}

}  // namespace diffeq

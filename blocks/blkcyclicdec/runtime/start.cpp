// mdlStart: the state record the kernels run on, with the kernel chosen by
// the types of the inputs.
#include <algorithm>
#include <string>

#include "callbackbridge/bs.h"
#include "cyclicdec/BerlekampDecoderState.h"
#include "cyclicdec/DecoderKernels.h"
#include "foundation/callback_export.h"
#include "galois/plain_record.h"
#include "foundation/raise_error.h"
#include "params/decoder_params.h"
#include "velshared/rtp.h"
#include "workvectors/work_vector_layout.h"

using namespace sysobj;

namespace {

// The cast is unchecked, so the index must be one that mdlSetWorkWidths registers as int32.
int32_t* intWork(SysObjAdaptorSFun* block, int index) {
    return static_cast<int32_t*>(bsGetDWork(block, index));
}

// For the two vectors registered as boolean, ErasPuncVec and erasures, which are read as one byte
// per flag.
uint8_t* flagWork(SysObjAdaptorSFun* block, int index) {
    return static_cast<uint8_t*>(bsGetDWork(block, index));
}

// Runs before fillStorage, which relies on the two option flags set here to decide whether the
// second ports exist.
void fillSettings(SysObjAdaptorSFun* block, BerlekampDecoderState& s) {
    s.codeType = readParam(block, kParamCodeType);
    s.codewordLength = readParam(block, kParamCodewordLength);
    s.messageLength = readParam(block, kParamMessageLength);
    s.extensionField = readParam(block, kParamExtensionField);
    s.powerOfAlpha = readParam(block, kParamPowerOfAlpha);
    s.shortenedLength = readParam(block, kParamShortenedLength);
    // Taken from the run-time parameter and not from the dialog: for a code that is not punctured,
    // mdlSetWorkWidths puts N - K ones there, so the kernel does not depend on the unused dialog
    // field.
    s.punctureVector = static_cast<const uint8_t*>(VELSimCommon::GetRTPDataPtr(block, kRtpPunctureVector));
    s.numPunctures = static_cast<int32_t>(numPunctures(block));  // at most 2t after the checks
    s.hasErasureInput = hasErasureInput(block);
    s.hasErrorCountOutput = hasErrorCountOutput(block);
    s.errorCorrectingCapability = readParam(block, kParamCapability);
    s.inputWidth = bsGetInputPortWidth(block, 0);
}

// The record only borrows these pointers; the storage belongs to the host. Each index must be
// paired with the accessor of its registered type.
void fillStorage(SysObjAdaptorSFun* block, BerlekampDecoderState& s) {
    s.erasPuncVec = flagWork(block, kDWorkErasPuncVec);
    s.syndrome = intWork(block, kDWorkSyndrome);
    s.gammaZ = intWork(block, kDWorkGammaZ);
    s.gammaZTemp = intWork(block, kDWorkGammaZTemp);
    s.psiZ = intWork(block, kDWorkPsiZ);
    s.psiZStar = intWork(block, kDWorkPsiZStar);
    s.dz = intWork(block, kDWorkDz);
    s.errloc = intWork(block, kDWorkErrloc);
    s.omegaZ = intWork(block, kDWorkOmegaZ);
    s.omegaZActual = intWork(block, kDWorkOmegaZActual);
    s.tempVec2t1 = intWork(block, kDWorkTempVec2t1);
    s.cCode = intWork(block, kDWorkCCode);
    s.psiZDeriv = intWork(block, kDWorkPsiZDeriv);
    s.d = intWork(block, kDWorkD);
    s.tmp = intWork(block, kDWorkTmp);
    s.tmpQuotient = intWork(block, kDWorkTmpQuotient);
    // The field tables are read-only run-time parameters published by mdlSetWorkWidths, so they
    // must exist before the start.
    s.antilogTable = static_cast<const int32_t*>(VELSimCommon::GetRTPDataPtr(block, kRtpAntilog));
    s.logTable = static_cast<const int32_t*>(VELSimCommon::GetRTPDataPtr(block, kRtpLog));
    s.inputWork = intWork(block, kDWorkInput);
    s.erasureWork = flagWork(block, kDWorkErasures);
    s.outMsg = intWork(block, kDWorkOutMsg);
    s.outCNumErr = intWork(block, kDWorkOutCNumErr);
    s.outCorrCode = intWork(block, kDWorkOutCorrCode);

    // The signal addresses are taken once here and used at every step, since mdlOutputs passes the
    // kernel nothing but this record.
    s.inputSignal = bsGetInputPortSignal(block, 0);
    // A null pointer stands for an absent port, so port 1 is not asked for when it does not exist.
    s.erasureSignal = s.hasErasureInput ? bsGetInputPortSignal(block, 1) : nullptr;
    s.messageOutput = bsGetOutputPortRealSignal(block, 0);
    s.errorCountOutput = s.hasErrorCountOutput ? bsGetOutputPortRealSignal(block, 1) : nullptr;
}

// The engine reads "erasures" without an erasure input and "PsiZStar"
// before its first write: both start as zeros, whatever the host gives.
void clearEngineInputs(SysObjAdaptorSFun* block, BerlekampDecoderState& s) {
    // The lengths come from the registered widths, so both fills follow any change made in
    // mdlSetWorkWidths. The pointers must already be set by fillStorage.
    std::fill_n(s.erasureWork, bsGetDWorkWidth(block, kDWorkErasures), uint8_t{0});
    std::fill_n(s.psiZStar, bsGetDWorkWidth(block, kDWorkPsiZStar), 0);
}

}  // namespace

// Builds the record in a fixed order: settings, then storage, then the zero fill, and last the
// kernel, whose choice needs the erasure flag from the settings.
FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) {
    const int inputType = bsGetInputPortDataType(block, 0);
    auto* state = newPlainRecord<BerlekampDecoderState>();
    if (state == nullptr) {
        raiseError<dspshared::system::memoryAllocationFailed>(block, std::string("sblkcyclicdec"));
        return;
    }
    // mdlOutputs fetches the record back from the user data at each step.
    bsSetUserData(block, state);
    fillSettings(block, *state);
    fillStorage(block, *state);
    clearEngineInputs(block, *state);
    // The value -1 marks a missing erasure input and keeps port 1 from being queried.
    const int erasureType = state->hasErasureInput ? bsGetInputPortDataType(block, 1) : -1;
    const int32_t index = berlekampKernelIndex(inputType, state->hasErasureInput, erasureType);
    // A negative index means no kernel for these types; the pointer then stays null and mdlOutputs
    // returns without doing anything.
    state->kernel = index >= 0 ? berlekampKernelTable[static_cast<std::size_t>(index)] : nullptr;
}

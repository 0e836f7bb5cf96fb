// mdlSetWorkWidths: the 21 work vectors of the engine and the three
// run-time parameters (the field's antilog and log tables, the puncture
// vector).
#include <cstdint>
#include <vector>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "galois/publishGFTables.h"
#include "foundation/raise_error.h"
#include "params/decoder_params.h"
#include "ports/port_types.h"
#include "workvectors/work_vector_layout.h"

using namespace sysobj;

namespace {

constexpr int kInt32 = 6;
constexpr int kBoolean = 8;

// Widths arrive in 64 bits so that terms such as 4t + 2 are formed without overflow; the result
// must fit an int when it is narrowed here.
void addWorkVector(SysObjAdaptorSFun* block, int index, const char* name, int64_t width, int type) {
    bsSetDWorkName(block, index, name);
    bsSetDWorkWidth(block, index, static_cast<int>(width));
    bsSetDWorkDataType(block, index, type);
    bsSetDWorkComplexSignal(block, index, 0);
}

// "PunctureVector": the dialog's vector for a punctured code; otherwise N - K
// ones, whatever the unused dialog field holds.
void registerPunctureVector(SysObjAdaptorSFun* block, int64_t parity) {
    // Both branches fill the same run-time slot under the same name, so mdlStart can fetch the
    // vector without knowing whether the code is punctured.
    if (readParam(block, kParamPunctured) != 0) {
        bsRegDlgParamAsRunTimeParam(block, kParamPunctureVector, kRtpPunctureVector, "PunctureVector", kBoolean);
        return;
    }
    // Parity must not be negative, or the cast would ask for a huge vector. N = 15 and K = 11 give
    // four ones.
    const std::vector<uint8_t> ones(static_cast<std::size_t>(parity), 1);
    const int dims[2] = {static_cast<int>(parity), 1};
    bsCreateRunTimeParamFromData(block, ones.data(), 2, dims, kBoolean, 0, 1, 0, nullptr, kRtpPunctureVector,
                                 "PunctureVector", kBoolean, 0);
}

}  // namespace

// Every refusal comes before the first registration, so a rejected block gets no work vectors. The
// sizes then follow from N, K, t, S and the input width.
FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    if (refuseVariableSizeInputs(block)) return;  // every step processes whole frames
    const CyclicCodeSettings code = readCodeSettings(block);
    const int64_t received = receivedLength(block);
    // A sample time of zero is a continuous rate, while the decoder works frame by frame.
    if (bsGetInputPortSampleTime(block, 0) == 0.0) {
        raiseError<dspshared::system::sampleTimeNotDiscrete>(block);
        return;
    }
    const int64_t n = code.codewordLength;
    const int64_t t = code.capability;
    const int64_t width = bsGetInputPortWidth(block, 0);
    // This also keeps the division below from having a zero divisor.
    if (received < 1 || width < 0) return;  // settings the checks and propagation refuse
    if (!portTypesAgree(block)) return;     // the kernels write every output in the input's width
    // Codewords per frame: with N = 15, two punctures and an input of 39 symbols, 39 / 13 = 3.
    const int64_t words = width / received;

    // Replaces the open count left by mdlInitializeSizes, and has to precede the settings of the
    // single vectors.
    bsSetNumDWork(block, kNumDWork);
    // Sized by N and not by N - P, so the punctured positions have a place too.
    addWorkVector(block, kDWorkErasPuncVec, "ErasPuncVec", n, kBoolean);
    // One entry for each of the 2t syndromes. The engine's scratch down to tmpQuotient serves one
    // codeword at a time, so its widths do not depend on the frame; t = 2 gives 4 here and 5 for
    // GammaZ.
    addWorkVector(block, kDWorkSyndrome, "Syndrome", 2 * t, kInt32);
    addWorkVector(block, kDWorkGammaZ, "GammaZ", 2 * t + 1, kInt32);
    addWorkVector(block, kDWorkGammaZTemp, "GammaZTemp", 2, kInt32);
    addWorkVector(block, kDWorkPsiZ, "PsiZ", 2 * t + 1, kInt32);
    addWorkVector(block, kDWorkPsiZStar, "PsiZStar", 2 * t + 1, kInt32);
    addWorkVector(block, kDWorkDz, "Dz", 2 * t + 2, kInt32);
    addWorkVector(block, kDWorkErrloc, "Errloc", 2 * t, kInt32);
    addWorkVector(block, kDWorkOmegaZ, "OmegaZ", 4 * t + 2, kInt32);
    addWorkVector(block, kDWorkOmegaZActual, "OmegaZActual", 2 * t, kInt32);
    addWorkVector(block, kDWorkTempVec2t1, "TempVec2t1", 2 * t + 1, kInt32);
    // The S shortened positions are added to N, and the syndrome sum starts at index S. N = 12 and
    // S = 3 give 15.
    addWorkVector(block, kDWorkCCode, "CCode", n + code.shortenedLength, kInt32);
    addWorkVector(block, kDWorkPsiZDeriv, "PsiZDeriv", 2 * t, kInt32);
    addWorkVector(block, kDWorkD, "d", 2 * t + 1, kInt32);
    addWorkVector(block, kDWorkTmp, "tmp", 2 * t + 1, kInt32);
    addWorkVector(block, kDWorkTmpQuotient, "tmpQuotient", 2 * t + 1, kInt32);
    // From here on the buffers hold the whole frame. The three codewords above with K = 11 need 39
    // input symbols, 33 message symbols and 3 counts.
    addWorkVector(block, kDWorkInput, "input", width, kInt32);
    addWorkVector(block, kDWorkErasures, "erasures", width, kBoolean);
    addWorkVector(block, kDWorkOutMsg, "outMsg", words * code.messageLength, kInt32);
    addWorkVector(block, kDWorkOutCNumErr, "outCNumErr", words, kInt32);
    addWorkVector(block, kDWorkOutCorrCode, "outCorrCode", width, kInt32);

    // The slots must exist before the tables and the puncture vector are put into them.
    if (!bsSetNumRunTimeParams(block, kNumRunTimeParams)) {
        raiseError<dspshared::system::rtpAllocFailed>(block);
        return;
    }
    publishGFTables(block, static_cast<int32_t>(code.extensionField), static_cast<int32_t>(2 * t),
                    static_cast<int32_t>(code.primitivePoly), kRtpAntilog, kRtpLog, "sblkcyclicdec");
    // publishGFTables is called for its effect alone, so a failure inside it shows only in the
    // block's error status.
    if (bsGetErrorStatus(block) != nullptr) return;
    registerPunctureVector(block, n - code.messageLength);
    // Declared last, and only when the tables and the puncture vector were registered without an
    // error.
    if (bsGetErrorStatus(block) == nullptr) bsSupportsMultipleExecInstances(block, true);
}

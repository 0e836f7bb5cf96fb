// mdlSetWorkWidths: the six work vectors sized from the register length,
// the output-size rule, and the run-time parameters.
#include "callbackbridge/bs.h"
#include "codegen/orvcg_callbacks.h"
#include "foundation/callback_export.h"
#include "foundation/dwork_helpers.h"
#include "foundation/raise_error.h"
#include "messages/dspshared_system.h"
#include "params/ks_params.h"

using namespace sysobj;
using namespace kasami;

// Serves as the simulation half of the size rule registered below; setOutputDimsORVCGFcn is its
// code-generation counterpart.
FOUNDATION_CALLBACK void setOutputDims(SysObjAdaptorSFun* block, const sysobj::DimsDependInfo_T* info);

namespace {

constexpr int kUint8 = 3;
constexpr int kUint32 = 7;
constexpr int kUsagePlain = 0;
constexpr int kUsageState = 1;

}  // namespace

FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    const int n = getRegisterLength(block);
    if (n < kMinRegisterLength || n > kMaxRegisterLength) return;  // refused by mdlCheckParameters
    const KasamiSizes sizes = kasamiSizes(n);
    if (!bsSetNumDWork(block, 6)) return;
    configureDWork(block, "shiftReg", kShiftReg, n, 0, kUint8, kUsageState);
    configureDWork(block, "shiftRegCopy", kShiftRegCopy, n, 0, kUint8, kUsageState);
    // The two sequences take one byte per bit, N and W entries long. They are filled at start and
    // only read while stepping, unlike the positions, which move with every sample.
    configureDWork(block, "vSeq", kVSeq, static_cast<int>(sizes.N), 0, kUint8, kUsagePlain);
    configureDWork(block, "vSeqIdx", kVSeqIdx, 1, 0, kUint32, kUsageState);
    configureDWork(block, "wSeq", kWSeq, static_cast<int>(sizes.W), 0, kUint8, kUsagePlain);
    configureDWork(block, "wSeqIdx", kWSeqIdx, 1, 0, kUint32, kUsageState);

    if (isVariableSize(block)) {
        // With a size input, mdlOutputs sets the output's dimensions itself from the signal's
        // value. Without one, the size follows the dimensions of input 0, so a rule is registered
        // instead.
        if (hasSizeInput(block)) {
            bsSetSignalSizesComputeType(block, 1);
        } else {
            bsSetSignalSizesComputeType(block, 0);
            const int reference[1] = {0};
            const DimsDependInfo_T rule{reference, 1, setOutputDims, setOutputDimsORVCGFcn};
            bsAddOutputDimsDependencyRule(block, 0, &rule);
        }
    }
    // The count must match the registrations that follow: two in every case, and a third for the
    // maximum size when there is a size input.
    if (!bsSetNumRunTimeParams(block, 2 + (hasSizeInput(block) ? 1 : 0))) {
        raiseError<dspshared::system::rtpAllocFailed>(block);
        return;
    }
    // The data types here are a contract with the readers: buildKasamiSequences and the writers
    // cast this data to uint8, and mdlOutputs casts the maximum size to uint32. Changing one side
    // alone would make them misread the data.
    bsRegDlgParamAsRunTimeParam(block, kParamPolynomial, kRtpPolynomial, "Polynomial", kUint8);
    if (bsGetErrorStatus(block) != nullptr) return;
    bsRegDlgParamAsRunTimeParam(block, kParamIniStates, kRtpIniState, "IniState", kUint8);
    if (bsGetErrorStatus(block) != nullptr) return;
    if (hasSizeInput(block)) {
        bsRegDlgParamAsRunTimeParam(block, kParamMaxOutSize, kRtpMaxOutSize, "MaxOutSize", kUint32);
        if (bsGetErrorStatus(block) != nullptr) return;
    }
    bsSupportsMultipleExecInstances(block, true);
}

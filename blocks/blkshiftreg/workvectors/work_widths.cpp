// mdlSetWorkWidths: the lengths of the dialog's initial states and mask
// against the polynomial, the work vectors "shiftReg" and "pnBits", the
// run-time parameters (with the mask of a dialog shift asked of the host),
// and the variable-size rule of the output.
#include <cstdint>

#include "callbackbridge/bs.h"
#include "codegen/orvcg_callbacks.h"
#include "foundation/block_buffer.h"
#include "foundation/callback_export.h"
#include "foundation/dwork_helpers.h"
#include "foundation/raise_error.h"
#include "messages/comm_system.h"
#include "messages/dspshared_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "params/pn_params.h"
#include "ports/output_dims.h"
#include "seqgen/initial_states.h"
#include "velshared/velshared.h"
#include "workvectors/shift_to_mask.h"

using namespace sysobj;
using namespace pnseq;
namespace fragment = dspshared::systemmessagefragment;

namespace {

constexpr int kUint8 = 3;
constexpr int kUint32 = 7;
constexpr int kUsageState = 1;
constexpr int kUsageScratch = 2;

// Accepts one value or one per register cell: with 6 cells, a count of 1 or 6 passes and 3 fails.
bool isScalarOrRegisterLength(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& field) {
    const VELSimCommon::dspParam value(block, VELSimCommon::ProductPrefix::comm, index, field);
    const int n = value.getNumberOfElements();
    return n == 1 || n == getRegisterLength(block);
}

bool checkLengthsAgainstPolynomial(SysObjAdaptorSFun* block) {
    // Only dialog values are measured here; states or a mask that arrive through a port are left
    // out.
    if (!isParam1Value2(block) &&
        !seqgen::initialStatesCountFits(block, kParamIniStates, kParamPolynomial, getRegisterLength(block))) {
        return false;
    }
    if (!isMaskFromPort(block) && !isScalarOrRegisterLength(block, kParamMaskOrShift, fragment::mapBlkMask())) {
        raiseParamError<comm::system::outMaskGenPolyMismatch>(block, kParamMaskOrShift, fragment::mapBlkMask());
        return false;
    }
    return true;
}

bool registerWorkVectors(SysObjAdaptorSFun* block) {
    const bool packed = isPackedOutput(block);
    if (!bsSetNumDWork(block, packed ? 2 : 1)) return false;
    // Marked as state because the register must survive from one step to the next for the sequence
    // to continue.
    configureDWork(block, "shiftReg", kDWorkShiftReg, getRegisterLength(block), 0, kUint8, kUsageState);
    // Scratch is enough: outputs() refills the bits of one word right before packing it, so
    // nothing is carried over.
    if (packed) configureDWork(block, "pnBits", kDWorkPnBits, getBitsPerWord(block), 0, kUint8, kUsageScratch);
    return true;
}

// Reads the polynomial back as a run-time parameter, so registerRunTimeParams has to register that
// one first.
void registerShiftMask(SysObjAdaptorSFun* block) {
    const int registerLength = getRegisterLength(block);
    const auto* polynomial = static_cast<const std::uint8_t*>(VELSimCommon::GetRTPDataPtr(block, kRtpPolynomial));
    const BlockBuffer<std::uint8_t> mask(static_cast<std::uint8_t*>(VELSimCommon::bnCalloc(block, static_cast<std::size_t>(registerLength), 1)));
    // An error or a null buffer must stop here, since callShiftToMask writes through the pointer
    // without testing it.
    if (bsGetErrorStatus(block) != nullptr || mask == nullptr) return;
    callShiftToMask(block, mask.get(), polynomial, getPolynomialLength(block), paramValue(block, kParamMaskOrShift));
    // callShiftToMask returns nothing, so the error status is the sign of failure; a mask that was
    // not filled must not be registered.
    if (bsGetErrorStatus(block) == nullptr) {
        const int dims[2] = {registerLength, 1};
        const int dialogParams[2] = {0, 4};
        bsCreateRunTimeParamFromData(block, mask.get(), 2, dims, kUint8, 0, 1, 2, dialogParams, getMaskRtpIndex(block),
                                     "Mask", kUint8, 0);
    }
}

void registerRunTimeParams(SysObjAdaptorSFun* block) {
    // The number of parameters has to be set before one can be registered at its index.
    if (!bsSetNumRunTimeParams(block, getNumRunTimeParams(block))) {
        raiseError<dspshared::system::rtpAllocFailed>(block);
        return;
    }
    // Stored as uint8 because the register step ANDs these elements with byte cells.
    bsRegDlgParamAsRunTimeParam(block, kParamPolynomial, kRtpPolynomial, "Polynomial", kUint8);
    if (bsGetErrorStatus(block) != nullptr) return;
    if (!isParam1Value2(block)) {
        bsRegDlgParamAsRunTimeParam(block, kParamIniStates, getIniStateRtpIndex(block), "IniState", kUint8);
        if (bsGetErrorStatus(block) != nullptr) return;
    }
    if (!isMaskFromPort(block)) {
        // Both branches fill the same index with uint8 data, so mdlStart reads an entered mask and
        // a computed one in the same way.
        if (isShiftParameter(block)) {
            registerShiftMask(block);
        } else {
            bsRegDlgParamAsRunTimeParam(block, kParamMaskOrShift, getMaskRtpIndex(block), "Mask", kUint8);
        }
    }
    if (bsGetErrorStatus(block) == nullptr && isSizeFromInputValue(block)) {
        // Stored as uint32 because mdlOutputs reads the limit through a std::uint32_t pointer.
        bsRegDlgParamAsRunTimeParam(block, kParamMaxOutSize, getMaxOutSizeRtpIndex(block), "MaxOutSize", kUint32);
    }
}

void setVariableSizeRule(SysObjAdaptorSFun* block) {
    if (!isVariableSizeOutput(block)) return;
    if (isMaxSizeFromDialog(block)) {
        // The size is known only when the size input is read, so mdlOutputs sets the dimensions
        // itself during the step.
        bsSetSignalSizesComputeType(block, 1);
        return;
    }
    bsSetSignalSizesComputeType(block, 0);
    // The output size depends on this one port, whose current row count setOutputDims copies.
    const int referencePort[1] = {getSizePortIndex(block)};
    const sysobj::DimsDependInfo_T rule{referencePort, 1, setOutputDims, setOutputDimsORVCGFcn};
    bsAddOutputDimsDependencyRule(block, 0, &rule);
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    // A failed length check skips both work vectors and parameters, and a failed vector request
    // skips the parameters. The variable-size rule is set in either case.
    if (checkLengthsAgainstPolynomial(block) && registerWorkVectors(block)) registerRunTimeParams(block);
    setVariableSizeRule(block);
    bsSupportsMultipleExecInstances(block, true);
}

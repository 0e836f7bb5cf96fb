// mdlSetWorkWidths: the constellation run-time parameter "modDemap" (the M
// points in the input's floating type, or in a signed fixed-point type of
// their own), the bit-set tables and the dialog variance (or its inverse) of
// a soft decision, and the output-size rule of a variable-size output. Every
// choice between the floating-point and the fixed-point forms follows one
// test, input 0 floating point, so the run time never reads a parameter in a
// type it was not created in.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "callbackbridge/bs.h"
#include "codegen/CGGenQAMDemod.h"
#include "foundation/block_buffer.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "messages/comm_system.h"
#include "messages/dspshared_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/bit_symbol_sets.h"
#include "modulation/error_status.h"
#include "modulation/value_checks.h"
#include "fixpt/qam_fixpt_types.h"
#include "fixpt/qam_llr_fixpt_types.h"
#include "params/fixpt_checks.h"
#include "params/qam_demod_params.h"
#include "runtime/qam_demod_start.h"
#include "velshared/datatypes.h"
#include "velshared/errors.h"
#include "velshared/params.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

using namespace sysobj;

namespace {

constexpr int kDoubleComplexSource = 0;
constexpr int kDoubleSource = 0;
constexpr int kInt32Type = 6;

// An int32 column run-time parameter of rows elements.
void createIndexColumnRtp(SysObjAdaptorSFun* block, const int* data, int rows, int index, const char* name) {
    const int dims[2] = {rows, 1};
    bsCreateRunTimeParamFromData(block, data, 2, dims, kInt32Type, 0, 1, 0, nullptr, index, name, kInt32Type, 0);
}

// The dialog variance: "noiseVariance" in the floating input's type, or for
// a fixed-point input its inverse, "inverseNoiseVariance", in the signed
// type the dialog's inverse-variance settings give.
void registerNoiseVarianceRtp(SysObjAdaptorSFun* block, int rtpIndex, int dialogIndex, int inputPort) {
    if (VELSimCommon::isInputFloat(block, inputPort)) {
        bsRegDlgParamAsRunTimeParam(block, dialogIndex, rtpIndex, "noiseVariance",
                                    bsGetInputPortDataType(block, inputPort));
        return;
    }
    double inverse = 0.0;
    if (!readInverseNoiseVariance(block, dialogIndex, inverse)) {
        return;
    }
    const WordFrac type = resolveInvVarianceAttributes(block, inverse, inputPort);
    const int typeId = VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, 1, type.wl, type.fl, 2);
    if (errorPending(block)) {
        return;
    }
    const int dims[2] = {1, 1};
    VELSimCommon::ConvertDTypeAndCreateRTP(block, &inverse, 2, dims, kDoubleSource, 0, rtpIndex,
                                           "inverseNoiseVariance", typeId, 0, 1, 1, &dialogIndex);
}

// "s0" and "s1": k rows of M/2 point indices whose bit (from the most
// significant) is 0 and 1; and the dialog variance. M is a power
// of two of at least 2 (mdlCheckParameters), so every row is exactly full.
void registerSoftDecisionRtps(SysObjAdaptorSFun* block, int M) {
    const int inputType = bsGetInputPortDataType(block, 0);
    const bool fromDialog = hasDialogVariance(block);
    if (fromDialog && !noiseVarianceStaysPositiveIn(block, kParamNoiseVariance, inputType)) {
        return;
    }
    const int k = getQamBitsPerSymbol(block);
    const std::int64_t entries = static_cast<std::int64_t>(k) * (M / 2);
    const BlockBuffer<int> labels(static_cast<int*>(VELSimCommon::bnCalloc(block, static_cast<std::size_t>(M), sizeof(int))));
    const BlockBuffer<int> s0(static_cast<int*>(VELSimCommon::bnCalloc(block, static_cast<std::size_t>(entries), sizeof(int))));
    const BlockBuffer<int> s1(static_cast<int*>(VELSimCommon::bnCalloc(block, static_cast<std::size_t>(entries), sizeof(int))));
    const BlockBuffer<int> counters(static_cast<int*>(VELSimCommon::bnCalloc(block, static_cast<std::size_t>(k), sizeof(int))));
    if (!labels || !s0 || !s1 || !counters) {
        if (!errorPending(block)) {
            VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed());
        }
        return;
    }
    for (int i = 0; i < M; ++i) {
        labels[static_cast<std::size_t>(i)] = i;
    }
    buildBitSymbolSet(counters.get(), s0.get(), labels.get(), M, k, 0);
    std::fill(counters.get(), counters.get() + k, 0);
    buildBitSymbolSet(counters.get(), s1.get(), labels.get(), M, k, 1);
    if (fromDialog) {
        registerNoiseVarianceRtp(block, kNoiseVarianceRtp, kParamNoiseVariance, 0);
        if (errorPending(block)) {
            return;
        }
    }
    createIndexColumnRtp(block, s0.get(), static_cast<int>(entries), kS0Rtp, "s0");
    if (errorPending(block)) {
        return;
    }
    createIndexColumnRtp(block, s1.get(), static_cast<int>(entries), kS1Rtp, "s1");
}

// "modDemap" from parameters 0 and 1 (checked to be of one length) in the
// input's floating type, or for a fixed-point input in the constellation's
// own signed type; the scratch buffer is freed on every path.
void createConstellationRtp(SysObjAdaptorSFun* block, int M) {
    namespace frag = dspshared::systemmessagefragment;
    const VELSimCommon::dspParam re(block, VELSimCommon::ProductPrefix::comm, kParamConstellationRe,
                                    frag::mapBlkSignalConstellationReal());
    const VELSimCommon::dspParam im(block, VELSimCommon::ProductPrefix::comm, kParamConstellationIm,
                                    frag::mapBlkSignalConstellationImag());
    if (errorPending(block)) {
        return;
    }
    if (re.getNumberOfElements() != M || im.getNumberOfElements() != M) {
        VELSimCommon::dspError(block, comm::system::sigConstReImLenMismatch(
                                          VELSimCommon::dspParamField(kParamConstellationIm,
                                                                      frag::mapBlkSignalConstellationImag()),
                                          re.getNumberOfElements(), im.getNumberOfElements()));
        return;
    }
    const BlockBuffer<creal_T> points(static_cast<creal_T*>(VELSimCommon::bnCalloc(block, static_cast<std::size_t>(M), sizeof(creal_T))));
    if (points == nullptr) {
        VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed());
        return;
    }
    for (int i = 0; i < M; ++i) {
        points[i].re = re.getRealValueAsDouble(i);
        points[i].im = im.getRealValueAsDouble(i);
    }
    const int dataTypeId = VELSimCommon::isInputFloat(block, 0) ? bsGetInputPortDataType(block, 0)
                                                                 : getConstellationRtpDataTypeId(block, points.get(), M, 0);
    if (errorPending(block)) return;
    const int dims[2] = {M, 1};
    VELSimCommon::ConvertDTypeAndCreateRTP(block, points.get(), 2, dims, kDoubleComplexSource, 1, kModDemapRtp, "modDemap",
                                           dataTypeId, 1, 0, 0, nullptr);
}

}  // namespace

// Current output size of a variable-size input: k or 1 elements per symbol.
void computeVarSizeOutputDims(SysObjAdaptorSFun* block, const DimsDependInfo_T*) {
    const std::int64_t factor = isBitOutput(block) ? getQamBitsPerSymbol(block) : 1;
    bsSetCurrentOutputPortDimensions(block, 0, 0,
                                     static_cast<int>(factor * bsGetCurrentInputPortDimensions(block, 0, 0)));
    if (bsGetInputPortNumDimensions(block, 0) >= 2) {
        bsSetCurrentOutputPortDimensions(block, 0, 1, bsGetCurrentInputPortDimensions(block, 0, 1));
    }
}

FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    const bool floatInput = VELSimCommon::isInputFloat(block, 0);
    if (!floatInput) {
        checkFixptParams(block);
        if (errorPending(block)) {
            return;
        }
    }
    if (!runTimeAvailable(block)) {
        return;
    }
    const int M = getNumPoints(block);
    const bool soft = isSoftDecision(block);
    const int count = soft ? 3 + (hasDialogVariance(block) ? 1 : 0) : 1;
    if (!bsSetNumRunTimeParams(block, count)) {
        VELSimCommon::dspError(block, dspshared::system::rtpAllocFailed());
        return;
    }
    if (soft) {
        registerSoftDecisionRtps(block, M);
        if (errorPending(block)) {
            return;
        }
    }
    createConstellationRtp(block, M);
    if (errorPending(block)) {
        return;
    }
    if (isOutputPortVarSize(block, 0)) {
        bsSetSignalSizesComputeType(block, 0);
        static const int inputs[1] = {0};
        const DimsDependInfo_T rule{inputs, 1, &computeVarSizeOutputDims, &outputDimsCodeFcn};
        bsAddOutputDimsDependencyRule(block, 0, &rule);
    }
    bsSupportsMultipleExecInstances(block, true);
}

// mdlSetWorkWidths: the constellation run-time parameter "modDemap" (the M
// points as complex values of the input's floating type) and the output-size
// rule of a variable-size output. Every choice between the floating-point
// and the fixed-point forms follows one test, input 0 floating point, so the
// run time never reads a parameter in a type it was not created in.
#include <cstddef>
#include <cstdint>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "messages/comm_system.h"
#include "messages/dspshared_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/error_status.h"
#include "params/fixpt_checks.h"
#include "params/qam_demod_params.h"
#include "runtime/qam_demod_start.h"
#include "velshared/errors.h"
#include "velshared/params.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

using namespace sysobj;

namespace {

constexpr int kDoubleComplexSource = 0;
constexpr int kModDemapRtp = 0;

// "modDemap" from parameters 0 and 1 (checked to be of one length) in
// dataTypeId; the scratch buffer is freed on every path.
void createConstellationRtp(SysObjAdaptorSFun* block, int M, int dataTypeId) {
    namespace frag = dspshared::systemmessagefragment;
    const VELSimCommon::dspParam re(block, VELSimCommon::ProductPrefix::comm, kParamConstellationRe,
                                    frag::mapBlkSignalConstellation());
    const VELSimCommon::dspParam im(block, VELSimCommon::ProductPrefix::comm, kParamConstellationIm,
                                    frag::mapBlkSignalConstellation());
    if (errorPending(block)) {
        return;
    }
    if (re.getNumberOfElements() != M || im.getNumberOfElements() != M) {
        VELSimCommon::dspError(block, comm::system::sigConstReImLenMismatch());
        return;
    }
    auto* points = static_cast<creal_T*>(VELSimCommon::bnCalloc(block, static_cast<std::size_t>(M), sizeof(creal_T)));
    if (points == nullptr) {
        VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed());
        return;
    }
    for (int i = 0; i < M; ++i) {
        points[i].re = re.getRealValueAsDouble(i);
        points[i].im = im.getRealValueAsDouble(i);
    }
    const int dims[2] = {M, 1};
    VELSimCommon::ConvertDTypeAndCreateRTP(block, points, 2, dims, kDoubleComplexSource, 1, kModDemapRtp, "modDemap",
                                           dataTypeId, 1, 0, 0, nullptr);
    VELSimCommon::bnFree(points);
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
    if (!floatRunTimeAvailable(block)) {
        return;
    }
    if (!bsSetNumRunTimeParams(block, 1)) {
        VELSimCommon::dspError(block, dspshared::system::rtpAllocFailed());
        return;
    }
    createConstellationRtp(block, getNumPoints(block), bsGetInputPortDataType(block, 0));
    if (errorPending(block)) {
        return;
    }
    if (isOutputPortVarSize(block, 0)) {
        bsSetSignalSizesComputeType(block, 0);
        static const int inputs[1] = {0};
        const DimsDependInfo_T rule{inputs, 1, &computeVarSizeOutputDims, nullptr};
        bsAddOutputDimsDependencyRule(block, 0, &rule);
    }
    bsSupportsMultipleExecInstances(block, true);
}

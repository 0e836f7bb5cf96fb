// mdlSetWorkWidths: run-time parameters of the hard- and soft-decision modes,
// the output-size rule of a variable-size output.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "callbackbridge/bs.h"
#include "codegen/CGPSKDemod.h"
#include "foundation/callback_export.h"
#include "foundation/param_helpers.h"
#include "foundation/port_helpers.h"
#include "messages/dspshared_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/error_status.h"
#include "modulation/mary_memory.h"
#include "modulation/host_trig.h"
#include "modulation/init_phase_rtps.h"
#include "modulation/symbol_math.h"
#include "params/psk_params.h"
#include "params/rtp_layout.h"
#include "runtime/psk_start.h"
#include "runtime/soft_work_widths.h"
#include "velshared/errors.h"
#include "velshared/params.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

using namespace sysobj;

namespace {

constexpr double kEps = 1.1920928955078125e-7;  // 2^-23
constexpr double kPiOver8 = 0.39269908169872414;
constexpr double kPiOver4 = 0.7853981633974483;
constexpr int kInt32Type = 6;

// "mapping": the first M labels of parameter 3 truncated; labels missing
// from a shorter vector (an empty one in simulation mode 1) are 0.
void createUserMappingRtp(SysObjAdaptorSFun* block, int M) {
    // The loop below writes only the labels that are present, so the zeros of missing ones come
    // from this allocation.
    const BlockBuffer<std::int32_t> labels = allocateMarySized<std::int32_t>(block, kParamM, M);
    if (labels == nullptr) {
        return;
    }
    const VELSimCommon::dspParam view(block, VELSimCommon::ProductPrefix::comm, kParamUserMapping,
                                      dspshared::systemmessagefragment::mapBlkMappingValue());
    // Bounds the read by both lengths. With M = 8 and five labels, entries 0 to 4 are written and
    // 5 to 7 stay 0; with ten labels the last two are ignored.
    const int present = std::min(M, view.getNumberOfElements());
    for (int i = 0; i < present; ++i) {
        labels[i] = truncateDialogValue(view.getRealValueAsDouble(i));
    }
    const int dims[2] = {M, 1};
    const int sizedBy[1] = {kParamM};
    // The index comes from the same role lookup that configureHardDecisionRecord uses to find the
    // table again at start.
    VELSimCommon::ConvertDTypeAndCreateRTP(block, labels.get(), 2, dims, kInt32Type, 0,
                                           pskRtpIndex(block, PskRtpRole::mapping), "mapping", kInt32Type, 0, 0, 1,
                                           sizedBy);
}

// The two frames of 8-PSK: the first at phi - pi/8 (or, at pi/8, the second
// frame's angle, the first being the sample itself), the second at
// phi - 3pi/8 - 2^-23.
void create8PskPhaseRtps(SysObjAdaptorSFun* block, int phaseType) {
    // For phi = 0 the angles are about -0.3927 and -1.1781. For phi = pi/8 the first is 0, which
    // would be a rotation by nothing, and the second is -pi/4 - 2^-23.
    const double first = getPhaseOffsetParam(block) - kPiOver8;
    const double second = first - kPiOver4 - kEps;
    createInitPhaseRtps(block, isPhaseKPiOver8(block, 1) ? second : first,
                        pskRtpIndex(block, PskRtpRole::cosInitPhase), pskRtpIndex(block, PskRtpRole::sinInitPhase),
                        phaseType);
    // Some phases need only one rotated frame. No second pair is created then, so the count from
    // getExtra8PskRtpCount and this branch have to agree.
    if (errorPending(block) || getExtra8PskRtpCount(block) == 0) {
        return;
    }
    double c = 0.0;
    double s = 0.0;
    // The second pair is registered as two scalars at its own indices, in the same data type as
    // the first.
    getSnappedCosSin(second, &c, &s);
    createScalarRtp(block, c, getCos3Pi8RtpIndex(block), "cos3Pi8Phase", phaseType);
    if (errorPending(block)) {
        return;
    }
    createScalarRtp(block, s, getSin3Pi8RtpIndex(block), "sin3Pi8Phase", phaseType);
}

void registerHardDecisionRtps(SysObjAdaptorSFun* block, int M) {
    // The count is fixed before the first parameter is created, so pskHardRtpCount must cover
    // exactly the branches taken below: the user mapping, the initial phase pair and the extra
    // 8-PSK pair.
    const int count = pskHardRtpCount(block);
    if (!bsSetNumRunTimeParams(block, count)) {
        VELSimCommon::dspError(block, dspshared::system::rtpAllocFailed());
        return;
    }
    if (isUserMapping(block)) {
        createUserMappingRtp(block, M);
        if (errorPending(block)) {
            return;
        }
    }
    // Without derotation no phase parameters are needed, because getSymbolKernelOffset then
    // selects a kernel by the phase itself.
    if (!needsInitPhase(block)) {
        return;
    }
    const int phaseType = getSinCosDataTypeId(block, 0);
    if (M == 8) {
        create8PskPhaseRtps(block, phaseType);
        return;
    }
    // Orders other than 8 use a single derotation angle, so one cosine and sine pair is enough.
    createInitPhaseRtps(block, getDerotationAngle(block, M), pskRtpIndex(block, PskRtpRole::cosInitPhase),
                        pskRtpIndex(block, PskRtpRole::sinInitPhase), phaseType);
}

}  // namespace

// Current output size of a variable-size input: k or 1 elements per sample.
void setPskOutputDims(SysObjAdaptorSFun* block, const sysobj::DimsDependInfo_T*) {
    const int M = getMParam(block);
    // The factor is 64-bit so the product is formed without int overflow before the cast. With M =
    // 8 and bit output, 100 input rows give 300 output rows.
    const std::int64_t factor = isBitOutput(block) ? bitsPerSymbol(static_cast<unsigned>(M)) : 1;
    bsSetCurrentOutputPortDimensions(block, 0, 0,
                                     static_cast<int>(factor * bsGetCurrentInputPortDimensions(block, 0, 0)));
    // A one-dimensional input has no second dimension to query, so columns are copied only for two
    // or more dimensions.
    if (bsGetInputPortNumDimensions(block, 0) >= 2) {
        bsSetCurrentOutputPortDimensions(block, 0, 1, bsGetCurrentInputPortDimensions(block, 0, 1));
    }
}

// The steps go from checks to registration, each leaving as soon as an error is pending, so later
// steps can rely on a valid M and phase. The dependency rule and the multiple-instance flag are
// reached only when the parameters were registered without error.
FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    if (!VELSimCommon::isInputFloat(block, 0)) {
        checkSinCosWordLength(block);
        if (errorPending(block)) {
            return;
        }
    }
    bsSetNumDWork(block, 0);
    const int M = getMParam(block);
    if (errorPending(block)) {
        return;
    }
    // Called only for its error check: the result is dropped here, and the functions that need the
    // phase read it again.
    getPhaseOffsetParam(block);
    if (errorPending(block)) {
        return;
    }
    if (isSoftDecisionOutput(block)) {
        registerSoftDecisionRtps(block, M);
    } else {
        registerHardDecisionRtps(block, M);
    }
    if (errorPending(block)) {
        return;
    }
    if (isOutputPortVarSize(block, 0)) {
        bsSetSignalSizesComputeType(block, 0);
        // Static storage keeps the address held in the rule valid after this function returns.
        static const int inputs[1] = {0};
        // Output 0 depends on input 0 alone. The rule pairs the run-time size function with its
        // code-generation counterpart, and both must follow the same size rule.
        const DimsDependInfo_T rule{inputs, 1, &setPskOutputDims, &setOutputDimsORVCGFcn};
        bsAddOutputDimsDependencyRule(block, 0, &rule);
    }
    bsSupportsMultipleExecInstances(block, true);
}

// mdlStart of the floating-point M-PSK demodulator: the state record with the
// kernels chosen once, in one cache object kept as the user data.
#include "modulation/error_status.h"
#include "runtime/psk_start.h"

#include <cmath>
#include <new>

#include "callbackbridge/bs.h"
#include "foundation/port_helpers.h"
#include "kernels/psk_hard_kernels.h"
#include "kernels/psk_soft_wrappers.h"
#include "messages/dspshared_system.h"
#include "modulation/dialog_accessors.h"
#include "modulation/hard_output_writers.h"
#include "modulation/host_trig.h"
#include "modulation/type_rules.h"
#include "params/psk_params.h"
#include "params/rtp_layout.h"
#include "runtime/MPSKDemodFltPtClass.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

using namespace sysobj;

namespace {

constexpr double kPi = 3.141592653589793;

// A negative index means the block has no parameter for this role; the record then gets a null
// pointer instead of a lookup at a bad index.
const void* rtpOfRole(SysObjAdaptorSFun* block, PskRtpRole role) {
    const int index = pskRtpIndex(block, role);
    return index < 0 ? nullptr : VELSimCommon::GetRTPDataPtr(block, index);
}

// Offsets of pi/8 and 3pi/8 have kernels of their own; any other phase takes the general one. The
// choice is made once at start, so a step does not test the phase.
PskKernel psk8Kernel(SysObjAdaptorSFun* block, bool single) {
    if (isPhaseKPiOver8(block, 1)) {
        return single ? &psk8KernelPiOver8Single : &psk8KernelPiOver8;
    }
    if (isPhaseKPiOver8(block, 3)) {
        return single ? &psk8Kernel3PiOver8Single : &psk8Kernel3PiOver8;
    }
    return single ? &psk8KernelGeneralSingle : &psk8KernelGeneral;
}

}  // namespace

int getSymbolKernelOffset(SysObjAdaptorSFun* block, int M) {
    const int single = VELSimCommon::isInputSingle(block, 0) ? 1 : 0;
    // Derotation brings the samples to one fixed frame, so the phase no longer selects the row and
    // only the input type does.
    if (needsInitPhase(block)) {
        return single;
    }
    const double phi = getPhaseOffsetParam(block);
    if (M == 4) {
        return phaseOctant(phi) + 1 + single;
    }
    // The tests below compare for equality, so they depend on the snapped cosine and sine being
    // exactly 1 or -1 on the axes. A phase that matches none of them keeps 6, the row of phi = pi.
    // For phi = pi/2 the sine is 1, which gives 4 for a double input and 5 for a single one.
    double c = 0.0;
    double s = 0.0;
    getSnappedCosSin(phi, &c, &s);
    int offset = 6;
    if (s == 1.0) {
        offset = 4;
    } else if (s == -1.0) {
        offset = 8;
    } else if (c == 1.0) {
        offset = 2;
    }
    return offset + single;
}

int getOutputWriterIndex(SysObjAdaptorSFun* block) {
    int container = getOutputContainerTypeId(block, 0);
    if (errorPending(block)) {
        container = 8;  // slot 0
    }
    return hardOutputWriterIndex(getOutputTypeParam(block) == 2, getMappingParam(block), container);
}

// Reads record->M, so the caller must have set it first; startFltptDemod does.
void configureHardDecisionRecord(SysObjAdaptorSFun* block, PskDemodRecord* record) {
    record->symbolIndex = 0;
    record->position = 0;
    record->mapping = static_cast<const std::int32_t*>(rtpOfRole(block, PskRtpRole::mapping));
    record->cosInitPhase = rtpOfRole(block, PskRtpRole::cosInitPhase);
    record->sinInitPhase = rtpOfRole(block, PskRtpRole::sinInitPhase);
    record->step = &runHardDecisionSteps;
    // Symbol kernels and output writers share one table; the writers start at kPskWriterRow0.
    record->outputKernel = pskHardKernelTable[static_cast<std::size_t>(kPskWriterRow0 + getOutputWriterIndex(block))];
    const int M = record->M;
    // 8-PSK decides in two rotated frames and so needs a second cosine and sine pair. Its kernel
    // comes from psk8Kernel, not from the table.
    if (M == 8) {
        record->symbolKernel = psk8Kernel(block, VELSimCommon::isInputSingle(block, 0));
        record->cos3Pi8Phase = rtpOfRole(block, PskRtpRole::cos3Pi8Phase);
        record->sin3Pi8Phase = rtpOfRole(block, PskRtpRole::sin3Pi8Phase);
        return;
    }
    // Each group of M has its own block of rows. For M = 16, phi = pi and a double input without
    // derotation, the row is 20 + 6 = 26.
    const int base = M == 2 ? 0 : (M == 4 ? 10 : 20);
    record->symbolKernel = pskHardKernelTable[static_cast<std::size_t>(base + getSymbolKernelOffset(block, M))];
}

void configureSoftDecisionRecord(SysObjAdaptorSFun* block, PskDemodRecord* record) {
    const bool approximate = !isExactLlrOutput(block);
    const bool fromDialog = isVarianceFromDialog(block);
    const bool single = bsGetOutputPortDataType(block, 0) == 1;
    record->step = &runSoftDecisionStep;
    // The three flags form a binary index: variance from the dialog adds 4, approximate LLR adds
    // 2, single output adds 1. Dialog variance with approximate LLR in double gives row 6.
    record->outputKernel = softDecisionWrapperTable[static_cast<std::size_t>(4 * fromDialog + 2 * approximate + single)];
    // Without a variance port the value is the last run-time parameter, where
    // registerSoftDecisionRtps puts it whatever the number of tables before it.
    record->noiseVariance = hasVariancePort(block)
                                ? bsGetInputPortSignal(block, 1)
                                : VELSimCommon::GetRTPDataPtr(block, bsGetNumRunTimeParams(block) - 1);
    // The fixed indices here and below must match those used by registerSoftDecisionRtps; indices
    // 1 and 2 hold different tables in the exact and approximate modes.
    record->constellation = VELSimCommon::GetRTPDataPtr(block, 0);
    if (!approximate) {
        record->s0 = static_cast<const std::int32_t*>(VELSimCommon::GetRTPDataPtr(block, 1));
        record->s1 = static_cast<const std::int32_t*>(VELSimCommon::GetRTPDataPtr(block, 2));
        return;
    }
    // Turns an angle into units of pi/M, so a full turn spans the 2M sectors of the index tables.
    // For M = 8 an angle of pi/4 becomes 2.
    record->scaleFactor = record->M / kPi;
    record->minIdx0 = static_cast<const std::int32_t*>(VELSimCommon::GetRTPDataPtr(block, 1));
    record->minIdx1 = static_cast<const std::int32_t*>(VELSimCommon::GetRTPDataPtr(block, 2));
    record->cosInitPhase = VELSimCommon::GetRTPDataPtr(block, 3);
    record->sinInitPhase = VELSimCommon::GetRTPDataPtr(block, 4);
}

void startFltptDemod(SysObjAdaptorSFun* block) {
    const int M = getMParam(block);
    if (errorPending(block) || M < 2) {
        return;  // no M to decide over (an empty one in simulation mode 1): nothing runs
    }
    int exponent = 0;
    // frexp returns a fraction in [0.5, 1), so the exponent is one more than log2 of a power of
    // two: 8 = 0.5 * 2^4 gives 4, hence 3 bits per symbol.
    std::frexp(static_cast<double>(M), &exponent);
    PskDemodRecord record;
    record.input = bsGetInputPortSignal(block, 0);
    record.output = bsGetOutputPortSignal(block, 0);
    record.width = bsGetInputPortWidth(block, 0);
    record.numBitsPerSymbol = exponent - 1;
    record.M = M;
    if (isSoftDecisionOutput(block)) {
        configureSoftDecisionRecord(block, &record);
    } else {
        configureHardDecisionRecord(block, &record);
    }
    // The cache copies the record by value, so the local one may go out of scope. It must be fully
    // configured before this point.
    auto* cache = new (std::nothrow) MPSKDemodFltPtClass(pskRunnerFor(block), block, record);
    // The user data stay null from mdlStart in this case, and mdlOutputs returns at once on null.
    if (cache == nullptr) {
        VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed());
        return;
    }
    bsSetUserData(block, cache);
}

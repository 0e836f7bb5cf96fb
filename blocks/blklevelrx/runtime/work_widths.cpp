// mdlSetWorkWidths of the M-PAM demodulator: no work vectors; the run-time
// parameters "modDemap" (scale not unit) and, for fixed-point input,
// "mMinusOne", "max2xSumVal" and "oneHalfSumVal"; the output size rule of a
// variable-size input.
#include <cstdint>

#include "callbackbridge/bs.h"
#include "codegen/CGPAMDemod.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "messages/dspshared_system.h"
#include "modulation/error_status.h"
#include "modulation/init_phase_rtps.h"
#include "modulation/symbol_math.h"
#include "params/fixpt_word_lengths.h"
#include "params/pam_params.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"

using namespace sysobj;

namespace {

// Creates three parameters at first, first + 1 and first + 2, all in the sum type. The fixed-point
// start reads them back by these positions, so the order is part of the contract.
void createFixptRtps(SysObjAdaptorSFun* block, int first) {
    const PamFixptWordLengths lengths = computePAMFixptWordLengths(block);
    if (errorPending(block)) {
        return;
    }
    const int sumType = getPAMSumDataTypeId(block, lengths);
    const double mMinusOne = static_cast<double>(getMParam(block)) - 1.0;
    createScalarRtp(block, mMinusOne, first, "mMinusOne", sumType);
    // This is 2(M - 1) - 1: M = 8 gives 13, beside an mMinusOne of 7.
    createScalarRtp(block, 2.0 * mMinusOne - 1.0, first + 1, "max2xSumVal", sumType);
    // With a negative fraction length the smallest step of the sum type is 2 or more, so 1 has no
    // exact representation and 0 is stored.
    createScalarRtp(block, lengths.sumFL >= 0 ? 1.0 : 0.0, first + 2, "oneHalfSumVal", sumType);
}

}  // namespace

// Current output size of a variable-size input: k or 1 elements per sample.
void setOutputDims(SysObjAdaptorSFun* block, const DimsDependInfo_T*) {
    // For M = 8 and bit output, 10 input samples give 30 output elements; integer output gives 10.
    const std::int64_t m = isBitOutput(block) ? bitsPerSymbol(static_cast<unsigned>(getMParam(block))) : 1;
    bsSetCurrentOutputPortDimensions(block, 0, 0, static_cast<int>(m * bsGetCurrentInputPortDimensions(block, 0, 0)));
    // A second dimension, the number of channels, is carried over unchanged; a one-dimensional
    // signal has none to copy.
    if (bsGetInputPortNumDimensions(block, 0) >= 2) {
        bsSetCurrentOutputPortDimensions(block, 0, 1, bsGetCurrentInputPortDimensions(block, 0, 1));
    }
}

FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    bsSetNumDWork(block, 0);
    const double scale = getPAMScaleFactor(block);
    if (errorPending(block)) {
        return;
    }
    const bool scaled = !isUnitScale(scale);
    const bool fixpt = !VELSimCommon::isInputFloat(block, 0);
    // Ranges from 0 for unit-scale floating-point input to 4 for scaled fixed-point input. It must
    // equal the number of parameters created below.
    const int count = (scaled ? 1 : 0) + (fixpt ? 3 : 0);
    if (!bsSetNumRunTimeParams(block, count)) {
        VELSimCommon::dspError(block, dspshared::system::rtpAllocFailed());
        return;
    }
    if (scaled) {
        createScalarRtp(block, scale, 0, "modDemap", getDenormFactorDataTypeId(block, scale));
        if (errorPending(block)) {
            return;
        }
    }
    if (fixpt) {
        // The fixed-point parameters move up by one when "modDemap" holds index 0.
        createFixptRtps(block, scaled ? 1 : 0);
        if (errorPending(block)) {
            return;
        }
    }
    if (isOutputPortVarSize(block, 0)) {
        bsSetSignalSizesComputeType(block, 0);
        // Static, so the pointer stored in the rule stays valid after this function returns.
        static const int inputs[1] = {0};
        const DimsDependInfo_T rule{inputs, 1, &setOutputDims, &setOutputDimsORVCGFcn};
        bsAddOutputDimsDependencyRule(block, 0, &rule);
    }
    bsSupportsMultipleExecInstances(block, true);
}

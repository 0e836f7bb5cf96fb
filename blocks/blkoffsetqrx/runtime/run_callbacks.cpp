// mdlStart, mdlInitializeConditions and mdlOutputs of the OQPSK
// demodulator (mdlTerminate is the shared cache-deleting one).
#include <cstring>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "kernels/create_fixpt_demod.h"
#include "kernels/create_fltpt_demod.h"
#include "modulation/error_status.h"
#include "modulation/type_rules.h"
#include "params/fixpt_params.h"
#include "params/oqpsk_demod_params.h"
#include "velshared/datatypes.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

using namespace sysobj;

namespace {

// Drives the demodulator through a simulation run. Start gathers the pointers to ports, work
// vectors and run-time parameters into one bindings record and hands it to the floating-point or
// fixed-point creator. The output callback works on the cache object found in the block's user
// data. State between steps sits in the work vectors, which mdlInitializeConditions resets. With
// one rate a call does the whole step; with more, the sample hits of the input and output ports
// decide which half runs.
constexpr int kMultitasking = 2;

OqpskDemodBindings bind(SysObjAdaptorSFun* block) {
    OqpskDemodBindings b;
    b.input = bsGetInputPortSignal(block, 0);
    b.reUMean = bsGetDWork(block, kDWorkReUMean);
    b.imUMean = bsGetDWork(block, kDWorkImUMean);
    b.lookup = bsGetDWork(block, kDWorkLookup);
    b.output = bsGetOutputPortSignal(block, 0);
    b.inputWidth = bsGetInputPortWidth(block, 0);
    // With fewer than two sample times mdlSetWorkWidths reserves just three work vectors, so these
    // three indexes may be fetched in a multirate block only.
    if (!isSingleRate(block, 0)) {
        b.inpSampCount = static_cast<bool*>(bsGetDWork(block, kDWorkInpSampCount));
        b.idxMSB = static_cast<std::int8_t*>(bsGetDWork(block, kDWorkIdxMSB));
        b.idxLSB = static_cast<std::int8_t*>(bsGetDWork(block, kDWorkIdxLSB));
    }
    b.bitOutput = isBitOutput(block);
    b.phaseCase = getPhaseCase(block);
    // mdlSetWorkWidths creates the two run-time parameters for this phase case and sets their
    // number to 0 otherwise.
    if (b.phaseCase == 4) {
        b.cosNeg = VELSimCommon::GetRTPDataPtr(block, kRtpCosNeg);
        b.sinNeg = VELSimCommon::GetRTPDataPtr(block, kRtpSinNeg);
    }
    return b;
}

// Without a run, the host still learns the accumulator and mapping-input
// types of a fixed-point input (the ids are not kept).
void registerFixptTypes(SysObjAdaptorSFun* block) {
    if (!VELSimCommon::isInputPortFixpt(block, 0)) {
        return;
    }
    WordFracLength accum;
    getAccumulatorWordFracLength(block, &accum.wl, &accum.fl);
    // A failed query leaves its error pending, and the check keeps its lengths from being
    // registered as a type.
    if (errorPending(block)) {
        return;
    }
    VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, 1, accum.wl, accum.fl, 2);
    WordFracLength mapping;
    getMappingInputWordFracLength(block, &mapping.wl, &mapping.fl);
    if (errorPending(block)) {
        return;
    }
    VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, 1, mapping.wl, mapping.fl, 2);
}

void setFlag(SysObjAdaptorSFun* block, int dwork, bool value) {
    *static_cast<bool*>(bsGetDWork(block, dwork)) = value;
}

}  // namespace

FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) {
    const int simMode = bsGetSimMode(block);
    // Modes 0 and 1 go on to create a demodulator; in other modes nothing is bound, and
    // fixed-point types are registered at most.
    if (simMode != 0 && simMode != 1) {
        registerFixptTypes(block);
        return;
    }
    const int outType = getOutputContainerTypeId(block, 0);
    if (errorPending(block)) {
        return;
    }
    const OqpskDemodBindings bindings = bind(block);
    if (errorPending(block)) {
        return;
    }
    if (isFloatingPointPath(block)) {
        createFltptDemod(block, VELSimCommon::isInputDouble(block, 0), outType, bindings);
    } else {
        createOQPSKDemodFixpt(block, outType, bindings);
    }
}

FOUNDATION_CALLBACK void mdlInitializeConditions(SysObjAdaptorSFun* block) {
    const int inputType = bsGetInputPortDataType(block, 0);
    const int bytes = inputType == 0 ? 8 : inputType == 1 ? 4 : bsGetDataTypeSize(block, inputType);
    // Relies on the three held-sample indexes being consecutive, from kDWorkReUMean to
    // kDWorkLookup. Each vector holds one element of the input type, so a double input clears 8
    // bytes in each and a single input 4.
    for (int i = kDWorkReUMean; i <= kDWorkLookup; ++i) {
        std::memset(bsGetDWork(block, i), 0, static_cast<std::size_t>(bytes));
    }
    if (bsGetNumSampleTimes(block) <= 1) {
        return;
    }
    *static_cast<std::int8_t*>(bsGetDWork(block, kDWorkIdxMSB)) = 0;
    *static_cast<std::int8_t*>(bsGetDWork(block, kDWorkIdxLSB)) = 0;
    if (bsGetSolverMode(block) == kMultitasking) {
        setFlag(block, kDWorkInpSampCount, false);
        setFlag(block, kDWorkFirstInpHitFlag, false);
    } else {
        // The first-hit flag is left alone here because its work vector is reserved in
        // multitasking mode only.
        setFlag(block, kDWorkInpSampCount, true);
    }
}

FOUNDATION_CALLBACK void mdlOutputs(SysObjAdaptorSFun* block, int taskId) {
    auto* cache = static_cast<MultiRateDSPSFcnCache*>(bsGetUserData(block));
    if (cache == nullptr) {
        return;
    }
    if (bsGetNumSampleTimes(block) < 2) {  // one rate (or not yet resolved)
        cache->outputs();
        return;
    }
    const bool inputHit = bsIsSampleHit(block, bsGetInputPortSampleTimeIndex(block, 0), taskId);
    // In multitasking mode neither step runs before the first input hit. The call that sees this
    // hit just sets both flags and returns, so the steps begin with a later call.
    if (bsGetSolverMode(block) == kMultitasking && !*static_cast<bool*>(bsGetDWork(block, kDWorkFirstInpHitFlag))) {
        if (inputHit) {
            setFlag(block, kDWorkInpSampCount, true);
            setFlag(block, kDWorkFirstInpHitFlag, true);
        }
        return;
    }
    // When both ports hit in the same call, the input half comes first and the output half follows
    // it.
    if (inputHit) {
        cache->inputRateStep();
    }
    if (bsIsSampleHit(block, bsGetOutputPortSampleTimeIndex(block, 0), taskId)) {
        cache->outputRateStep();
    }
}

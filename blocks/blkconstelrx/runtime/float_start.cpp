/*
 * Fills the run-time record for floating-point input and runs its steps. The start fetches
 * pointers and sizes, picks the step and kernel for soft or hard decisions, and sets the runner
 * last, so an early return leaves it null. Each step then enters through the runner, which calls
 * stepFcn and turns a refused port variance into a block error.
 */
#include "callbackbridge/bs.h"
#include "messages/comm_system.h"
#include "modulation/error_status.h"
#include "modulation/noise_var_runner.h"
#include "modulation/type_rules.h"
#include "params/qam_demod_params.h"
#include "runtime/float_hard_decision.h"
#include "runtime/float_soft_decision.h"
#include "runtime/qam_demod_start.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

using namespace sysobj;

bool runTimeAvailable(SysObjAdaptorSFun* block) {
    // Only the exact ratio needs floating-point input; the approximate ratio and the hard decision
    // pass for any input type.
    if (!VELSimCommon::isInputFloat(block, 0) && isExactLlr(block)) {
        refuseDecisionTypeForFixptInput(block, 0);
        return false;
    }
    return true;
}

void startFloatDemod(SysObjAdaptorSFun* block) {
    auto* r = static_cast<GQAMDemodUserData*>(VELSimCommon::bnCalloc(block, 1, sizeof(GQAMDemodUserData)));
    bsSetUserData(block, r);
    if (errorPending(block) || bsGetUserData(block) == nullptr) {
        return;
    }
    r->outputSignal = bsGetOutputPortSignal(block, 0);
    r->inputSignal = bsGetInputPortSignal(block, 0);
    r->numSymbols = bsGetInputPortWidth(block, 0);
    r->numPoints = getNumPoints(block);
    r->bitsPerSymbol = getQamBitsPerSymbol(block);
    r->constellationData = VELSimCommon::GetRTPDataPtr(block, 0);
    if (isSoftDecision(block)) {
        r->stepFcn = &stepSoftDecision;
        // Uses the same weights as llrWrapper: dialog variance, approximate and double output give
        // 18 + 4 + 2 = 24.
        r->kernelFcn = gqamKernelTable[kGqamLlrEntry0 + 4 * (hasDialogVariance(block) ? 1 : 0) +
                                       2 * (isApproxLlr(block) ? 1 : 0) +
                                       (VELSimCommon::isOutputSingle(block, 0) ? 1 : 0)];
        // For a port this is the address of the signal, so every step sees the current variance.
        r->noiseVarianceData =
            hasVariancePort(block) ? bsGetInputPortSignal(block, 1) : VELSimCommon::GetRTPDataPtr(block, kNoiseVarianceRtp);
        r->s0Table = static_cast<const std::int32_t*>(VELSimCommon::GetRTPDataPtr(block, kS0Rtp));
        r->s1Table = static_cast<const std::int32_t*>(VELSimCommon::GetRTPDataPtr(block, kS1Rtp));
    } else {
        const int container = getOutputContainerTypeId(block, 0);
        // Tested before the container id is used, since it becomes an index into the kernel table.
        if (errorPending(block)) {
            return;
        }
        r->stepFcn = &stepHardDecision;
        r->nearestPointFcn = VELSimCommon::isInputDouble(block, 0) ? &nearestPointDouble : &nearestPointSingle;
        r->kernelFcn = gqamKernelTable[static_cast<std::size_t>(gqamWriterEntry(isBitOutput(block), container))];
        r->symbolIndex = 0;
        r->nearestIndex = 0;
    }
    r->runnerFcn = bsGetInputPortDimensionsMode(block, 0) == VARIABLE_DIMS_MODE ? &runStepWithCurrentWidth
                                                                                 : &runStepCatchingNoiseVarError;
}

void runStepCatchingNoiseVarError(SysObjAdaptorSFun* block, GQAMDemodUserData* r) {
    try {
        r->stepFcn(r);
    } catch (const commInvalidVarFromPortRuntimeError&) {
        refusePortNoiseVariance(block);
    }
}

void runStepWithCurrentWidth(SysObjAdaptorSFun* block, GQAMDemodUserData* r) {
    // The width is read again before each step, because a variable-size input can change it after
    // start.
    r->numSymbols = bsGetCurrentInputPortWidth(block, 0);
    runStepCatchingNoiseVarError(block, r);
}

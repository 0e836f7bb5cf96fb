// mdlInitializeSizes and mdlCheckParameters: two non-tunable parameters,
// the delays (non-negative integers) and the initial conditions (a finite
// scalar or vector shaped like the delays); one input and one output with
// every attribute left to propagation.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/checker_presets.h"
#include "foundation/raise_error.h"
#include "params/multiperm_params.h"
#include "velshared/checkers.h"
#include "velshared/errors.h"
#include "velshared/params.h"

using namespace sysobj;
using VELSimCommon::ProductPrefix;
namespace fragment = dspshared::systemmessagefragment;

namespace multiperm {

// Callers poll this after building a dspParam, whose constructor returns no status.
bool errorPending(SysObjAdaptorSFun* block) { return bsGetErrorStatus(block) != nullptr; }

}  // namespace multiperm

using namespace multiperm;

FOUNDATION_CALLBACK void mdlCheckParameters(SysObjAdaptorSFun* block) {
    VELSimCommon::dspParamCheckerID delays = initNonNegativeRealVectorChecker(ProductPrefix::comm);
    delays.setValueRule(1);
    if (!delays.check(block, kParamDelays, fragment::mapBlkIntrlvDelay(), VELSimCommon::PARAM_ERROR_REPORT, 0)) {
        return;
    }
    // Checked silently so that the one message raised on failure is the interleaver's own, the
    // same as for a shape mismatch below.
    VELSimCommon::dspParamCheckerID initial(ProductPrefix::comm);
    initial.setValueClass(6);
    initial.setValueRule(2);
    initial.setDimsRule(2);
    if (!initial.check(block, kParamInitialConditions, fragment::mapBlkInitialConditions(),
                       VELSimCommon::PARAM_ERROR_SILENT, 0)) {
        raiseParamError<comm::system::initCondNotSclVecOrDimWrong>(block, kParamInitialConditions,
                                                                  fragment::mapBlkInitialConditions());
        return;
    }
    // The checks so far look at each parameter alone; comparing shapes needs both values read.
    const VELSimCommon::dspParam d(block, ProductPrefix::comm, kParamDelays, fragment::mapBlkIntrlvDelay());
    if (errorPending(block)) {
        return;
    }
    const VELSimCommon::dspParam ic(block, ProductPrefix::comm, kParamInitialConditions,
                                    fragment::mapBlkInitialConditions());
    if (errorPending(block)) {
        return;
    }
    // Rows and columns are compared, not just counts: delays of 1 by 3 with initial conditions of
    // 3 by 1 are refused. A scalar fits any shape, and empty values are left to mdlSetWorkWidths,
    // which refuses zero branches.
    if (!d.isEmpty() && !ic.isEmpty() && ic.getNumberOfElements() > 1 &&
        (ic.getNumberOfRows() != d.getNumberOfRows() || ic.getNumberOfColumns() != d.getNumberOfColumns())) {
        raiseParamError<comm::system::initCondNotSclVecOrDimWrong>(block, kParamInitialConditions,
                                                                  fragment::mapBlkInitialConditions());
    }
}

FOUNDATION_CALLBACK void mdlInitializeSizes(SysObjAdaptorSFun* block) {
    bsSetNumSFcnParams(block, kNumParams);
    // With the wrong number of parameters, the check below must not go on to read them.
    if (bsGetSFcnParamsCount(block) != bsGetNumSFcnParams(block)) {
        return;
    }
    mdlCheckParameters(block);
    // Ports are not configured for a block whose parameters were refused.
    if (errorPending(block)) {
        return;
    }
    for (int i = 0; i < kNumParams; ++i) {
        bsSetSFcnParamTunable(block, i, 0);
    }
    if (!bsSetNumInputPorts(block, 1) || !bsSetInputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return;
    }
    bsSetInputPortFrameData(block, 0, -1);
    bsSetInputPortDataType(block, 0, -1);
    bsSetInputPortComplexSignal(block, 0, -1);
    // Input and output must not share a buffer: the step writes y before it stores u, so sharing
    // would put the delayed sample back into the line.
    bsSetInputPortOverWritable(block, 0, false);
    bsSetInputPortOptimOpts(block, 0, 1);
    // mdlOutputs steps through the input from a single base pointer, which needs the samples
    // adjacent in memory.
    bsSetInputPortRequiredContiguous(block, 0, 1);
    // The step reads the current input, and a zero-delay branch outputs it at once.
    bsSetInputPortDirectFeedThrough(block, 0, 1);
    if (!bsSetNumOutputPorts(block, 1) || !bsSetOutputPortDimensionInfo(block, 0, getDefaultDimensionInfo())) {
        return;
    }
    bsSetOutputPortFrameData(block, 0, -1);
    bsSetOutputPortDataType(block, 0, -1);
    bsSetOutputPortComplexSignal(block, 0, -1);
    bsSetOutputPortOptimOpts(block, 0, 1);
    // The count stays open here because storage depends on the delays and the propagated type;
    // mdlSetWorkWidths later sets four vectors.
    if (!bsSetNumDWork(block, -1)) {
        return;
    }
    bsSetSimStateCompliance(block, 1);
    VELSimCommon::dspEnableORV33PlusCodeGen(block);
    bsSetNumSampleTimes(block, 1);
    bsSetOptions(block, kBlockOptions);
    bsSetORVCG(block, true);
}

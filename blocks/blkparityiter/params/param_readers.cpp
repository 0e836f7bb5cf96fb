/*
 * Turns the dialog's values into the integers and flags that the callbacks share, with readParam
 * as the common way in.
 */
#include "callbackbridge/bs.h"
#include "foundation/param_helpers.h"
#include "libyx/yx.h"
#include "params/decoder_params.h"

int32_t readParam(SysObjAdaptorSFun* block, int index) { return readIntDialogParam(block, index); }

// Popup and decision values are compared with one code, so any other value selects the
// alternative: a decision type of 2 means soft. The remaining flags are true for any nonzero
// value.
DecoderSettings readDecoderSettings(SysObjAdaptorSFun* block) {
    DecoderSettings s;
    s.maxIterations = readParam(block, kParamMaxIterations);
    s.N = readParam(block, kParamBlockLength);
    s.M = readParam(block, kParamParityChecks);
    s.E = readParam(block, kParamEdges);
    s.G = readParam(block, kParamDegreeGroups);
    s.hardDecisions = readParam(block, kParamDecisionType) == kHardDecisions;
    s.earlyStop = readParam(block, kParamEarlyStop) != 0;
    s.parityOutput = readParam(block, kParamParityOutput) != 0;
    s.doubleOutput = readParam(block, kParamOutputType) == kDoubleOutput;
    s.firstKOnly = readParam(block, kParamOutputLength) == kFirstKValues;
    s.iterationOutput = readParam(block, kParamIterationOutput) != 0;
    return s;
}

int parityRows(SysObjAdaptorSFun* block) {
    const yxArray_tag* m = sysobj::bsGetSFcnParam(block, kParamParityChecks);
    // Tested before reading, so that an empty field gives 1 row and not whatever number the reader
    // makes of it.
    if (m == nullptr || yxIsEmpty(m)) return 1;
    const int32_t M = readParam(block, kParamParityChecks);
    return M < 0 ? 0 : M;  // a negative count is refused by the parameter checks
}

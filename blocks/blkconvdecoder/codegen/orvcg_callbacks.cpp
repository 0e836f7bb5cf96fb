// The decoder's code-generation callbacks: the whole decoder, and the
// output-size computation of a variable-size coded input.
#include "callbackbridge/bs.h"
#include "codegen/CGViterbiDec.h"
#include "params/decoder_params.h"
#include "velshared/predicates.h"

// Reads the settings from the block, works out the ones that depend on several of them, and runs a
// generator that lives only for this call.
FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context)
{
    const int32_t k = readParam(block, kParamUncodedBits);
    const int32_t n = readParam(block, kParamCodedBits);
    const int32_t numStates = readParam(block, kParamNumStates);
    const int32_t depth = readParam(block, kParamTracebackDepth);
    const auto decision = static_cast<uint8_t>(readParam(block, kParamDecisionType));
    const auto mode = static_cast<uint8_t>(readParam(block, kParamOperationMode));
    const auto hasReset = static_cast<uint8_t>(readParam(block, kParamResetPort));
    const auto punctured = static_cast<uint8_t>(readParam(block, kParamPuncturing));
    const auto hasErasure = static_cast<uint8_t>(readParam(block, kParamErasurePort));
    const int32_t wordLength = readParam(block, kParamStateMetricWordLength);
    const bool delayedReset = isDelayedResetActive(block);
    // Stays -1 for a decision type that is neither hard nor soft, where no bit count is read. A
    // hard decision is treated as a one-bit soft value, so both share the same integer limits.
    int32_t softBits = -1;
    if (decision == kHardDecision) {
        softBits = 1;
    } else if (decision == kSoftDecision) {
        softBits = readParam(block, kParamSoftBits);
    }
    // An input of a built-in integer type does not select the fixed-point path by itself;
    // prefersFixptDecoder() can still choose it.
    const bool fixedPoint = (VELSimCommon::isInputPortFixpt(block, 0) && !VELSimCommon::isInputInteger(block, 0)) ||
                            prefersFixptDecoder(block);
    // Work vector 0 supplies the branch metric type and 1 the state metric type; the constructor
    // takes them in that order.
    const int branchTypeId = sysobj::bsGetDWorkDataType(block, 0);
    const int stateTypeId = sysobj::bsGetDWorkDataType(block, 1);
    const bool varSize = sysobj::bsGetInputPortDimensionsMode(block, 0) == 1;

    CGViterbiDec generator(block, context, k, n, numStates, depth, decision, mode, hasReset != 0, punctured != 0,
                           hasErasure != 0, wordLength, softBits, fixedPoint, varSize, branchTypeId, stateTypeId,
                           delayedReset);
    generator.constructCode();
}

// Builds the same generator, but only to emit the output-size computation, so just the settings
// that this and the constructor need are read.
FOUNDATION_CALLBACK void setOutputDimsORVCGFcn(SysObjAdaptorSFun* block, void* context)
{
    const int32_t k = readParam(block, kParamUncodedBits);
    const int32_t n = readParam(block, kParamCodedBits);
    const int32_t numStates = readParam(block, kParamNumStates);
    const int32_t depth = readParam(block, kParamTracebackDepth);
    const auto decision = static_cast<uint8_t>(readParam(block, kParamDecisionType));
    const auto mode = static_cast<uint8_t>(readParam(block, kParamOperationMode));
    const auto punctured = static_cast<uint8_t>(readParam(block, kParamPuncturing));
    const int branchTypeId = sysobj::bsGetDWorkDataType(block, 0);
    const int stateTypeId = sysobj::bsGetDWorkDataType(block, 1);

    // The size code does not look at the reset, erasure, word length, soft bit or fixed-point
    // arguments, so they are constants here. The variable-size flag must be true, or
    // generateOutputDimsFcn() returns without emitting anything.
    CGViterbiDec generator(block, context, k, n, numStates, depth, decision, mode, false, punctured != 0, false, 16,
                           1, false, true, branchTypeId, stateTypeId, false);
    generator.constructOutputDimsCode();
}

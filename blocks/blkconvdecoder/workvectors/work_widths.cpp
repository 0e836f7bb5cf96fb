// mdlSetWorkWidths: work vectors, run-time parameters and the variable-size
// rules of the decoded output.
#include <cstdint>
#include <limits>

#include "callbackbridge/bs.h"
#include "codegen/CGViterbiDec.h"
#include "foundation/data_type_helpers.h"
#include "foundation/dwork_helpers.h"
#include "foundation/raise_error.h"
#include "params/decoder_params.h"
#include "params/trellis_limits.h"
#include "ports/port_callbacks.h"
#include "ports/puncture_pattern.h"
#include "workvectors/work_vector_layout.h"

using namespace sysobj;

namespace {

// Sizes and types the decoder's storage before it runs. The callback reads the trellis, depth,
// mode and input width, refuses settings the later arithmetic or frame length cannot take, and
// then declares work vectors, run-time parameters and, for variable-size output, the dimension
// rule. Refusals come before the metric types are chosen, and those types before the vectors that
// use them. Sizes are worked out in 64 bits and narrowed to int once they are known to fit.
constexpr std::int64_t kMaxWidth = std::numeric_limits<std::int32_t>::max();

struct MetricTypes {
    int branch = 6;  // int32
    int state = 6;
};

// Unquantized input gives both metrics the input's own type. Integer input keeps the int32
// defaults, even when the block prefers the fixed-point decoder, because only the input type is
// tested here.
MetricTypes chooseMetricTypes(SysObjAdaptorSFun* block, int decision, int inputType, int n) {
    MetricTypes types;
    if (decision == kUnquantized) {
        types.branch = inputType;
        types.state = inputType;
    } else if (isInputFixptNotInteger(block, 0)) {
        const int b = decision == kSoftDecision ? readParam(block, kParamSoftBits) : 1;
        // A sum of n values of at most 2^b - 1 fits in b + n - 1 bits, since n never exceeds 2^(n
        // - 1). With b = 3 and n = 2 the largest sum is 14, and 4 bits hold 15.
        types.branch = VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, false, b + n - 1, 0, 2);
        types.state = VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(
            block, false, readParam(block, kParamStateMetricWordLength), 0, 2);
    }
    return types;
}

// Used for the vectors that carry decoding state from step to step, so that a change of signal
// size does not reset them.
void keepOnSizeChange(SysObjAdaptorSFun* block, int index) {
    bsSetDWorkRequireResetForSignalSize(block, index, BS_VARIABLE_SIZE_STATE_KEEP);
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetWorkWidths(SysObjAdaptorSFun* block) {
    if (bsGetSampleTime(block, 0) == 0.0) {
        raiseError<dspshared::system::sampleTimeNotDiscrete>(block);
        return;
    }
    const std::int64_t numStates = readParam(block, kParamNumStates);
    const std::int64_t n = readParam(block, kParamCodedBits);
    const std::int64_t depth = readParam(block, kParamTracebackDepth);
    const int mode = readParam(block, kParamOperationMode);
    const int decision = readParam(block, kParamDecisionType);
    const std::int64_t width = bsGetInputPortWidth(block, 0);
    const int inputType = bsGetInputPortDataType(block, 0);
    const bool punctured = isPuncturingOn(block);
    // The bound of 30 on n keeps 1 << n, the length of bMetric, inside an int. The ring product is
    // formed in 64 bits, so an oversized one is caught here instead of wrapping.
    if (n < 1 || n > 30 || numStates < 1 || depth < 1 || width < 0 || (depth + 1) * numStates > kMaxWidth) {
        raiseError<comm::system::frameSizeTooLarge>(block);
        return;
    }

    std::int64_t symbols = 0;
    if (punctured) {
        PunctureCounts counts;
        if (!readKeptPunctureCounts(block, counts)) {
            return;
        }
        // Undoes the puncturing in length: with 3 bits kept of every 4, an input of 6 gives a
        // frame of 8. The result can be wider than the input, so it needs its own limit check.
        const std::int64_t frameLength = (width / counts.kept) * counts.period;
        if (frameLength > kMaxWidth) {
            raiseError<comm::system::frameSizeTooLarge>(block);
            return;
        }
        bsSetNumDWork(block, kNumDWorkPunctured);
        const int erasure = erasurePortIndex(block);
        // Without an erasure port the selection vector takes type 8, the id under which the
        // boolean puncture vector is registered below.
        const int selectionType = erasure >= 0 ? bsGetInputPortDataType(block, erasure) : 8;
        configureDWork(block, "expEraPuncVect", kDWorkExpEraPuncVect, static_cast<int>(frameLength), 0, selectionType,
                       kUsageState);
        keepOnSizeChange(block, kDWorkExpEraPuncVect);
        configureDWork(block, "preDecodVect", kDWorkPreDecodVect, static_cast<int>(frameLength), 0, inputType,
                       kUsageScratch);
        symbols = frameLength / n;
    } else {
        bsSetNumDWork(block, kNumDWorkUnpunctured);
        symbols = width / n;
    }

    // Outside continuous mode a traceback may not reach past the frame. A depth of 34 with 30
    // symbols is refused, and so is an empty frame, because depth is at least 1. The one-symbol
    // frame gets its own message, naming the mode as well as the depth.
    if (mode != kContinuous && depth > symbols) {
        if (symbols == 1) {
            raiseErrorWithValues<comm::system::opModeNotContinuous>(
                block, paramValuesText(block, {kParamOperationMode, kParamTracebackDepth}) + ", 1 symbol per frame",
                VELSimCommon::dspParamField(kParamOperationMode, "Operation mode"),
                VELSimCommon::dspParamField(kParamTracebackDepth,
                                            dspshared::systemmessagefragment::mapBlkTracebackDepth()));
        } else {
            raiseParamError<comm::system::tracebackNotLENumSymb>(
                block, kParamTracebackDepth, dspshared::systemmessagefragment::mapBlkTracebackDepth(),
                std::int64_t{symbols}, std::int64_t{depth});
        }
        return;
    }

    const bool fixedPoint = isInputFixptNotInteger(block, 0) || prefersFixptDecoder(block);
    // Runs before chooseMetricTypes, which builds the state type from the state metric word
    // length.
    if (decision != kUnquantized && fixedPoint && !checkFixptStateMetrics(block)) {
        return;
    }
    if (decision == kSoftDecision && !fixedPoint && !checkSoftBitsAgainstIntegerCeiling(block)) {
        return;
    }
    const MetricTypes types = chooseMetricTypes(block, decision, inputType, static_cast<int>(n));
    // Choosing a fixed-point type can leave an error on the block; stopping here keeps such an id
    // out of the vectors below.
    if (bsGetErrorStatus(block) != nullptr) {
        return;
    }
    const int states = static_cast<int>(numStates);
    // One column of S entries for each of D + 1 steps: depth 34 with 64 states gives 35 * 64 =
    // 2240. The check at the top guarantees that the cast loses nothing.
    const int ring = static_cast<int>((depth + 1) * numStates);
    configureDWork(block, "bMetric", kDWorkBranchMetric, 1 << n, 0, types.branch, kUsageScratch);
    configureDWork(block, "stateMetric", kDWorkStateMetric, states, 0, types.state, kUsageState);
    keepOnSizeChange(block, kDWorkStateMetric);
    configureDWork(block, "tempMetric", kDWorkTempMetric, states, 0, types.state, kUsageScratch);
    // Must share the state metric's type: mdlInitializeConditions writes the ceiling into both
    // through the same Metric pointer type.
    configureDWork(block, "maxVal", kDWorkMaxVal, 1, 0, types.state, kUsageState);
    keepOnSizeChange(block, kDWorkMaxVal);
    // Type 7 is uint32, the element size with which mdlInitializeConditions clears both traceback
    // rings.
    configureDWork(block, "tbState", kDWorkTbState, ring, 0, 7, kUsageState);
    keepOnSizeChange(block, kDWorkTbState);
    configureDWork(block, "tbInput", kDWorkTbInput, ring, 0, 7, kUsageState);
    keepOnSizeChange(block, kDWorkTbInput);
    configureDWork(block, "tbPtr", kDWorkTbPtr, 1, 0, 6, kUsageState);
    keepOnSizeChange(block, kDWorkTbPtr);

    // PuncVec has the last index, 2, so an unpunctured block simply declares two parameters and
    // the other indices stay the same.
    if (!bsSetNumRunTimeParams(block, punctured ? 3 : 2)) {
        raiseError<dspshared::system::rtpAllocFailed>(block);
        return;
    }
    if (punctured) {
        bsRegDlgParamAsRunTimeParam(block, kParamPunctureVector, kRtpPuncVec, "PuncVec", 8);
        if (bsGetErrorStatus(block) != nullptr) {
            return;
        }
    }
    bsRegDlgParamAsRunTimeParam(block, kParamTrellisNextStates, kRtpStateVec, "StateVec", 7);
    if (bsGetErrorStatus(block) != nullptr) {
        return;
    }
    bsRegDlgParamAsRunTimeParam(block, kParamTrellisOutputs, kRtpOutputVec, "OutputVec", 7);

    if (bsGetOutputPortDimensionsMode(block, 0) == VARIABLE_DIMS_MODE) {
        bsSetSignalSizesComputeType(block, 0);
        // Static because the rule holds a pointer to this array, which then stays valid after the
        // callback returns.
        static const int dependsOn[1] = {0};
        const DimsDependInfo_T rule{dependsOn, 1, setOutputDims, setOutputDimsORVCGFcn};
        bsAddOutputDimsDependencyRule(block, 0, &rule);
        if (isTruncatedMode(block) || isTerminatedMode(block)) {
            bsAddVariableSizeSignalsRuntimeChecker(block, 1);
        }
    }
    bsSupportsMultipleExecInstances(block, true);
}

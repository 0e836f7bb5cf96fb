// CGMLSEEQ::generateOutputFcn: the equalizer's output step, and the
// per-symbol emitters it calls.
#include <algorithm>

#include "acs_codegen/AcsFcnCall.h"
#include "codegen/CGMLSEEQ.h"
#include "codegen/cg_path.h"
#include "params/mlse_params.h"
#include "traceback/TraceBackCall.h"
#include "workvectors/work_vector_layout.h"

// Emits the step that turns one frame of received samples into constellation points. Plain C++
// conditions are settled while generating, whereas beginIf and beginCFor put tests and loops into
// the generated code. The emitted order is reset, expected outputs, preamble copy, then for each
// data symbol branch metrics, add-compare-select and traceback. Each stage relies on work vectors
// filled by the one before, and minState and constIdx carry the chosen state and the decided
// symbol between the emitters. Frame mode ends with a backward walk for the symbols that the
// traceback delay left undecided.
void CGMLSEEQ::generateOutputFcn()
{
    const char* p = kMlsePath;
    const int32_t L = channelMemory;
    const int32_t sps = samplesPerSymbol;
    const int32_t D = tracebackDepth;
    const int32_t preLen = preambleLength;
    const int32_t numSym = dataSymbolCount;
    IdxRef i = localIdxVar(sint32T(), "i", int32Const(0), p, __LINE__);
    IdxRef tmpIdx = localIdxVar(uint32T(), "tmpIdx", uint32Const(0), p, __LINE__);
    IdxRef inIdx = localIdxVar(sint32T(), "inIdx", int32Const(0), p, __LINE__);
    IdxRef outIdx = localIdxVar(sint32T(), "outIdx", int32Const(0), p, __LINE__);
    IdxRef constIdx = localIdxVar(sint32T(), "constIdx", int32Const(0), p, __LINE__);
    IdxRef minState = localIdxVar(uint32T(), "minState", uint32Const(0), p, __LINE__);
    NumRef y = getOutputNumRef(0);

    // Frame mode restarts at every frame; continuous mode on a nonzero reset
    // input (NaN included) only.
    if (hasResetPort) {
        // The channel port, when present, occupies input 1 and moves the reset to input 2.
        beginIf(getInputNumRef(channelFromPort ? 2 : 1)[0] != 0, p, __LINE__);
        emitMetricReset();
        endIf(p, __LINE__);
    } else if (!continuousMode) {
        emitMetricReset();
    }

    if (channelFromPort) {
        NumRef taps = getInputNumRef(1);
        NumRef chanReal = getDWorkNumRef(kDWorkChTapReal);
        NumRef chanImag = getDWorkNumRef(kDWorkChTapImag);
        // There are sps taps for each of the L + 1 symbols that overlap in the channel: L = 3 and
        // sps = 4 give 16.
        beginCFor(i = 0, i < int32Const((L + 1) * sps), ++i, p, __LINE__);
        if (channelIsComplex) {
            append(chanReal[i] = taps[i].re(), p, __LINE__);
            append(chanImag[i] = taps[i].im(), p, __LINE__);
        } else {
            append(chanReal[i] = taps[i], p, __LINE__);
            // A real channel still gets zero imaginary taps, because emitExpectedOutputs
            // multiplies by complex taps in both cases.
            append(chanImag[i] = numConst(0.0, elementType), p, __LINE__);
        }
        endCFor(p, __LINE__);
        // The taps can change from one step to the next, so the expected outputs are rebuilt here,
        // before the branch metrics read them.
        emitExpectedOutputs();
    }

    if (usePreamble) {
        IdxRef preamble = getParamIdxRef(getRunTimeParamIndex(block, kRtpPreamble));
        beginCFor(i = 0, i < int32Const(preLen), ++i, p, __LINE__);
        // Preamble symbols are known in advance, so their points are written directly and the
        // search skips their samples.
        append(tmpIdx = preamble[i], p, __LINE__);
        append(y[i] = point(tmpIdx), p, __LINE__);
        endCFor(p, __LINE__);
    }

    beginCFor(i = 0, i < int32Const(numSym), ++i, p, __LINE__);
    {
        // Skips the preamble's samples: with preLen = 2 and sps = 4, symbol i = 3 starts at input
        // element 20.
        append(inIdx = (i + int32Const(preLen)) * int32Const(sps), p, __LINE__);
        if (continuousMode) {
            append(outIdx = i + int32Const(preLen), p, __LINE__);
        } else {
            // The traceback at symbol i decides symbol i - D. With D = 5 and preLen = 2, the first
            // decision comes at i = 5 and lands in y[2]. For smaller i the index is not used, as
            // the write below is guarded by i >= D.
            append(outIdx = (i - int32Const(D)) + int32Const(preLen), p, __LINE__);
        }
        emitBranchMetrics(inIdx);
        emitAddCompareSelect(minState);
        // At the last data symbol the postamble fixes the end state, so it replaces the
        // best-metric state. This must come before the traceback, which starts from minState.
        beginIf(int32Const(postambleLength > 0 ? 1 : 0) && i == int32Const(numSym - 1), p, __LINE__);
        emitPostambleState(minState);
        endIf(p, __LINE__);
        emitTraceback(minState, constIdx);
        beginIf(int32Const(continuousMode ? 1 : 0) || i >= int32Const(D), p, __LINE__);
        append(y[outIdx] = point(constIdx), p, __LINE__);
        endIf(p, __LINE__);
    }
    endCFor(p, __LINE__);

    if (continuousMode) {
        return;
    }
    // The decisions on the frame's last D symbols, walking back from the
    // stage written last and the start state of the last step.
    IdxRef tbState = getDWorkIdxRef(kDWorkTbState);
    IdxRef tbInput = getDWorkIdxRef(kDWorkTbInput);
    IdxRef tbPtr = getDWorkIdxRef(kDWorkTbPtr);
    IdxRef tbWorkLastTb = localIdxVar(sint32T(), "tbWorkLastTb");
    IdxRef minStateLastTb = localIdxVar(uint32T(), "minStateLastTb", minState, p, __LINE__);
    // tbPtr is one past the stage written last, so that stage is tbPtr - 1, or D when the pointer
    // has wrapped to 0.
    beginIf(tbPtr[0] != 0, p, __LINE__);
    append(tbWorkLastTb = tbPtr[0] - int32Const(1), p, __LINE__);
    beginElse(p, __LINE__);
    append(tbWorkLastTb = int32Const(D), p, __LINE__);
    endIf(p, __LINE__);
    beginCFor(i = 0, i < int32Const(D), ++i, p, __LINE__);
    {
        // Stages lie one after another with one entry per state: with 4 states, state 3 in stage 2
        // is entry 11.
        const ExprH entry = cast(minStateLastTb, sint32T()) + tbWorkLastTb * numStatesInt();
        append(constIdx = cast(tbInput[entry], sint32T()), p, __LINE__);
        // Filled from the end backwards. With numSym = 10, preLen = 2 and D = 3 this writes y[11],
        // y[10] and y[9], while the loop above stopped at y[8].
        append(y[int32Const(int64_t{numSym} + preLen - 1) - i] = point(constIdx), p, __LINE__);
        // Must follow the read of tbInput, since entry is computed from the old state and the next
        // pass needs the predecessor.
        append(minStateLastTb = tbState[entry], p, __LINE__);
        beginIf(tbWorkLastTb > int32Const(0), p, __LINE__);
        append(tbWorkLastTb = tbWorkLastTb - int32Const(1), p, __LINE__);
        beginElse(p, __LINE__);
        append(tbWorkLastTb = int32Const(D), p, __LINE__);
        endIf(p, __LINE__);
    }
    endCFor(p, __LINE__);
}

// For each pair of state and input symbol, sums the squared distance between the symbol's sps
// received samples and the expected ones. A smaller metric means a better match.
void CGMLSEEQ::emitBranchMetrics(const IdxRef& symbolStart)
{
    const char* p = kMlsePath;
    const int32_t M = constellationSize;
    const int32_t sps = samplesPerSymbol;
    NumRef cplxDiff = localNumVar(complexT(elementType), "cplxDiff");
    IdxRef i = localIdxVar(uint32T(), "i", uint32Const(0), p, __LINE__);
    IdxRef j = localIdxVar(sint32T(), "j", int32Const(0), p, __LINE__);
    IdxRef inIdx = localIdxVar(sint32T(), "inIdx", int32Const(0), p, __LINE__);
    IdxRef outIdx = localIdxVar(uint32T(), "outIdx", uint32Const(0), p, __LINE__);
    NumRef u = getInputNumRef(0);
    NumRef bMetric = getDWorkNumRef(kDWorkBranchMetric);
    NumRef expOutput = getDWorkNumRef(kDWorkExpOutput);
    beginCFor(i = 0, i < getDWorkIdxRef(kDWorkNumStates)[0] * uint32Const(M), ++i, p, __LINE__);
    {
        append(bMetric[i] = numConst(0.0, elementType), p, __LINE__);
        beginCFor(j = 0, j < int32Const(sps), ++j, p, __LINE__);
        append(inIdx = int32Const(sps - 1) - j, p, __LINE__);
        // The expected outputs are stored sample by sample, each sample holding N x M entries:
        // with N = 4, M = 2 and i = 3, sample 1 is entry 11. The same inIdx selects the received
        // sample, so both sides stay aligned.
        append(outIdx = i + cast(inIdx * numStatesInt() * int32Const(M), uint32T()), p, __LINE__);
        append(cplxDiff = u[symbolStart + inIdx] - expOutput[outIdx], p, __LINE__);
        append(bMetric[i] += cplxDiff.re() * cplxDiff.re() + cplxDiff.im() * cplxDiff.im(), p, __LINE__);
        endCFor(p, __LINE__);
    }
    endCFor(p, __LINE__);
}

// Emits a call to a shared outlined function that works on the work vectors through their
// addresses; only the sizes and maxVal go by value. Its return value becomes the state from which
// the traceback starts.
void CGMLSEEQ::emitAddCompareSelect(const IdxRef& minState)
{
    acsFcnCall acs(*this, false, elementType, elementType);
    const ExprH call = acs.callOutlineIdxVal(
        numStatesInt(), addressOf(getDWorkNumRef(kDWorkTempMetric)), int32Const(constellationSize),
        addressOf(getDWorkNumRef(kDWorkBranchMetric)), addressOf(getDWorkNumRef(kDWorkStateMetric)),
        addressOf(getDWorkIdxRef(kDWorkTbState)), addressOf(getDWorkIdxRef(kDWorkTbInput)),
        addressOf(getDWorkIdxRef(kDWorkTbPtr)), addressOf(getDWorkIdxRef(kDWorkNxtStates)),
        addressOf(getDWorkIdxRef(kDWorkOutput)), getDWorkNumRef(kDWorkMaxVal)[0]);
    append(minState = cast(call, uint32T()), kMlsePath, __LINE__);
}

// Builds the state number from the postamble's last symbols, the latest one as the most
// significant base-M digit. With M = 4, L = 2 and N = 16, a postamble of 1, 3 starts at weight 4
// and gives 3 * 4 + 1 * 1 = 13. A postamble longer than L contributes only its last L symbols.
void CGMLSEEQ::emitPostambleState(const IdxRef& minState)
{
    const char* p = kMlsePath;
    IdxRef j = localIdxVar(sint32T(), "j", int32Const(0), p, __LINE__);
    IdxRef finState = localIdxVar(uint32T(), "finState", uint32Const(0), p, __LINE__);
    IdxRef offset = localIdxVar(uint32T(), "offset", uint32Const(topDigitWeight()), p, __LINE__);
    const int32_t known = std::min(postambleLength, channelMemory);
    // No loop without known digits: the "Postamble" parameter may not exist.
    if (known > 0) {
        IdxRef postamble = getParamIdxRef(getRunTimeParamIndex(block, kRtpPostamble));
        beginCFor(j = 0, j < int32Const(known), ++j, p, __LINE__);
        append(finState += postamble[int32Const(postambleLength - 1) - j] * offset, p, __LINE__);
        append(offset = offset / uint32Const(constellationSize), p, __LINE__);
        endCFor(p, __LINE__);
    }
    append(minState = finState, p, __LINE__);
}

// The decision arrives in constIdx as a constellation index, which the caller turns into an output
// point.
void CGMLSEEQ::emitTraceback(const IdxRef& minState, const IdxRef& constIdx)
{
    appendTraceBackDecodeCall(*this, constIdx, getDWorkIdxRef(kDWorkTbPtr), minState, tracebackDepth,
                              getDWorkIdxRef(kDWorkTbInput), getDWorkIdxRef(kDWorkTbState),
                              getDWorkIdxRef(kDWorkNumStates)[0], kMlsePath, __LINE__);
}

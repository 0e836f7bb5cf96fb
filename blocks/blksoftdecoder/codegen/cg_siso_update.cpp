// The soft-input soft-output update of one frame: the last beta column, the
// backward recursion, then the output loop that recomputes each section's
// branch metrics, writes the ratios of the k input and n output bits and
// advances the forward metrics.
#include "codegen/ORVCGAPPDEC.h"
#include "codegen/cg_path.h"
#include "workvectors/work_vector_layout.h"

namespace {

// Appends a backward pass that stores one beta column per trellis step, then a forward pass that
// joins those columns with alpha to form the outputs. Column t of beta, at t * numStates,
// describes the states at the end of section t. Branch metrics have room for one section and are
// recomputed in both passes, while alpha alternates between two columns chosen by the flag. Tables
// and branch metrics share the index input * numStates + state.
constexpr const char* kPath = kAppDecPath;

}  // namespace

// Handles to the arrays and loop counters that the emitters share. The counters are single
// variables of the generated code, so a loop must not enclose an emitter that uses the same one:
// emitBranchMetrics takes idx, iU and iSt and can be placed only inside a loop on iB.
// emitNormalize declares its own idx and may be used more freely.
struct ORVCGAPPDEC::SisoOperands {
    NumRef uIn, cIn, beta, branchMetric, outputs, nextStates;
    IdxRef inBlkSize, iSt, iB, iU, idx, inUIdx, inCIdx, zero;
};

void ORVCGAPPDEC::emitSisoUpdate()
{
    const bool maxStar = algorithm == 2;
    NumRef beta = toStaticSingletonMatrix(getDWorkNumRef(kDWorkBeta), 1);
    IdxRef inBlkSize = localIdxVar(sint32T(), "inBlkSize");
    if (isVarSize) {
        // The step count follows the current input length: 12 values with k = 2 make 6 steps.
        append(inBlkSize = getInputDimSizeIdxRef(0, 0) / int32Const(numUncodedBits), kPath, __LINE__);
    } else {
        append(inBlkSize = int32Const(symbolsPerFrame), kPath, __LINE__);
    }
    IdxRef iSt = localIdxVar(sint32T(), "iSt");
    append("Update beta", kPath, __LINE__);
    const IdxVal last = (inBlkSize - int32Const(1)) * int32Const(numStates);
    // An empty frame would put last at -numStates, before the start of beta. The backward and
    // output loops need no such guard, as their conditions fail at once for 0 steps.
    beginIf(inBlkSize != int32Const(0), kPath, __LINE__);
    // A terminated trellis ends in state 0, so the other states are unreachable. Otherwise the end
    // state is unknown and all states start equal. With 5 steps and 4 states, this fills beta[16]
    // to beta[19].
    if (terminationMethod == 2) {
        append(beta[last] = numConst(0.0, R), kPath, __LINE__);
        beginCFor(iSt = 1, iSt < int32Const(numStates), ++iSt, kPath, __LINE__);
        append(beta[last + iSt] = unreachableStart(), kPath, __LINE__);
        endCFor(kPath, __LINE__);
    } else {
        beginCFor(iSt = 0, iSt < int32Const(numStates), ++iSt, kPath, __LINE__);
        append(beta[last + iSt] = numConst(0.0, R), kPath, __LINE__);
        endCFor(kPath, __LINE__);
    }
    endIf(kPath, __LINE__);
    IdxRef iB = localIdxVar(sint32T(), "iB");
    IdxRef iU = localIdxVar(sint32T(), "iU");
    IdxRef idx = localIdxVar(sint32T(), "idx");
    IdxRef inUIdx = localIdxVar(sint32T(), "inUIdx");
    IdxRef inCIdx = localIdxVar(sint32T(), "inCIdx");
    IdxRef zero = localIdxVar(sint32T(), "zero", 0, kPath, __LINE__);
    // The initialisers are positional and must follow the member order of SisoOperands. For max*
    // the inputs are the scaled work vectors, which generateOutputFcn has to fill beforehand.
    const SisoOperands o{
        toStaticSingletonMatrix(maxStar ? getDWorkNumRef(kDWorkMaxStarUInput) : getInputNumRef(0), 1),
        toStaticSingletonMatrix(maxStar ? getDWorkNumRef(kDWorkMaxStarCInput) : getInputNumRef(1), 1),
        beta,
        toStaticSingletonMatrix(getDWorkNumRef(kDWorkBranchMetric), 1),
        toStaticSingletonMatrix(getParamNumRef(kRtpOutputVec), 1),
        toStaticSingletonMatrix(getParamNumRef(kRtpStateVec), 1),
        inBlkSize, iSt, iB, iU, idx, inUIdx, inCIdx, zero};
    // The output loop reads a beta column at its very first step, so the backward pass must have
    // completed all columns.
    emitBackwardRecursion(o);
    emitOutputLoop(o);
}

// Branch metrics of the section at inUIdx / inCIdx: for each branch the sum
// of the L(u) of its input bits that are 1 and the L(c) of its output bits
// that are 1, the least significant bit pairing with the group's last value.
void ORVCGAPPDEC::emitBranchMetrics(const SisoOperands& o)
{
    const int64_t numInputs = int64_t{1} << numUncodedBits;
    const IdxVal k = int32Const(numUncodedBits);
    const IdxVal n = int32Const(numCodedBits);
    const NumVal oneBit = numConst(1, uint32T());
    // The sums below are built with +=, so values of the previous section have to be cleared.
    beginCFor(o.idx = 0, o.idx < int32Const(numInputs * numStates), ++o.idx, kPath, __LINE__);
    append(o.branchMetric[o.idx] = numConst(0.0, R), kPath, __LINE__);
    endCFor(kPath, __LINE__);
    beginCFor(o.iU = 0, o.iU < int32Const(numInputs), ++o.iU, kPath, __LINE__);
    IdxRef bOffset = localIdxVar(sint32T(), "bOffset", o.iU * int32Const(numStates), kPath, __LINE__);
    beginCFor(o.iSt = 0, o.iSt < int32Const(numStates), ++o.iSt, kPath, __LINE__);
    NumRef temp = localNumVar(uint32T(), "temp");
    // Works on a copy, since the bits are shifted out and iU is still the loop counter.
    append(temp = o.iU, kPath, __LINE__);
    beginCFor(o.idx = 0, o.idx < k, ++o.idx, kPath, __LINE__);
    beginIf(temp & oneBit, kPath, __LINE__);
    // With k = 2 and iU = 1, the set bit is met at idx = 0 and adds uIn[inUIdx + 1]; with iU = 2
    // it is met at idx = 1 and adds uIn[inUIdx].
    append(o.branchMetric[bOffset + o.iSt] += o.uIn[o.inUIdx + ((k - o.idx) - int32Const(1))], kPath, __LINE__);
    endIf(kPath, __LINE__);
    append(temp = shiftRightLogic(temp, oneBit, uint32T()), kPath, __LINE__);
    endCFor(kPath, __LINE__);
    // The same variable now takes the branch's output word, whose low n bits select coded values.
    // For n = 2 and a word of 2, just cIn[inCIdx] is added.
    append(temp = o.outputs[bOffset + o.iSt], kPath, __LINE__);
    beginCFor(o.idx = 0, o.idx < n, ++o.idx, kPath, __LINE__);
    beginIf(temp & oneBit, kPath, __LINE__);
    append(o.branchMetric[bOffset + o.iSt] += o.cIn[o.inCIdx + ((n - o.idx) - int32Const(1))], kPath, __LINE__);
    endIf(kPath, __LINE__);
    append(temp = shiftRightLogic(temp, oneBit, uint32T()), kPath, __LINE__);
    endCFor(kPath, __LINE__);
    endCFor(kPath, __LINE__);
    endCFor(kPath, __LINE__);
}

void ORVCGAPPDEC::emitBackwardRecursion(const SisoOperands& o)
{
    const int64_t numInputs = int64_t{1} << numUncodedBits;
    const IdxVal S = int32Const(numStates);
    // The last column is already set, so the recursion begins one step before it. A frame of one
    // step skips the loop.
    beginCFor(o.iB = o.inBlkSize - int32Const(2), o.iB >= int32Const(0), --o.iB, kPath, __LINE__);
    append("Update branch metrics for one block", kPath, __LINE__);
    // Column iB is reached through the section after it. With 5 steps, k = 1 and n = 2, the first
    // pass has iB = 3 and reads from uIn[4] and cIn[8].
    append(o.inUIdx = (o.iB + int32Const(1)) * int32Const(numUncodedBits), kPath, __LINE__);
    append(o.inCIdx = (o.iB + int32Const(1)) * int32Const(numCodedBits), kPath, __LINE__);
    emitBranchMetrics(o);
    emitNormalize(o.branchMetric, numInputs * numStates, o.zero);
    IdxRef cBetaIdx = localIdxVar(sint32T(), "cBetaIdx", o.iB * S, kPath, __LINE__);
    IdxRef nBetaIdx = localIdxVar(sint32T(), "nBetaIdx", (o.iB + int32Const(1)) * S, kPath, __LINE__);
    // The last column was not normalised when it was set, so the first pass does it; other columns
    // are normalised at the end of their own pass.
    beginIf(o.iB == o.inBlkSize - int32Const(2), kPath, __LINE__);
    emitNormalize(o.beta, numStates, nBetaIdx);
    endIf(kPath, __LINE__);
    // All accumulators of the column must be ready beforehand, because the input loop is the outer
    // one and returns to each state once per input.
    beginCFor(o.iSt = 0, o.iSt < S, ++o.iSt, kPath, __LINE__);
    append(o.beta[cBetaIdx + o.iSt] = accumulatorStart(), kPath, __LINE__);
    endCFor(kPath, __LINE__);
    beginCFor(o.iU = 0, o.iU < int32Const(numInputs), ++o.iU, kPath, __LINE__);
    IdxRef bOffset = localIdxVar(sint32T(), "bOffset", o.iU * S, kPath, __LINE__);
    beginCFor(o.iSt = 0, o.iSt < S, ++o.iSt, kPath, __LINE__);
    NumRef temp = localNumVar(uint32T(), "temp");
    append(temp = o.nextStates[bOffset + o.iSt], kPath, __LINE__);
    NumRef thisMetric = localNumVar(R, "thisMetric");
    // A branch leaves iSt and ends in state temp, so the later column is read at temp and the
    // result gathers at iSt. emitAlphaUpdate does the reverse.
    append(thisMetric = o.beta[nBetaIdx + IdxVal(temp)] + o.branchMetric[bOffset + o.iSt], kPath, __LINE__);
    emitCombine(o.beta[cBetaIdx + o.iSt], thisMetric, o.beta[cBetaIdx + o.iSt]);
    endCFor(kPath, __LINE__);
    endCFor(kPath, __LINE__);
    // The logarithm waits until all branches are summed and must precede the normalisation, since
    // subtracting a maximum keeps ratios only for logarithmic metrics.
    if (algorithm == 1) {
        beginCFor(o.iSt = 0, o.iSt < S, ++o.iSt, kPath, __LINE__);
        emitLogWithFloor(o.beta[cBetaIdx + o.iSt], o.beta[cBetaIdx + o.iSt]);
        endCFor(kPath, __LINE__);
    }
    emitNormalize(o.beta, numStates, cBetaIdx);
    endCFor(kPath, __LINE__);
}

void ORVCGAPPDEC::emitOutputLoop(const SisoOperands& o)
{
    const int64_t numInputs = int64_t{1} << numUncodedBits;
    const IdxVal S = int32Const(numStates);
    NumRef flag = toStaticSingletonMatrix(getDWorkNumRef(kDWorkCurrAlphaFlag), 1);
    NumRef alpha = toStaticSingletonMatrix(getDWorkNumRef(kDWorkAlpha), 1);
    append("Output processing loop", kPath, __LINE__);
    IdxRef cAlphaIdx = localIdxVar(sint32T(), "cAlphaIdx");
    IdxRef nBetaIdx = localIdxVar(sint32T(), "nBetaIdx");
    beginCFor(o.iB = 0, o.iB < o.inBlkSize, ++o.iB, kPath, __LINE__);
    // The current alpha column is derived from the flag at every step: offset 0 for flag 1,
    // otherwise numStates.
    beginIf(flag[0] == 1, kPath, __LINE__);
    append(cAlphaIdx = 0, kPath, __LINE__);
    beginElse(kPath, __LINE__);
    append(cAlphaIdx = S, kPath, __LINE__);
    endIf(kPath, __LINE__);
    // Column iB holds the metrics at the end of this section, which is where its branches arrive.
    append(nBetaIdx = o.iB * S, kPath, __LINE__);
    append(o.inUIdx = o.iB * int32Const(numUncodedBits), kPath, __LINE__);
    append(o.inCIdx = o.iB * int32Const(numCodedBits), kPath, __LINE__);
    // Normalises the start column set by generateOutputFcn; later columns leave emitAlphaUpdate
    // already normalised.
    beginIf(o.iB == int32Const(0), kPath, __LINE__);
    emitNormalize(alpha, numStates, cAlphaIdx);
    endIf(kPath, __LINE__);
    append("Compute branch metrics for alpha calculations", kPath, __LINE__);
    emitBranchMetrics(o);
    // Lowering all branches by the same amount cancels in temp1 - temp0, apart from values caught
    // by a limit or floor.
    emitNormalize(o.branchMetric, numInputs * numStates, o.zero);
    append("Evaluate uO", kPath, __LINE__);
    NumRef temp0 = localNumVar(R, "temp0");
    NumRef temp1 = localNumVar(R, "temp1");
    // Both sets of ratios need alpha at the start of the section, so they come before the update
    // that moves cAlphaIdx to the next column.
    emitBitRatios(o, true, cAlphaIdx, nBetaIdx, temp0, temp1);
    append("Evaluate cO", kPath, __LINE__);
    emitBitRatios(o, false, cAlphaIdx, nBetaIdx, temp0, temp1);
    append("Update alpha for next iteration", kPath, __LINE__);
    // After the last section no step is left to use a new alpha. The flag then stays where it is,
    // and the next call of the output function sets it to 1 again.
    beginIf(o.iB < o.inBlkSize - int32Const(1), kPath, __LINE__);
    emitAlphaUpdate(o, cAlphaIdx);
    endIf(kPath, __LINE__);
    endCFor(kPath, __LINE__);
}

// The ratios of "Evaluate uO" (uncoded) or "Evaluate cO": for each bit, the combined
// metric of the branches whose bit is 1, less the bit's own input, minus
// that of the branches whose bit is 0.
void ORVCGAPPDEC::emitBitRatios(const SisoOperands& o, bool uncoded, const IdxRef& cAlphaIdx, const IdxRef& nBetaIdx,
                                const NumRef& temp0, const NumRef& temp1)
{
    const int64_t numInputs = int64_t{1} << numUncodedBits;
    const IdxVal S = int32Const(numStates);
    const IdxVal bits = int32Const(uncoded ? numUncodedBits : numCodedBits);
    // The same offset addresses the input and the output, so a ratio lands at the position of the
    // value it belongs to.
    const IdxRef& inIdx = uncoded ? o.inUIdx : o.inCIdx;
    const NumRef& in = uncoded ? o.uIn : o.cIn;
    NumRef out = toStaticSingletonMatrix(getOutputNumRef(uncoded ? 0 : 1), 1);
    NumRef alpha = toStaticSingletonMatrix(getDWorkNumRef(kDWorkAlpha), 1);
    beginCFor(o.idx = 0, o.idx < bits, ++o.idx, kPath, __LINE__);
    // The accumulators start afresh for each bit, as every bit splits the same set of branches
    // differently.
    append(temp0 = accumulatorStart(), kPath, __LINE__);
    append(temp1 = accumulatorStart(), kPath, __LINE__);
    beginCFor(o.iU = 0, o.iU < int32Const(numInputs), ++o.iU, kPath, __LINE__);
    IdxRef bOffset = localIdxVar(sint32T(), "bOffset", o.iU * S, kPath, __LINE__);
    beginCFor(o.iSt = 0, o.iSt < S, ++o.iSt, kPath, __LINE__);
    if (uncoded) {
        NumRef nSt = localNumVar(uint32T(), "nSt");
        append(nSt = o.nextStates[bOffset + o.iSt], kPath, __LINE__);
        NumRef tmpVal = localNumVar(R, "tmpVal");
        // Start-state metric, end-state metric and branch metric together weigh the whole path
        // through this branch.
        append(tmpVal = (alpha[cAlphaIdx + o.iSt] + o.beta[nBetaIdx + IdxVal(nSt)]) + o.branchMetric[bOffset + o.iSt],
               kPath, __LINE__);
        beginIf(shiftRightLogic(o.iU, o.idx, uint32T()) & 1, kPath, __LINE__);
        // The bit's own input was added by emitBranchMetrics only where the bit is 1, so it is
        // removed here and not for temp0. With k = 2, iU = 2 and idx = 1, the bit is 1 and
        // in[inIdx] is subtracted.
        emitCombine(temp1, tmpVal - in[inIdx + ((bits - o.idx) - int32Const(1))], temp1);
        beginElse(kPath, __LINE__);
        emitCombine(temp0, tmpVal, temp0);
        endIf(kPath, __LINE__);
    } else {
        NumRef tOut = localNumVar(uint32T(), "tOut");
        append(tOut = o.outputs[bOffset + o.iSt], kPath, __LINE__);
        NumRef nSt = localNumVar(uint32T(), "nSt");
        append(nSt = o.nextStates[bOffset + o.iSt], kPath, __LINE__);
        NumRef tmpVal = localNumVar(R, "tmpVal");
        append(tmpVal = (alpha[cAlphaIdx + o.iSt] + o.beta[nBetaIdx + IdxVal(nSt)]) + o.branchMetric[bOffset + o.iSt],
               kPath, __LINE__);
        // The coded bit comes from the branch's output word instead of the input number: for n =
        // 2, a word of 1 and idx = 0, the branch joins temp1 without in[inIdx + 1].
        beginIf(shiftRightLogic(tOut, o.idx, uint32T()) & numConst(1, uint32T()), kPath, __LINE__);
        emitCombine(temp1, tmpVal - in[inIdx + ((bits - o.idx) - int32Const(1))], temp1);
        beginElse(kPath, __LINE__);
        emitCombine(temp0, tmpVal, temp0);
        endIf(kPath, __LINE__);
    }
    endCFor(kPath, __LINE__);
    endCFor(kPath, __LINE__);
    if (algorithm == 1) {
        emitLogWithFloor(temp1, temp1);
        emitLogWithFloor(temp0, temp0);
    }
    // A positive ratio favours a 1. For max and max*, a bit that is 1 on no branch leaves temp1 at
    // its start, which gives a ratio near -1e30 here.
    append(out[inIdx + ((bits - o.idx) - int32Const(1))] = temp1 - temp0, kPath, __LINE__);
    endCFor(kPath, __LINE__);
}

// The flag toggles, the other alpha column becomes current and takes the
// combined metrics of the branches into each state.
void ORVCGAPPDEC::emitAlphaUpdate(const SisoOperands& o, const IdxRef& cAlphaIdx)
{
    const int64_t numInputs = int64_t{1} << numUncodedBits;
    const IdxVal S = int32Const(numStates);
    NumRef flag = toStaticSingletonMatrix(getDWorkNumRef(kDWorkCurrAlphaFlag), 1);
    NumRef alpha = toStaticSingletonMatrix(getDWorkNumRef(kDWorkAlpha), 1);
    // The toggle comes first because the offsets below follow the new flag: from 1 it goes to 0,
    // so the new column is at numStates and the previous one at 0.
    beginIf(flag[0] == 1, kPath, __LINE__);
    append(flag[0] = 0, kPath, __LINE__);
    beginElse(kPath, __LINE__);
    append(flag[0] = 1, kPath, __LINE__);
    endIf(kPath, __LINE__);
    IdxRef pAlphaIdx = localIdxVar(sint32T(), "pAlphaIdx");
    beginIf(flag[0] == 1, kPath, __LINE__);
    append(cAlphaIdx = 0, kPath, __LINE__);
    append(pAlphaIdx = S, kPath, __LINE__);
    beginElse(kPath, __LINE__);
    append(cAlphaIdx = S, kPath, __LINE__);
    append(pAlphaIdx = 0, kPath, __LINE__);
    endIf(kPath, __LINE__);
    // The column still holds metrics from two steps earlier or from an earlier frame, so it is
    // reset before branches are combined into it.
    beginCFor(o.iSt = 0, o.iSt < S, ++o.iSt, kPath, __LINE__);
    append(alpha[cAlphaIdx + o.iSt] = accumulatorStart(), kPath, __LINE__);
    endCFor(kPath, __LINE__);
    beginCFor(o.iU = 0, o.iU < int32Const(numInputs), ++o.iU, kPath, __LINE__);
    IdxRef bOffset = localIdxVar(sint32T(), "bOffset", o.iU * S, kPath, __LINE__);
    beginCFor(o.iSt = 0, o.iSt < S, ++o.iSt, kPath, __LINE__);
    NumRef nSt = localNumVar(uint32T(), "nSt");
    append(nSt = o.nextStates[bOffset + o.iSt], kPath, __LINE__);
    NumRef thisMetric = localNumVar(R, "thisMetric");
    append(thisMetric = alpha[pAlphaIdx + o.iSt] + o.branchMetric[bOffset + o.iSt], kPath, __LINE__);
    // Branches are gathered at the state they enter. Reading one column while writing the other is
    // necessary, as a state's old metric may still be needed after its new one has begun to form.
    emitCombine(alpha[cAlphaIdx + IdxVal(nSt)], thisMetric, alpha[cAlphaIdx + IdxVal(nSt)]);
    endCFor(kPath, __LINE__);
    endCFor(kPath, __LINE__);
    if (algorithm == 1) {
        beginCFor(o.iSt = 0, o.iSt < S, ++o.iSt, kPath, __LINE__);
        emitLogWithFloor(alpha[cAlphaIdx + o.iSt], alpha[cAlphaIdx + o.iSt]);
        endCFor(kPath, __LINE__);
    }
    // Normalising at every step keeps the metrics from growing with the length of the frame.
    emitNormalize(alpha, numStates, cAlphaIdx);
}

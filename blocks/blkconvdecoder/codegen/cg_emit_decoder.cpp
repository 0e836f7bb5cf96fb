// CGViterbiDec: the emitted initialization and output functions.
#include "acs_codegen/AcsFcnCall.h"
#include "codegen/CGViterbiDec.h"
#include "foundation/param_helpers.h"
#include "workvectors/work_vector_layout.h"

#include <optional>

namespace {

// Passed with __LINE__ to the emit calls, so that each emitted statement carries the place in the
// generator it came from.
constexpr const char* kPath = "toolbox/comm/src/sfun/sblkconvdecoder";
constexpr uint8_t kContinuousMode = 1;
// Only the continuous and terminated modes are told apart by name; any other value takes the
// frame-by-frame path without the forced zero end state.
constexpr uint8_t kTerminatedMode = 3;
constexpr uint8_t kUnquantizedDecisions = 1;
constexpr int kErasurePort = 1;

}  // namespace

// Emits the reset of the decoder state at the current point of the generated code.
// generateOutputFcn places it at the start of a frame, or inside a reset test, so it must rely on
// nothing but the work vectors and its own locals.
void CGViterbiDec::generateInitCode()
{
    const char* p = kPath;
    NumRef stateMetric = getDWorkNumRef(kDWorkStateMetric);
    NumRef maxVal = getDWorkNumRef(kDWorkMaxVal);
    IdxRef tbState = getDWorkIdxRef(kDWorkTbState);
    IdxRef tbInput = getDWorkIdxRef(kDWorkTbInput);
    IdxRef tbPtr = getDWorkIdxRef(kDWorkTbPtr);
    const CG::Type* metricBase = CG::TypeTools::scalarBase(stateMetricType);

    append("Set state metric for all zeros state equal to zero and all other state metrics equal to max values", p,
           __LINE__);
    IdxRef i = localIdxVar(sint32T(), "i");
    IdxRef idx = localIdxVar(sint32T(), "idx");
    append(maxVal[0] = numConst(maxMetricValue, metricBase), p, __LINE__);
    // State 0 starts at zero cost and the others at the maximum, so the first steps favour paths
    // that leave the zero state.
    append(stateMetric[0] = 0, p, __LINE__);
    if (numStates > 1) {
        beginCFor(i = 1, i < int32Const(numStates), ++i, p, __LINE__);
        append(stateMetric[i] = numConst(maxMetricValue, metricBase), p, __LINE__);
        endCFor(p, __LINE__);
    }

    append("Set traceback memory to zero", p, __LINE__);
    // The traceback memory is a ring of tracebackDepth + 1 columns with one entry per state: depth
    // 34 with 64 states gives 35 * 64 = 2240 entries. The product is formed in 64 bits so that it
    // cannot wrap.
    const int64_t ringLength = (static_cast<int64_t>(tracebackDepth) + 1) * numStates;
    beginCFor(i = 0, i < int32Const(ringLength), ++i, p, __LINE__);
    append(tbInput[i] = 0, p, __LINE__);
    append(tbState[i] = 0, p, __LINE__);
    endCFor(p, __LINE__);
    append(tbPtr[0] = 0, p, __LINE__);

    // With an erasure port the vector depends on the input and is rebuilt for every frame in the
    // output function, so there is nothing to fill in here.
    if (isPunctured && !hasErasurePort) {
        NumRef expEraPuncVect = getDWorkNumRef(kDWorkExpEraPuncVect);
        NumRef puncVec = getParamNumRef(kRtpPuncVec);
        append("Fill in the expanded puncture pattern that will be used as", p, __LINE__);
        append(" the erasure vector while decoding.", p, __LINE__);
        append(idx = 0, p, __LINE__);
        // Repeats the pattern over the depunctured length: 6 pattern entries fill 12 positions
        // twice. A nonzero entry means the position was sent, the opposite sense of the vector
        // built from an erasure port.
        beginCFor(i = 0, i < int32Const(depuncLength), ++i, p, __LINE__);
        append(expEraPuncVect[i] = cast(puncVec[idx], boolT()), p, __LINE__);
        append(++idx, p, __LINE__);
        beginIf(idx >= int32Const(puncLength), p, __LINE__);
        append(idx = 0, p, __LINE__);
        endIf(p, __LINE__);
        endCFor(p, __LINE__);
    }
}

// Emits the decoding of one frame. The plain C++ conditions are settled while generating and leave
// only the chosen code behind, whereas beginIf and beginCFor put tests and loops into the
// generated code. Keep the two apart when adding a case.
void CGViterbiDec::generateOutputFcn()
{
    const char* p = kPath;
    const int32_t n = numCodedBits;
    const int32_t k = numUncodedBits;
    const int32_t D = tracebackDepth;
    const bool continuous = opMode == kContinuousMode;

    NumRef input0 = getInputNumRef(0);
    NumRef output = getOutputNumRef(0);
    NumRef bMetric = getDWorkNumRef(kDWorkBranchMetric);
    IdxRef tbState = getDWorkIdxRef(kDWorkTbState);
    IdxRef tbInput = getDWorkIdxRef(kDWorkTbInput);
    IdxRef tbPtr = getDWorkIdxRef(kDWorkTbPtr);

    // 1. locals of the whole function
    IdxRef i = localIdxVar(sint32T(), "i");
    IdxRef ib = localIdxVar(sint32T(), "ib");
    IdxRef j = localIdxVar(sint32T(), "j");
    IdxRef kPos = localIdxVar(sint32T(), "k");
    IdxRef indx1 = localIdxVar(sint32T(), "indx1");
    IdxRef temp = localIdxVar(sint32T(), "temp");
    // These two carry the start of the final traceback out of the step loop, so they are declared
    // at function level.
    IdxRef minstateLastTB = localIdxVar(uint32T(), "minstateLastTB", 0, p, __LINE__);
    IdxRef tbworkLastTB = localIdxVar(sint32T(), "tbworkLastTB", 0, p, __LINE__);

    // 2. start of the frame
    if (!continuous) {
        generateInitCode();
    } else if (hasResetPort && !hasDelayedReset) {
        beginIf(getInputNumRef(resetPortIndex)[0] != 0, p, __LINE__);
        generateInitCode();
        endIf(p, __LINE__);
    }

    // 3. frame length
    IdxRef inBlkLen = localIdxVar(sint32T(), "inBlkLen");
    IdxRef preDecodVectWidth = localIdxVar(sint32T(), "preDecodVectWidth");
    if (isVarSizeInput) {
        if (isPunctured) {
            const IdxVal kept = int32Const(sumDialogParamValues(block, 13));
            // Goes from received values back to the unpunctured length. If the pattern keeps 4 of
            // 6 positions, 8 received values give 8 / 4 * 6 = 12, which is 6 steps for n = 2.
            // Dividing first keeps the result a whole number of patterns.
            append(preDecodVectWidth = (getInputDimSizeIdxRef(0, 0) / kept) * int32Const(puncLength), p, __LINE__);
            append(inBlkLen = preDecodVectWidth / int32Const(n), p, __LINE__);
        } else {
            append(inBlkLen = getInputDimSizeIdxRef(0, 0) / int32Const(n), p, __LINE__);
        }
    } else {
        append(inBlkLen = int32Const(numSteps), p, __LINE__);
        if (isPunctured) {
            append(preDecodVectWidth = int32Const(depuncLength), p, __LINE__);
        }
    }

    // 4. depuncturing
    // (handles assign by building statements, so they are placed, not assigned)
    std::optional<NumRef> preDecodVect;
    std::optional<NumRef> expEraPuncVect;
    if (isPunctured) {
        preDecodVect.emplace(getDWorkNumRef(kDWorkPreDecodVect));
        expEraPuncVect.emplace(getDWorkNumRef(kDWorkExpEraPuncVect));
        NumRef puncVec = getParamNumRef(kRtpPuncVec);
        // j advances only at kept positions, since punctured ones have no input value. A skipped
        // position keeps whatever the vector held before; that value is not used, because the
        // branch metric leaves the position out.
        append(j = 0, p, __LINE__);
        beginCFor(i = 0, i < preDecodVectWidth, ++i, p, __LINE__);
        append(kPos = i % int32Const(puncLength), p, __LINE__);
        beginIf(puncVec[kPos] != 0, p, __LINE__);
        append((*preDecodVect)[i] = input0[j], p, __LINE__);
        append(++j, p, __LINE__);
        endIf(p, __LINE__);
        endCFor(p, __LINE__);
        // Spreads the erasure flags the same way and marks punctured positions as erased. With
        // pattern 1 1 0 and flags 0 1 the result is 0 1 1, so just the first position counts.
        if (hasErasurePort) {
            NumRef erasure = getInputNumRef(kErasurePort);
            append(j = 0, p, __LINE__);
            beginCFor(i = 0, i < preDecodVectWidth, ++i, p, __LINE__);
            append(kPos = i % int32Const(puncLength), p, __LINE__);
            beginIf(puncVec[kPos] != 0, p, __LINE__);
            append((*expEraPuncVect)[i] = erasure[j], p, __LINE__);
            append(++j, p, __LINE__);
            beginElse(p, __LINE__);
            append((*expEraPuncVect)[i] = 1, p, __LINE__);
            endIf(p, __LINE__);
            endCFor(p, __LINE__);
        }
    }

    // 5. the trellis steps
    std::optional<IdxRef> stepOutIdx;  // also written by the final traceback
    beginCFor(ib = 0, ib < inBlkLen, ++ib, p, __LINE__);
    {
        IdxRef minstate = localIdxVar(uint32T(), "minstate", 0, p, __LINE__);
        stepOutIdx.emplace(localIdxVar(sint32T(), "thisBlockOutIdx"));
        const IdxRef& thisBlockOutIdx = *stepOutIdx;
        IdxRef ptrIdx = localIdxVar(sint32T(), "ptrIdx");
        append(ptrIdx = ib * int32Const(n), p, __LINE__);
        if (continuous) {
            append(thisBlockOutIdx = int32Const(k) * ib, p, __LINE__);
        } else {
            // The decoded symbol lags the step by the traceback depth: at depth 5, step 7 writes
            // symbol 2. Earlier steps give a negative index here, but the traceback that would use
            // it is skipped until ib reaches the depth.
            append(thisBlockOutIdx = int32Const(k) * ((ib - int32Const(D)) % inBlkLen), p, __LINE__);
        }

        append("Branch Metric Computation", p, __LINE__);
        // Computes one metric for each of the 2^n possible codewords, with the bits of indx1 as
        // the codeword.
        beginCFor(indx1 = 0, indx1 < int32Const(int64_t{1} << n), ++indx1, p, __LINE__);
        {
            IdxRef indx2 = localIdxVar(sint32T(), "indx2");
            append(temp = indx1, p, __LINE__);
            append(bMetric[indx1] = 0, p, __LINE__);
            beginCFor(indx2 = 0, indx2 < int32Const(n), ++indx2, p, __LINE__);
            {
                IdxRef indx3 = localIdxVar(sint32T(), "indx3");
                NumRef doBM = localNumVar(sint32T(), "doBM", 0, p, __LINE__);
                // temp yields its lowest bit first, and that bit belongs to the last value of the
                // step. For n = 2 and codeword 01, the 1 is compared with the value at ptrIdx + 1
                // and the 0 with the one at ptrIdx.
                append(indx3 = int32Const(n - 1) - indx2, p, __LINE__);
                // doBM starts at 0 and is raised only for a position that counts. An erased
                // position therefore adds nothing to any codeword and favours none. The tests
                // differ in sense: 0 means usable in a vector from the erasure port, nonzero means
                // usable in the expanded puncture pattern.
                if (isPunctured && hasErasurePort) {
                    beginIf((*expEraPuncVect)[ptrIdx + indx3] == 0, p, __LINE__);
                    append(doBM = 1, p, __LINE__);
                    endIf(p, __LINE__);
                } else if (isPunctured) {
                    beginIf((*expEraPuncVect)[ptrIdx + indx3], p, __LINE__);
                    append(doBM = 1, p, __LINE__);
                    endIf(p, __LINE__);
                } else if (hasErasurePort) {
                    beginIf(getInputNumRef(kErasurePort)[ptrIdx + indx3] == 0, p, __LINE__);
                    append(doBM = 1, p, __LINE__);
                    endIf(p, __LINE__);
                } else {
                    append(doBM = 1, p, __LINE__);
                }
                beginIf(doBM != 0, p, __LINE__);
                {
                    NumRef x = isPunctured ? (*preDecodVect)[ptrIdx + indx3] : input0[ptrIdx + indx3];
                    // The cost is the distance from the ideal value, 0 for a zero bit and
                    // maxSoftValue for a one bit. With a maximum of 7, an input of 6 costs 6
                    // against a zero and 7 - 6 = 1 against a one.
                    if (decisionType != kUnquantizedDecisions) {
                        NumRef tmpV = localNumVar(branchMetricType, "tmpV");
                        append(tmpV = cast(x, branchMetricType), p, __LINE__);
                        beginIf(temp & 1, p, __LINE__);
                        NumRef pow = localNumVar(branchMetricType, "pow", numConst(maxSoftValue, branchMetricType), p,
                                                 __LINE__);
                        append(tmpV = pow - tmpV, p, __LINE__);
                        endIf(p, __LINE__);
                        append(bMetric[indx1] = bMetric[indx1] + tmpV, p, __LINE__);
                    } else {
                        // Unquantized values use squared distance, with +1 standing for a zero bit
                        // and -1 for a one bit. An input of 0.5 costs 0.25 against a zero and 2.25
                        // against a one.
                        NumRef tmpV = localNumVar(inputType, "tmpV", 0, p, __LINE__);
                        NumRef two = localNumVar(inputType, "two", 2.0, p, __LINE__);
                        append(tmpV = x, p, __LINE__);
                        beginIf(temp & 1, p, __LINE__);
                        append(tmpV = tmpV + 1, p, __LINE__);
                        beginElse(p, __LINE__);
                        append(tmpV = tmpV - 1, p, __LINE__);
                        endIf(p, __LINE__);
                        const CG::FcnHandle* power = CG::IntrinsicFcn::lookup(context(), 23, inputType);
                        append(tmpV = callNumVal(power, tmpV, two), p, __LINE__);
                        append(bMetric[indx1] = bMetric[indx1] + tmpV, p, __LINE__);
                    }
                }
                endIf(p, __LINE__);
                // Sits outside the doBM test, so an erased position still uses up its codeword bit
                // and the later bits stay aligned with their inputs.
                append(temp = shiftRightLogic(temp, int32Const(1), sint32T()), p, __LINE__);
            }
            endCFor(p, __LINE__);
        }
        endCFor(p, __LINE__);

        append("State Metric Update", p, __LINE__);
        generateACSCall(bMetric, tbState, tbInput, tbPtr, minstate);

        // Has to follow the add-compare-select call, which assigns minstate, and come before the
        // tracebacks that start from it.
        if (opMode == kTerminatedMode) {
            append("TERMINATED mode: Start the final traceback path at the zero state.", p, __LINE__);
            beginIf(ib == inBlkLen - 1, p, __LINE__);
            append(minstate = 0, p, __LINE__);
            endIf(p, __LINE__);
        }

        append("Traceback decoding", p, __LINE__);
        IdxRef tbwork = localIdxVar(sint32T(), "tbwork");
        // A working copy: the traceback walks it backwards through the ring, while tbPtr must keep
        // the column of the current step.
        append(tbwork = tbPtr[0], p, __LINE__);
        if (continuous) {
            generateTraceback(minstate, output, tbInput, tbState, tbwork, thisBlockOutIdx);
        } else {
            append("Get starting minstate, starting tbwork for last loop", p, __LINE__);
            // Saved at the last step whatever the frame length, so a one-step
            // frame traces back from its best state as the simulation does.
            beginIf(ib == inBlkLen - 1, p, __LINE__);
            append(minstateLastTB = minstate, p, __LINE__);
            append(tbworkLastTB = tbwork, p, __LINE__);
            endIf(p, __LINE__);
            append("Do not do traceback for first TbDepth times", p, __LINE__);
            // At step ib = D the ring holds D + 1 columns of this frame, as many as one traceback
            // reads.
            beginIf(ib >= int32Const(D), p, __LINE__);
            generateTraceback(minstate, output, tbInput, tbState, tbwork, thisBlockOutIdx);
            endIf(p, __LINE__);
        }

        append("Increment (mod TbDepth) the traceback index and store", p, __LINE__);
        // The index runs from 0 to D and then returns to 0, which matches the D + 1 columns of the
        // ring: for depth 5 it takes the values 0 to 5.
        beginIf(tbPtr[0] < int32Const(D), p, __LINE__);
        append(tbPtr[0] = tbPtr[0] + 1, p, __LINE__);
        beginElse(p, __LINE__);
        append(tbPtr[0] = 0, p, __LINE__);
        endIf(p, __LINE__);
    }
    endCFor(p, __LINE__);

    // 14. the final traceback of truncated and terminated frames
    if (!continuous) {
        // Writes the last D symbols, which the step loop could not reach because of its lag. In a
        // frame of 10 steps with depth 5, the loop has written symbols 0 to 4 and this one writes
        // 9 down to 5, all from a single path.
        beginCFor(indx1 = 0, indx1 < int32Const(D), ++indx1, p, __LINE__);
        {
            IdxRef tmp = localIdxVar(sint32T(), "tmp");
            IdxRef indx2 = localIdxVar(sint32T(), "indx2");
            IdxRef input = localIdxVar(uint32T(), "input");
            const IdxRef& thisBlockOutIdx = *stepOutIdx;
            // The position is computed once, since both the input and the next state are read from
            // it and minstateLastTB changes in between.
            append(tmp = minstateLastTB + tbworkLastTB * int32Const(numStates), p, __LINE__);
            append(input = tbInput[tmp], p, __LINE__);
            append(thisBlockOutIdx = int32Const(k) * ((inBlkLen - 1) - indx1), p, __LINE__);
            beginCFor(indx2 = 0, indx2 < int32Const(k), ++indx2, p, __LINE__);
            append(output[(thisBlockOutIdx + int32Const(k - 1)) - indx2] = cast(input & 1, outputType), p, __LINE__);
            append(input = shiftRightLogic(input, int32Const(1), uint32T()), p, __LINE__);
            endCFor(p, __LINE__);
            append(minstateLastTB = tbState[tmp], p, __LINE__);
            beginIf(tbworkLastTB > 0, p, __LINE__);
            append(tbworkLastTB = tbworkLastTB - 1, p, __LINE__);
            beginElse(p, __LINE__);
            append(tbworkLastTB = int32Const(D), p, __LINE__);
            endIf(p, __LINE__);
        }
        endCFor(p, __LINE__);
    }

    // 15. delayed reset of continuous mode
    if (continuous && hasResetPort && hasDelayedReset) {
        beginIf(getInputNumRef(resetPortIndex)[0] != 0, p, __LINE__);
        generateInitCode();
        endIf(p, __LINE__);
    }
}

// Emits a walk back through the ring along one path, then writes the oldest symbol found. The
// generated code changes minstate and tbwork even though the handles are const references, because
// assigning through a handle builds a statement. Callers must save both first if they need them
// later.
void CGViterbiDec::generateTraceback(const IdxRef& minstate, const NumRef& output, const IdxRef& tbInput,
                                     const IdxRef& tbState, const IdxRef& tbwork, const IdxRef& thisBlockOutIdx)
{
    const char* p = kPath;
    const int32_t k = numUncodedBits;
    IdxRef indx1 = localIdxVar(sint32T(), "indx1");
    IdxRef input = localIdxVar(uint32T(), "input", 0, p, __LINE__);
    // Each pass replaces input, so after D + 1 reads only the oldest step's symbol remains. With
    // depth 2 and a start at column 1, the columns read are 1, 0 and 2.
    beginCFor(indx1 = 0, indx1 < int32Const(static_cast<int64_t>(tracebackDepth) + 1), ++indx1, p, __LINE__);
    // Read before minstate moves on, because both lookups must use the same state.
    append(input = tbInput[minstate + tbwork * int32Const(numStates)], p, __LINE__);
    append(minstate = tbState[minstate + tbwork * int32Const(numStates)], p, __LINE__);
    beginIf(tbwork > 0, p, __LINE__);
    append(tbwork = tbwork - 1, p, __LINE__);
    beginElse(p, __LINE__);
    append(tbwork = int32Const(tracebackDepth), p, __LINE__);
    endIf(p, __LINE__);
    endCFor(p, __LINE__);
    // The lowest bit goes to the last place, so the highest comes first: for k = 2, an input of 2
    // writes 1 and then 0.
    beginCFor(indx1 = 0, indx1 < int32Const(k), ++indx1, p, __LINE__);
    append(output[(thisBlockOutIdx + int32Const(k - 1)) - indx1] = cast(input & 1, outputType), p, __LINE__);
    append(input = shiftRightLogic(input, int32Const(1), uint32T()), p, __LINE__);
    endCFor(p, __LINE__);
}

// Emits the call to the outlined step and stores its result as the state where the traceback
// starts. It is given the address of the ring index tbPtr, which generateOutputFcn advances only
// after the traceback. The branch count is 2^k, one for each possible input symbol.
void CGViterbiDec::generateACSCall(const NumRef& bMetric, const IdxRef& tbState, const IdxRef& tbInput,
                                   const IdxRef& tbPtr, const IdxRef& minstate)
{
    acsFcnCall acs(*this, hasIntegerMetrics, stateMetricType, branchMetricType);
    const ExprH call = acs.callOutlineIdxVal(
        int32Const(numStates), addressOf(getDWorkNumRef(kDWorkTempMetric)),
        int32Const(int64_t{1} << numUncodedBits), addressOf(bMetric), addressOf(getDWorkNumRef(kDWorkStateMetric)),
        addressOf(tbState), addressOf(tbInput), addressOf(tbPtr), addressOf(getParamNumRef(kRtpStateVec)),
        addressOf(getParamNumRef(kRtpOutputVec)), numConst(maxMetricValue, CG::TypeTools::scalarBase(stateMetricType)));
    append(minstate = call, kPath, __LINE__);
}

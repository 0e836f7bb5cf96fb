// CGCPMDemod::createViterbiDecode: every complete symbol waiting in
// "InputBuff" is correlated with the reference waveforms of every branch,
// the survivors extended by add-compare-select, the metrics rescaled to a
// best of 0, and once the survivor memory is full one decision traced back
// into "OutputBuff". The same arithmetic, order and tie rules as the
// simulation's search.
#include "codegen/CGCPMDemod.h"
#include "codegen/source_path.h"
#include "workvectors/work_vector_layout.h"

// Emits the search loop, which keeps its state in work vectors so that decoding continues across
// calls. For each symbol it correlates, selects one survivor per state in the next column of a
// ring of d + 1 columns, rescales the metrics, and then traces back from the best state. The
// tables must come from createPhaseTrellis with the same position, state and symbol order.
void CGCPMDemod::createViterbiDecode() {
    const char* p = kCpmDemodPath;
    const std::int32_t m = maryNumber;
    const std::int32_t sps = samplesPerSymbol;
    const std::int32_t n = trellisStateCount;
    const std::int32_t d = tracebackLength;
    // Starting value for the comparisons and lower bound of the stored metrics; a state that no
    // branch has reached stays at this value.
    const double floorMetric = -10000000.0;

    NumRef inputBuff = getDWorkNumRefAsMatrix(kInputBuff);
    IdxRef inBottom = getDWorkIdxRefAsMatrix(kInBuffBotIdx);
    IdxRef inWaiting = getDWorkIdxRefAsMatrix(kInBuffDtAvail);
    IdxRef hCurrent = IdxRef(toStaticSingletonMatrix(getDWorkIdxRef(kHCurrentIdx), 1));
    NumRef trOutput = getDWorkNumRefAsMatrix(kTrOutput);
    NumRef trInput = getDWorkNumRefAsMatrix(kTrInput);
    IdxRef trNxtPhase = getDWorkIdxRefAsMatrix(kTrNxtPhase);
    NumRef rxSym = getDWorkNumRefAsMatrix(kRxSym);
    NumRef refSym = getDWorkNumRefAsMatrix(kRefSym);
    NumRef metricVec = getDWorkNumRefAsMatrix(kMetricVec);
    IdxRef decPathPos = getDWorkIdxRefAsMatrix(kDecPathPos);
    NumRef decTBack = getDWorkNumRefAsMatrix(kDecTBack);
    NumRef pathMemMetric = getDWorkNumRefAsMatrix(kPathMemMetric);
    NumRef tmpPMemMetric = getDWorkNumRefAsMatrix(kTmpPMemMetric);
    NumRef decStMemInput = getDWorkNumRefAsMatrix(kDecStMemInput);
    IdxRef decStMemPrevSt = getDWorkIdxRefAsMatrix(kDecStMemPrevSt);

    IdxRef survivorPath = localIdxVar(sint32T(), "survivorPath", int32Const(0), p, __LINE__);
    IdxRef stateIdx = localIdxVar(sint32T(), "stateIdx");
    IdxRef nextPosIdx = localIdxVar(sint32T(), "nextPosIdx");
    IdxRef symIdx = localIdxVar(sint32T(), "symIdx");
    NumRef maxMetric = localNumVar(inputElementType, "maxMetric", realConst(floorMetric), p, __LINE__);
    append("--- Decode the required number of symbols", p, __LINE__);
    IdxRef idxH = localIdxVar(sint32T(), "idx_h");
    // The modulation index position is taken up where the last call left it, so the choice of
    // tables stays in step with the symbols.
    append(idxH = hCurrent[0], p, __LINE__);

    // The loop runs on the waiting samples, not on symIdx, and ends through createBufferRead,
    // which is handed the count. With 20 samples waiting and sps = 8, two symbols are decoded and
    // 4 samples remain for later.
    beginCFor(symIdx = 0, inWaiting[0] >= int32Const(sps), ++symIdx, p, __LINE__);
    createBufferRead(inputBuff, rxSym, sps, inBottom, inWaiting, inputBufferLength);
    append("--- Move the next pointer forward", p, __LINE__);
    // The column after the current one is the oldest in the ring and is overwritten; for d = 4,
    // position 4 is followed by 0.
    append(nextPosIdx = (decPathPos[0] + int32Const(1)) % int32Const(d + 1), p, __LINE__);
    append("--- Determine the transitions from each state and determine the survivor", p, __LINE__);
    beginCFor(stateIdx = 0, stateIdx < int32Const(n), ++stateIdx, p, __LINE__);
    {
        NumRef tempMetric = localNumVar(inputElementType, "tempMetric");
        IdxRef inputIdx = localIdxVar(sint32T(), "inputIdx");
        IdxRef idx = localIdxVar(sint32T(), "idx");
        append("--- Create the array of reference pointers", p, __LINE__);
        beginCFor(inputIdx = 0, inputIdx < int32Const(m), ++inputIdx, p, __LINE__);
        {
            NumRef tempSum = localNumVar(inputElementType, "tempSum", realConst(0.0), p, __LINE__);
            beginCFor(idx = 0, idx < int32Const(sps), ++idx, p, __LINE__);
            {
                const ExprH ref = inputIdx * int32Const(sps) + idx;
                // Picks the waveform of this position, state and symbol with the strides used by
                // createPhaseTrellis.
                append(refSym[ref] = trOutput[idxH * int32Const(sps * m * n) + stateIdx * int32Const(m * sps) +
                                              inputIdx * int32Const(sps) + idx],
                       p, __LINE__);
                // The two products are added first, then to the sum.
                append(tempSum = tempSum + (rxSym[idx].re() * refSym[ref].re() + rxSym[idx].im() * refSym[ref].im()),
                       p, __LINE__);
            }
            endCFor(p, __LINE__);
            append(metricVec[inputIdx] = tempSum, p, __LINE__);
        }
        endCFor(p, __LINE__);
        append(tempMetric = pathMemMetric[stateIdx], p, __LINE__);
        beginCFor(inputIdx = 0, inputIdx < int32Const(m), ++inputIdx, p, __LINE__);
        {
            IdxRef nextStateIdx = localIdxVar(sint32T(), "nextStateIdx");
            append(nextStateIdx = trNxtPhase[idxH * int32Const(m * n) + stateIdx * int32Const(m) + inputIdx], p,
                   __LINE__);
            // The strict comparison settles ties: the branch found first, from the lowest state
            // and then the lowest symbol, stays. It needs tmpPMemMetric to be at the floor on
            // entry, which the rescaling loop restores after each symbol. A sum that is NaN fails
            // the test and is not stored.
            beginIf(tempMetric + metricVec[inputIdx] > tmpPMemMetric[nextStateIdx], p, __LINE__);
            {
                IdxRef stateMemIdx = localIdxVar(sint32T(), "stateMemIdx");
                append(stateMemIdx = nextPosIdx * int32Const(n) + nextStateIdx, p, __LINE__);
                append(tmpPMemMetric[nextStateIdx] = tempMetric + metricVec[inputIdx], p, __LINE__);
                append(decStMemInput[stateMemIdx] = trInput[stateIdx * int32Const(m) + inputIdx], p, __LINE__);
                // Together with the symbol this is what the traceback follows: the state the
                // surviving branch came from, filed under the state it leads to.
                append(decStMemPrevSt[stateMemIdx] = stateIdx, p, __LINE__);
                append("--- Track the maximum value of the metric and store the state in", p, __LINE__);
                append("which the maximum was found.", p, __LINE__);
                // Entries of tmpPMemMetric only rise during the search, so the running maximum is
                // also the final one. On equal metrics the state found first is kept.
                beginIf(tmpPMemMetric[nextStateIdx] > maxMetric, p, __LINE__);
                append(maxMetric = tmpPMemMetric[nextStateIdx], p, __LINE__);
                append(survivorPath = nextStateIdx, p, __LINE__);
                endIf(p, __LINE__);
            }
            endIf(p, __LINE__);
        }
        endCFor(p, __LINE__);
    }
    endCFor(p, __LINE__);
    // Moves on after every branch of the symbol has used idxH, and wraps at the end of the
    // modulation index list.
    append(idxH = (idxH + int32Const(1)) % int32Const(modIndexCount), p, __LINE__);
    append(hCurrent[0] = idxH, p, __LINE__);

    append("--- The temporary path metrics become the current metrics", p, __LINE__);
    append("Temporary path metrics are cleared", p, __LINE__);
    beginCFor(stateIdx = 0, stateIdx < int32Const(n), ++stateIdx, p, __LINE__);
    append(pathMemMetric[stateIdx] = tmpPMemMetric[stateIdx], p, __LINE__);
    append(tmpPMemMetric[stateIdx] = realConst(floorMetric), p, __LINE__);
    append("--- Rescale the metrics", p, __LINE__);
    // Subtracting the same maximum everywhere keeps the differences and stops the metrics from
    // growing; 5.0 and 3.5 become 0 and -1.5. A state left at the floor would fall to -10000005
    // here and is lifted back below.
    append(pathMemMetric[stateIdx] = pathMemMetric[stateIdx] - maxMetric, p, __LINE__);
    // Not greater than the floor, so that a metric that is not a number (an
    // infinite sample) also becomes the floor, as in the simulation.
    beginIf(!(pathMemMetric[stateIdx] > realConst(floorMetric)), p, __LINE__);
    append(pathMemMetric[stateIdx] = realConst(floorMetric), p, __LINE__);
    endIf(p, __LINE__);
    endCFor(p, __LINE__);
    // The maximum may be cleared only after the loop, since every state subtracts it.
    append(maxMetric = realConst(floorMetric), p, __LINE__);

    append("--- Update the position in the trellis", p, __LINE__);
    append(decPathPos[0] = nextPosIdx, p, __LINE__);
    // Nothing in this routine clears the flag again, so once column d has been reached each
    // further symbol produces one decision, even after the position has wrapped to 0.
    beginIf(decPathPos[0] >= int32Const(d), p, __LINE__);
    append(decTBack[0] = 1, p, __LINE__);
    endIf(p, __LINE__);
    append("--- Traceback if required", p, __LINE__);
    beginIf(decTBack[0], p, __LINE__);
    {
        IdxRef prevStateIdx = localIdxVar(sint32T(), "prevStateIdx");
        IdxRef tbIdx = localIdxVar(sint32T(), "tbIdx");
        IdxRef stateMemIdx = localIdxVar(sint32T(), "stateMemIdx", int32Const(0), p, __LINE__);
        NumRef outputSym = localNumVar(staticMatrixT(sint32T(), 1), "outputSym");
        // Starts from the state with the best metric of the symbol just processed.
        append(prevStateIdx = survivorPath, p, __LINE__);
        // Visits all d + 1 columns, newest to oldest. With d = 4 and position 2 the columns are 2,
        // 1, 0, 4, 3, where adding d + 1 turns -1 into 4.
        beginCFor(tbIdx = 0, tbIdx <= int32Const(d), ++tbIdx, p, __LINE__);
        {
            IdxRef tempPosIdx = localIdxVar(sint32T(), "tempPosIdx");
            append(tempPosIdx = decPathPos[0] - tbIdx, p, __LINE__);
            beginIf(tempPosIdx < int32Const(0), p, __LINE__);
            append(tempPosIdx = tempPosIdx + int32Const(d + 1), p, __LINE__);
            endIf(p, __LINE__);
            // Declared outside the loop because its last value, the entry in the oldest column, is
            // what the output needs.
            append(stateMemIdx = tempPosIdx * int32Const(n) + prevStateIdx, p, __LINE__);
            append(prevStateIdx = decStMemPrevSt[stateMemIdx], p, __LINE__);
        }
        endCFor(p, __LINE__);
        // The decision is the symbol on the oldest branch of the path, d symbols behind the newest
        // one. It is read before the next symbol overwrites that column.
        append(outputSym[0] = decStMemInput[stateMemIdx], p, __LINE__);
        createBufferWrite(getDWorkNumRefAsMatrix(kOutputBuff), outputSym, 1, getDWorkIdxRefAsMatrix(kOutBuffTopIdx),
                          getDWorkNumRefAsMatrix(kOutBuffDtAvail), outputBufferLength);
    }
    endIf(p, __LINE__);
    endCFor(p, __LINE__);
}

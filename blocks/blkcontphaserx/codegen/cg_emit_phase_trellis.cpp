// CGCPMDemod::createPhaseTrellis: for the index position held in position,
// every state and symbol, the branch's symbol value, its reference waveform
// from the block's own modulator and the state it leads to; for L > 1 the
// end phases of the branches become the next position's phase offsets.
#include <cmath>

#include "codegen/CGCPMDemod.h"
#include "codegen/source_path.h"
#include "workvectors/work_vector_layout.h"

namespace {

// Parameter number handed to getParamNumRef for the modulation indices, which createPhaseTrellis
// then reads by trellis position.
constexpr int kRtpModIndex = 3;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

}  // namespace

// Emits code that lifts theta in place to a value of at least 0 by adding twoPi until the sign
// turns; -7.0 becomes -0.717 and then 5.566. Positive phases inside the limit are left alone, so
// the result can still be more than one turn. Both callers divide the result by the phase step and
// reduce it by the number of states afterwards.
void CGCPMDemod::createNonNegativeWrap(NumRef theta, const ExprH& twoPi) {
    const char* p = kCpmDemodPath;
    // The limit of the simulation's wrap, 2^20 turns, in the element type.
    const bool single = inputElementType == CG::TypeFactory::singleT();
    // For single inputs the product is formed in float, so the limit is 2^20 times the rounded
    // float value of 2*pi. At that size, about 6.6e6, neighbouring floats are 0.5 apart, so adding
    // 2*pi in the loop still moves theta.
    const double limit = single ? static_cast<double>(1048576.0f * static_cast<float>(kTwoPi)) : 1048576.0 * kTwoPi;
    const CG::FcnHandle* remainder = CG::IntrinsicFcn::lookup(context(), 24, inputElementType);
    // Written as a negated range test because a NaN fails both comparisons; the negation sends it
    // into this branch together with the values that are too large.
    beginIf(!(theta >= realConst(-limit) && theta <= realConst(limit)), p, __LINE__);
    // A finite phase is reduced by whole turns first; one that is not finite
    // becomes 0, so the loop below always ends.
    beginIf(theta - theta == realConst(0.0), p, __LINE__);
    append(theta = callNumVal(remainder, theta, realConst(kTwoPi)), p, __LINE__);
    beginElse(p, __LINE__);
    append(theta = realConst(0.0), p, __LINE__);
    endIf(p, __LINE__);
    endIf(p, __LINE__);
    // The remainder of a negative phase can itself be negative, so this loop is needed after the
    // reduction as well as for phases that skipped it.
    beginWhile(theta < realConst(0.0), p, __LINE__);
    append(theta = theta + twoPi, p, __LINE__);
    endWhile(p, __LINE__);
}

// Emits the nested loops over phase state, symbol history and symbol for one trellis position.
// State numbers run as phaseIdx * k + dataIdx, and the next-state formula must use the same
// numbering. With memory, the positions have to be built in ascending order, since each one starts
// from the end phases that the one before left in phaseNew.
void CGCPMDemod::createPhaseTrellis(IdxRef position) {
    const char* p = kCpmDemodPath;
    const std::int32_t m = maryNumber;
    const std::int32_t sps = samplesPerSymbol;
    const std::int32_t memory = memoryLength;
    const std::int32_t k = symbolMemoryStates;
    const std::int32_t states = trellisStateCount;
    NumRef modIdx = toStaticSingletonMatrix(getParamNumRef(kRtpModIndex), 1);
    NumRef phase = getDWorkNumRefAsMatrix(kPhase);
    NumRef phaseNew = getDWorkNumRefAsMatrix(kPhaseNew);
    NumRef stPhase = getDWorkNumRefAsMatrix(kStPhase);
    NumRef phState = getDWorkNumRefAsMatrix(kPhState);
    NumRef trInput = getDWorkNumRefAsMatrix(kTrInput);
    NumRef trOutput = getDWorkNumRefAsMatrix(kTrOutput);
    NumRef trNxtPhase = getDWorkNumRefAsMatrix(kTrNxtPhase);
    const CG::FcnHandle* floorFcn = CG::IntrinsicFcn::lookup(context(), 22, inputElementType);
    const CG::FcnHandle* remainder = CG::IntrinsicFcn::lookup(context(), 24, inputElementType);

    append("In createPhaseTrellis", p, __LINE__);
    IdxRef stateCount = localIdxVar(sint32T(), "stateCount", int32Const(0), p, __LINE__);
    IdxRef phaseIdx = localIdxVar(sint32T(), "phaseIdx", int32Const(0), p, __LINE__);
    IdxRef stateIdx = localIdxVar(sint32T(), "stateIdx");
    IdxRef dataIdx = localIdxVar(sint32T(), "dataIdx");
    NumRef phStateDelta = localNumVar(inputElementType, "phStateDelta");
    NumRef twoPi = localNumVar(inputElementType, "dsp_2_pi", realConst(kTwoPi), p, __LINE__);
    IdxRef decOne = localIdxVar(sint32T(), "decOne", int32Const(-1), p, __LINE__);
    IdxRef idxHPrev = localIdxVar(sint32T(), "idx_h_prev");
    NumRef hPrev = localNumVar(inputElementType, "h_prev");
    NumRef hCurrent = localNumVar(inputElementType, "h_current");
    append(hCurrent = modIdx[position], p, __LINE__);
    IdxRef i = localIdxVar(sint32T(), "i");
    // The end phases are copied before any branch is built because the loops below write phaseNew
    // while later states still need the old values from phase.
    if (memory > 0) {
        beginCFor(stateIdx = 0, stateIdx < int32Const(states), ++stateIdx, p, __LINE__);
        append(phase[stateIdx] = phaseNew[stateIdx], p, __LINE__);
        endCFor(p, __LINE__);
    }
    // Spacing of the phase states around the circle; with 4 phase states it is pi/2, giving start
    // phases 0, pi/2, pi and 3*pi/2.
    append(phStateDelta = division(twoPi, int32Const(phaseStateCount), inputElementType), p, __LINE__);

    beginCFor(phaseIdx = 0, phaseIdx < int32Const(phaseStateCount), ++phaseIdx, p, __LINE__);
    beginCFor(dataIdx = 0, dataIdx < int32Const(k), ++dataIdx, p, __LINE__);
    {
        IdxRef currentIdx = localIdxVar(sint32T(), "currentIdx");
        NumRef initialPhase = localNumVar(inputElementType, "initialPhase");
        append(stPhase[stateCount] = phStateDelta * phaseIdx, p, __LINE__);
        NumRef stData = memory > 0 ? getDWorkNumRefAsMatrix(kStData) : NumRef();
        NumRef tmpInitData = memory > 0 ? getDWorkNumRefAsMatrix(kTmpInitData) : NumRef();
        if (memory > 0) {
            IdxRef historyIdx = localIdxVar(sint32T(), "currentIdx");
            IdxRef count = localIdxVar(sint32T(), "count");
            IdxRef inNum = localIdxVar(sint32T(), "inNum");
            IdxRef idx = localIdxVar(sint32T(), "idx");
            append(inNum = dataIdx, p, __LINE__);
            // The digits of dataIdx are placed from the last history slot. The loop does not move
            // count or inNum itself; both go to createMemoryDigit along with the target index. The
            // destination state further down is coded from the same slot order, so the two helpers
            // have to agree.
            append(count = int32Const(memory - 1), p, __LINE__);
            beginCFor(i = 0, i < int32Const(memory), ++i, p, __LINE__);
            append(idx = stateCount * int32Const(memory) + count, p, __LINE__);
            createMemoryDigit(stData, idx, inNum, count);
            endCFor(p, __LINE__);
            // Each history symbol is scaled by the modulation index that was in force when it was
            // sent. Slot 0 is the most recent symbol and takes the index one position back, slot 1
            // the index two back, and so on around the list.
            append(idxHPrev = position, p, __LINE__);
            createIndexWrap(idxHPrev, decOne, modIndexCount);
            beginCFor(historyIdx = 0, historyIdx < int32Const(memory), ++historyIdx, p, __LINE__);
            {
                IdxRef tmpV = localIdxVar(sint32T(), "tmpV");
                NumRef stDataH = localNumVar(inputElementType, "stData_h");
                append(hPrev = modIdx[idxHPrev], p, __LINE__);
                append(tmpV = stData[stateCount * int32Const(memory) + historyIdx], p, __LINE__);
                append(stDataH = cast(tmpV, inputElementType), p, __LINE__);
                append(tmpInitData[historyIdx] = stDataH * hPrev, p, __LINE__);
                createIndexWrap(idxHPrev, decOne, modIndexCount);
            }
            endCFor(p, __LINE__);
        }
        // The offset is looked up by dataIdx alone. The first k entries belong to phase state 0,
        // whose start phase is 0, so they hold the pure contribution of the symbol history;
        // stPhase adds the part that belongs to the phase state.
        append(initialPhase = stPhase[stateCount] + phase[dataIdx], p, __LINE__);

        beginCFor(currentIdx = 0, currentIdx < int32Const(m), ++currentIdx, p, __LINE__);
        {
            IdxRef integOutIdx = localIdxVar(sint32T(), "integOutIdx", int32Const(0), p, __LINE__);
            IdxRef zero = localIdxVar(sint32T(), "zero", int32Const(0), p, __LINE__);
            // Waveforms lie by position, then state, then symbol, each sps samples long. With 4
            // states, 2 symbols and 8 samples, position 1, state 2, symbol 1 starts at 64 + 32 + 8
            // = 104. createViterbiDecode computes the same layout, so both must change together.
            // The constant product is formed in 64 bits.
            append(integOutIdx = int32Const(std::int64_t{states} * sps * m) * position +
                                     (stateCount * int32Const(m)) * int32Const(sps) + currentIdx * int32Const(sps),
                   p, __LINE__);
            IdxRef currentSym = localIdxVar(sint32T(), "currentSym");
            NumRef tempInput = localNumVar(staticMatrixT(inputElementType, 1), "tempInput");
            // Maps the symbol number to the odd amplitudes centred on 0; for m = 4 the numbers 0
            // to 3 give -3, -1, 1 and 3.
            append(currentSym = int32Const(2) * currentIdx - int32Const(m - 1), p, __LINE__);
            NumRef tmpIn = localNumVar(inputElementType, "tmpIn");
            append(tmpIn = cast(currentSym, inputElementType), p, __LINE__);
            append(tempInput[0] = tmpIn * hCurrent, p, __LINE__);
            // The symbol value does not depend on the position, so this table has no position term
            // and later positions write the same values again.
            append(trInput[stateCount * int32Const(m) + currentIdx] = currentSym, p, __LINE__);
            if (memory > 0) {
                // The modulator is reset for every branch, because its delay line and phase would
                // otherwise still hold the symbol of the branch before.
                createModulatorReset(tmpInitData, initialPhase);
            } else {
                // With no symbol history d merely fills the argument; createModulatorReset reads
                // its first argument just when pulseLength is above 1.
                NumRef d = localNumVar(pointerT(staticUnknownMatrixT(sint32T())), "d");
                createModulatorReset(d, initialPhase);
            }
            append("--- Produce the waveform", p, __LINE__);
            // The filter leaves the phase increments in the work vector that the integration then
            // consumes, so the two calls must stay in this order.
            createPulseFilter(tempInput, zero);
            createPhaseIntegration(trOutput, integOutIdx);
            // Same order as the waveforms without the sample factor: the example with 4 states and
            // 2 symbols gives 8 + 4 + 1 = 13, and 13 * 8 = 104.
            const ExprH branch = int32Const(std::int64_t{states} * m) * position + stateCount * int32Const(m) +
                                 currentIdx;
            if (memory > 0) {
                NumRef tmpDataInt = getDWorkNumRefAsMatrix(kTmpDataInt);
                NumRef pi = localNumVar(inputElementType, "dsp_pi", realConst(kPi), p, __LINE__);
                IdxRef sampleIdx = localIdxVar(sint32T(), "sampleIdx", int32Const(0), p, __LINE__);
                IdxRef dataStateValue = localIdxVar(sint32T(), "dataStateValue", int32Const(0), p, __LINE__);
                NumRef phaseState = localNumVar(inputElementType, "phaseState");
                NumRef tmpV = localNumVar(inputElementType, "tmpV");
                IdxRef mtoi = localIdxVar(sint32T(), "mtoi", int32Const(1), p, __LINE__);
                IdxRef count = localIdxVar(sint32T(), "count", int32Const(memory - 1), p, __LINE__);
                IdxRef outNum = localIdxVar(sint32T(), "outNum", int32Const(0), p, __LINE__);
                append("--- Determine the phase and phase index", p, __LINE__);
                append(idxHPrev = position, p, __LINE__);
                // Steps back by the whole memory, to the modulation index that belongs to the
                // oldest history symbol.
                IdxRef pulseLenm1 = localIdxVar(sint32T(), "pulseLenm1", int32Const(-memory), p, __LINE__);
                createIndexWrap(idxHPrev, pulseLenm1, modIndexCount);
                append(hPrev = modIdx[idxHPrev], p, __LINE__);
                append(tmpV = stData[stateCount * int32Const(memory) + int32Const(memory - 1)], p, __LINE__);
                // The oldest symbol drops out of the history on this branch, so its full phase h *
                // pi * symbol moves into the phase state. With h = 0.5, symbol -1 and start phase
                // 0 this is -pi/2, which the wrap turns into 3*pi/2.
                append(phaseState = stPhase[stateCount] + (hPrev * pi) * tmpV, p, __LINE__);
                createNonNegativeWrap(phaseState, realConst(kTwoPi));
                append("--- The data will be copied into an integer vector used to compute the destination state",
                       p, __LINE__);
                const ExprH memoryBase = (stateCount * int32Const(m)) * int32Const(memory) +
                                         currentIdx * int32Const(memory);
                // Shifts the history by one slot and puts the new symbol in front: a history of a,
                // b, c with new symbol s becomes s, a, b. The result goes to a separate vector
                // because stData is still needed for the other symbols of this state.
                beginCFor(sampleIdx = int32Const(memory - 1), sampleIdx > int32Const(0), --sampleIdx, p, __LINE__);
                append(tmpDataInt[memoryBase + sampleIdx] =
                           stData[(stateCount * int32Const(memory) + sampleIdx) - int32Const(1)],
                       p, __LINE__);
                endCFor(p, __LINE__);
                append(tmpDataInt[memoryBase] = currentSym, p, __LINE__);
                append("--- Determine the destination state", p, __LINE__);
                beginCFor(i = 0, i < int32Const(memory), ++i, p, __LINE__);
                {
                    IdxRef idx = localIdxVar(sint32T(), "idx");
                    append(idx = (stateCount * int32Const(m * memory) + currentIdx * int32Const(memory)) + count, p,
                           __LINE__);
                    createDigitAccumulate(tmpDataInt[idx], outNum, mtoi, count);
                }
                endCFor(p, __LINE__);
                append(dataStateValue = outNum, p, __LINE__);
                append(tmpV = division(phaseState, phStateDelta, inputElementType), p, __LINE__);
                // Rounds to the nearest phase state, since the division may give 2.9999 where 3 is
                // meant and truncation would pick the wrong state.
                append(tmpV = callNumVal(floorFcn, tmpV + realConst(0.5)), p, __LINE__);
                append(tmpV = realConst(k) * tmpV, p, __LINE__);
                // Continuing with 4 phase states and k = 2, phase state 3 and history number 1
                // give 2 * 3 + 1 = 7. A phase just under a full turn rounds to 4, so 8 + 1 is
                // reduced by the 8 states to 1, which is phase state 0 again.
                append(trNxtPhase[branch] = callNumVal(remainder, tmpV + cast(dataStateValue, inputElementType),
                                                       cast(int32Const(states), inputElementType)),
                       p, __LINE__);
                IdxRef nextState = localIdxVar(sint32T(), "stateIdxnxt");
                append(nextState = cast(trNxtPhase[branch], sint32T()), p, __LINE__);
                // phState holds the unreduced phase at the end of the symbol, hence the remainder
                // here. Several branches lead into one state, and the last one written stays.
                append(phaseNew[nextState] = callNumVal(remainder, phState[0], twoPi), p, __LINE__);
            } else {
                NumRef pi = localNumVar(inputElementType, "dsp_pi", realConst(kPi), p, __LINE__);
                NumRef phaseState = localNumVar(inputElementType, "phaseState");
                NumRef divout = localNumVar(inputElementType, "divout", realConst(0.0), p, __LINE__);
                NumRef tmpV = localNumVar(inputElementType, "tmpV", realConst(0.0), p, __LINE__);
                // Without memory the current symbol completes its whole phase change within its
                // own interval, so the current modulation index applies and no history number is
                // added to the state.
                append(phaseState = stPhase[stateCount] + (hCurrent * pi) * cast(currentSym, inputElementType), p,
                       __LINE__);
                createNonNegativeWrap(phaseState, realConst(2.0) * pi);
                append(divout = division(phaseState, phStateDelta, inputElementType), p, __LINE__);
                append(tmpV = callNumVal(floorFcn, divout + realConst(0.5)), p, __LINE__);
                append(trNxtPhase[branch] = callNumVal(remainder, tmpV, cast(int32Const(states), inputElementType)),
                       p, __LINE__);
            }
        }
        endCFor(p, __LINE__);
        // Advances once all symbols of the state are done, keeping stateCount equal to phaseIdx *
        // k + dataIdx.
        append(++stateCount, p, __LINE__);
    }
    endCFor(p, __LINE__);
    endCFor(p, __LINE__);
}

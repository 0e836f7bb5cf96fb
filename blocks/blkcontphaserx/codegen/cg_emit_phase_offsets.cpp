// CGCPMDemod::createPhaseOffsets and the index wrap: the phase the reference
// modulator reaches at the end of every memory state, shifted so that the
// prehistory's state carries the dialog's phase offset, for every phase
// state in "Phase" and "PhaseNew".
#include "codegen/CGCPMDemod.h"
#include "codegen/source_path.h"
#include "workvectors/work_vector_layout.h"

namespace {

// Emits the code that finds the phase offset of every memory state by running the reference
// modulator. For each state number the symbols are recovered from its base-M digits, scaled by the
// modulation index of their position and fed through the freshly reset modulator, whose final
// phase is stored. One common shift then gives the prehistory's state the dialog's offset, and the
// row is repeated for every phase state. createIndexWrap steps through the modulation indices
// cyclically, here backwards from position 0.
constexpr int kRtpPhaseOffset = 2;
constexpr int kRtpModIndex = 3;

}  // namespace

void CGCPMDemod::createIndexWrap(IdxRef x, IdxRef d, std::int32_t n) {
    const char* p = kCpmDemodPath;
    // A remainder of a negative sum would stay negative, so a backward step adds n until x is in
    // range. With n = 3, x = 0 and d = -1, x becomes -1 and then 2.
    beginIf(d >= int32Const(0), p, __LINE__);
    append(x = (x + d) % int32Const(n), p, __LINE__);
    beginElse(p, __LINE__);
    append(x = x + d, p, __LINE__);
    IdxRef i = localIdxVar(sint32T(), "i");
    // The loop ends on x and not on i, which only counts the turns.
    beginCFor(i = 0, x < int32Const(0), ++i, p, __LINE__);
    append(x = int32Const(n) + x, p, __LINE__);
    endCFor(p, __LINE__);
    endIf(p, __LINE__);
}

void CGCPMDemod::createPhaseOffsets() {
    const char* p = kCpmDemodPath;
    const std::int32_t memory = memoryLength;
    const std::int32_t k = symbolMemoryStates;
    NumRef modIdx = toStaticSingletonMatrix(getParamNumRef(kRtpModIndex), 1);
    NumRef phase = getDWorkNumRefAsMatrix(kPhase);
    NumRef phaseNew = getDWorkNumRefAsMatrix(kPhaseNew);
    NumRef stPhase = getDWorkNumRefAsMatrix(kStPhase);
    NumRef phState = getDWorkNumRefAsMatrix(kPhState);

    append("In createPhaseOffsets", p, __LINE__);
    IdxRef dataIdx = localIdxVar(sint32T(), "dataIdx");
    IdxRef phaseIdx = localIdxVar(sint32T(), "phaseIdx");
    IdxRef prehistoryIdx = localIdxVar(sint32T(), "prehistoryIdx", int32Const(0), p, __LINE__);
    IdxRef i = localIdxVar(sint32T(), "i");
    NumRef deltaPhase = localNumVar(inputElementType, "deltaPhase");
    // A step of -1 walks back in time: position 0 is preceded by the last modulation index.
    IdxRef decOne = localIdxVar(sint32T(), "decOne", int32Const(-1), p, __LINE__);
    IdxRef idxHPrev = localIdxVar(sint32T(), "idx_h_prev");
    NumRef hPrev = localNumVar(inputElementType, "h_prev");
    if (memory > 0) {
        NumRef preHistData = getDWorkNumRefAsMatrix(kPreHistData);
        append(idxHPrev = 0, p, __LINE__);
        createIndexWrap(idxHPrev, decOne, modIndexCount);
        append(hPrev = modIdx[idxHPrev], p, __LINE__);
        beginCFor(i = 0, i < int32Const(memory), ++i, p, __LINE__);
        // A prehistory of ones, each scaled by its index. Every state is primed with the same
        // values, so the resulting phases differ only through the state's own symbols.
        append(preHistData[i] = realConst(1.0) * hPrev, p, __LINE__);
        createIndexWrap(idxHPrev, decOne, modIndexCount);
        append(hPrev = modIdx[idxHPrev], p, __LINE__);
        endCFor(p, __LINE__);
    }
    beginCFor(dataIdx = 0, dataIdx < int32Const(k), ++dataIdx, p, __LINE__);
    append(stPhase[0] = realConst(0.0), p, __LINE__);
    if (memory > 0) {
        NumRef stData = getDWorkNumRefAsMatrix(kStData);
        NumRef tmpInitData = getDWorkNumRefAsMatrix(kTmpInitData);
        append("Compute the data sequence with mapping", p, __LINE__);
        IdxRef symbIdx = localIdxVar(sint32T(), "symbIdx");
        NumRef stDataH = localNumVar(inputElementType, "stData_h");
        IdxRef inNum = localIdxVar(sint32T(), "inNum");
        IdxRef count = localIdxVar(sint32T(), "count", int32Const(memory - 1), p, __LINE__);
        append(inNum = dataIdx, p, __LINE__);
        beginCFor(i = 0, i < int32Const(memory), ++i, p, __LINE__);
        // count is both the element written and the counter, so the lowest digit lands in the last
        // element.
        createMemoryDigit(stData, count, inNum, count);
        endCFor(p, __LINE__);
        // The walk restarts for each state, because the previous loops left the index elsewhere.
        append(idxHPrev = 0, p, __LINE__);
        createIndexWrap(idxHPrev, decOne, modIndexCount);
        beginCFor(symbIdx = 0, symbIdx < int32Const(memory), ++symbIdx, p, __LINE__);
        append(hPrev = modIdx[idxHPrev], p, __LINE__);
        append(stDataH = cast(stData[symbIdx], inputElementType), p, __LINE__);
        // With indices 0.5, 0.25 and symbols 3, -1 the products are 3 * 0.25 = 0.75 and -1 * 0.5 =
        // -0.5.
        append(tmpInitData[symbIdx] = stDataH * hPrev, p, __LINE__);
        createIndexWrap(idxHPrev, decOne, modIndexCount);
        endCFor(p, __LINE__);
        // Reset inside the state loop, so that nothing of the previous state's symbols or phase
        // carries over.
        createModulatorReset(getDWorkNumRefAsMatrix(kPreHistData), stPhase[0]);
        beginCFor(symbIdx = 0, symbIdx < int32Const(memory), ++symbIdx, p, __LINE__);
        {
            IdxRef tempInputIdx = localIdxVar(sint32T(), "tempInputIdx");
            IdxRef zero = localIdxVar(sint32T(), "zero", int32Const(0), p, __LINE__);
            // Feeds the elements from last to first: for a memory of 3 the order is 2, 1, 0, which
            // makes element 0 the newest symbol.
            append(tempInputIdx = (int32Const(memory) - symbIdx) - int32Const(1), p, __LINE__);
            createPulseFilter(tmpInitData, tempInputIdx);
            // Each symbol's samples start at offset 0 and may overwrite the last ones, as only the
            // phase reached is used here.
            createPhaseIntegration(getDWorkNumRefAsMatrix(kModOutVec), zero);
        }
        endCFor(p, __LINE__);
    } else {
        // Without memory there are no symbols to feed, and the modulator is only reset to phase 0.
        NumRef d = localNumVar(sint32T(), "d");
        createModulatorReset(d, stPhase[0]);
    }
    append(phase[dataIdx] = phState[0], p, __LINE__);
    endCFor(p, __LINE__);

    append("Once we have the array of phase offsets, adjust them so that the ", p, __LINE__);
    append("phase corresponding to the preHistory is set to initialPhase and ", p, __LINE__);
    append("all others are adjusted accordingly", p, __LINE__);
    if (memory > 0) {
        // Uses the same digit order as the state loop above, so the result indexes the matching
        // element of phase; without memory it stays 0.
        createPrehistoryIndex(prehistoryIdx, false);
    }
    // Kept in a variable because the loop below also changes phase[prehistoryIdx]. With an offset
    // of 0.5 and a phase of 1.0 there, every state moves by -0.5.
    append(deltaPhase = getParamNumRef(kRtpPhaseOffset)[0] - phase[prehistoryIdx], p, __LINE__);
    beginCFor(dataIdx = 0, dataIdx < int32Const(k), ++dataIdx, p, __LINE__);
    append(phase[dataIdx] = phase[dataIdx] + deltaPhase, p, __LINE__);
    endCFor(p, __LINE__);
    beginCFor(phaseIdx = 0, phaseIdx < int32Const(phaseStateCount), ++phaseIdx, p, __LINE__);
    beginCFor(dataIdx = 0, dataIdx < int32Const(k), ++dataIdx, p, __LINE__);
    // The first k elements are the source and are copied onto themselves in row 0; later rows
    // start at k or beyond, so the source stays intact. With k = 4, row 2 and state 1, element 9
    // takes element 1.
    append(phase[phaseIdx * int32Const(k) + dataIdx] = phase[dataIdx], p, __LINE__);
    append(phaseNew[phaseIdx * int32Const(k) + dataIdx] = phase[dataIdx], p, __LINE__);
    endCFor(p, __LINE__);
    endCFor(p, __LINE__);
}

// ORVCG_POLES_OR_ZEROS: the output code of the all-pole direct form (a
// general emitter, and one for the floating-point path) and direct form
// transposed. N = statesPerChannel coefficients a set, a[0] leading; the
// taps of every sample start at a[1].
//   General direct form: a ring of the last N-1 outputs per channel, the
//   index moved one place back before each output is stored.
//   Floating-point direct form: a ring of N (one free slot), the index
//   moved on after every tap, the output divided by a0 unless it is 1.
//   Transposed: y = (x + s0)/a0, then sm = sm+1 - a[m+1]*y.
#include "codegen/ORVCG_POLES_OR_ZEROS.h"

// Plain C++ ifs are settled while emitting, whereas beginIf and beginCFor put a test or a loop
// into the generated code. Before each sample stateIdx marks the newest output, so two ascending
// runs meet the outputs newest first, in step with a1 to a[N-1]. With N = 4 and stateIdx = 1 the
// slots read are 1, 2, 0; the index then drops to 0 and the new output replaces the oldest.
void ORVCG_POLES_OR_ZEROS::emitAllPoleDFOutput(const NumRef& input, const NumRef& output, const NumRef& states,
                                               const NumRef& coeffs) {
    const int32_t N = statesPerChannel;
    const NumRef accum = localNumVar(accumType, "accum");
    const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, kPath, __LINE__);
    const IdxRef stateIdx = localIdxVar(sint32T(), "stateIdx");
    const IdxRef i = localIdxVar(sint32T(), "i");
    const IdxRef j = localIdxVar(sint32T(), "j");
    const IdxRef k = localIdxVar(sint32T(), "k");
    const IdxRef circ = getDWorkIdxRef(1);
    setDefaultProdType(prodType);
    setDefaultAccumType(accumRealType);

    beginCFor(k = 0, k < numChannels, ++k, kPath, __LINE__);
    const IdxRef offset = localIdxVar(sint32T(), "offset");
    // Channels lie N apart although the ring turns through slots 0 to N-2 only.
    append(offset = k * N, kPath, __LINE__);
    const IdxRef cfIdx = localIdxVar(sint32T(), "cfIdx");
    append(cfIdx = 0, kPath, __LINE__);
    append(stateIdx = circ, kPath, __LINE__);
    beginCFor(i = 0, i < frameLength, ++i, kPath, __LINE__);
    if (frameConstantCoeffs) {
        append(cfIdx = 1, kPath, __LINE__);
    } else {
        // Per-sample sets lie end to end: the taps leave cfIdx on the next set's a0, and this step
        // passes it. With N = 3 the first sample reads 1 and 2 and ends at 3, so the second starts
        // at 4.
        append(++cfIdx, kPath, __LINE__);
    }
    append(accum = input[ioIdx], kPath, __LINE__);
    beginCFor(j = stateIdx, j < N - 1, ++j, kPath, __LINE__);
    append(accum -= coeffs[cfIdx] * states[offset + j], kPath, __LINE__);
    append(++cfIdx, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    beginCFor(j = 0, j < stateIdx, ++j, kPath, __LINE__);
    append(accum -= coeffs[cfIdx] * states[offset + j], kPath, __LINE__);
    append(++cfIdx, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    append(output[ioIdx] = accum, kPath, __LINE__);
    // With N = 1 there are no taps and the index must stay put: a step back gives -1, and N - 2 is
    // -1 as well.
    if (N >= 2) {
        append(--stateIdx, kPath, __LINE__);
        beginIf(stateIdx < 0, kPath, __LINE__);
        append(stateIdx = N - 2, kPath, __LINE__);
        endIf(kPath, __LINE__);
    }
    // Feeds back the stored output and not accum, so the recursion works on the value in the
    // output's own type.
    append(states[offset + stateIdx] = output[ioIdx], kPath, __LINE__);
    append(++ioIdx, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    endCFor(kPath, __LINE__);
    append(circ = stateIdx, kPath, __LINE__);
}

// The free slot lets the read index serve as the write index too: N-1 wrapped steps forward in a
// ring of N end one place before the start, on the slot the taps did not read. With N = 4 and idxD
// = 2 the taps read 2, 3, 0 and stop at 1; the new output goes there and is the first one read for
// the next sample.
void ORVCG_POLES_OR_ZEROS::emitAllPoleDFOutputFloat(const NumRef& input, const NumRef& output,
                                                    const NumRef& states, const NumRef& coeffs) {
    const int32_t N = statesPerChannel;
    const NumRef accum = localNumVar(accumType, "accum");
    const IdxRef uIdx = localIdxVar(sint32T(), "uIdx", 0, kPath, __LINE__);
    const IdxRef yIdx = localIdxVar(sint32T(), "yIdx", 0, kPath, __LINE__);
    const IdxRef memIdx = localIdxVar(sint32T(), "memIdx", 0, kPath, __LINE__);
    const IdxRef idxD = localIdxVar(sint32T(), "idxD");
    const IdxRef i = localIdxVar(sint32T(), "i");
    const IdxRef j = localIdxVar(sint32T(), "j");
    const IdxRef k = localIdxVar(sint32T(), "k");
    const IdxRef circ = getDWorkIdxRef(1);

    beginCFor(k = 0, k < numChannels, ++k, kPath, __LINE__);
    const IdxRef cfIdx = localIdxVar(sint32T(), "cfIdx");
    append(cfIdx = 0, kPath, __LINE__);
    append(memIdx = k * N, kPath, __LINE__);
    append(idxD = circ, kPath, __LINE__);
    beginCFor(i = 0, i < frameLength, ++i, kPath, __LINE__);
    append(accum = input[uIdx], kPath, __LINE__);
    append(++uIdx, kPath, __LINE__);
    if (frameConstantCoeffs) append(cfIdx = 0, kPath, __LINE__);
    append(++cfIdx, kPath, __LINE__);
    beginCFor(j = 0, j < N - 1, ++j, kPath, __LINE__);
    append(accum -= coeffs[cfIdx] * states[memIdx + idxD], kPath, __LINE__);
    append(++cfIdx, kPath, __LINE__);
    append(++idxD, kPath, __LINE__);
    beginIf(idxD > N - 1, kPath, __LINE__);
    append(idxD = 0, kPath, __LINE__);
    endIf(kPath, __LINE__);
    endCFor(kPath, __LINE__);
    // The division has to come before both stores, because the taps of later samples expect
    // outputs already divided by a0.
    if (normalizeByA0) emitA0Normalization(accum, i, coeffs);
    append(states[memIdx + idxD] = accum, kPath, __LINE__);
    append(output[yIdx] = accum, kPath, __LINE__);
    append(++yIdx, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    endCFor(kPath, __LINE__);
    // Each channel starts from the same position and makes the same number of steps, so the last
    // channel's index stands for all.
    append(circ = idxD, kPath, __LINE__);
}

// Slots 0 to N-2 of a channel are rewritten for every sample. Slot N-1 is read but not written
// here, so it must hold zero for the last delay to become just -a[N-1]*y.
void ORVCG_POLES_OR_ZEROS::emitAllPoleDFTOutput(const NumRef& input, const NumRef& output, const NumRef& states,
                                                const NumRef& coeffs) {
    const int32_t N = statesPerChannel;
    const NumRef accum = localNumVar(accumType, "accum");
    const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, kPath, __LINE__);
    const IdxRef i = localIdxVar(sint32T(), "i");
    const IdxRef j = localIdxVar(sint32T(), "j");
    const IdxRef k = localIdxVar(sint32T(), "k");
    setDefaultProdType(prodType);
    setDefaultAccumType(accumRealType);

    beginCFor(k = 0, k < numChannels, ++k, kPath, __LINE__);
    const IdxRef cfIdx = localIdxVar(sint32T(), "cfIdx");
    append(cfIdx = 0, kPath, __LINE__);
    beginCFor(i = 0, i < frameLength, ++i, kPath, __LINE__);
    const IdxRef stateIdx = localIdxVar(sint32T(), "stateIdx");
    append(stateIdx = k * N, kPath, __LINE__);
    append(accum = input[ioIdx], kPath, __LINE__);
    append(accum += states[stateIdx], kPath, __LINE__);
    if (normalizeByA0) emitA0Normalization(accum, i, coeffs);
    // Must precede the delay update, which multiplies by output[ioIdx] and reuses accum as
    // scratch.
    append(output[ioIdx] = accum, kPath, __LINE__);
    if (frameConstantCoeffs) {
        append(cfIdx = 1, kPath, __LINE__);
    } else {
        append(++cfIdx, kPath, __LINE__);
    }
    beginCFor(j = 0, j < N - 1, ++j, kPath, __LINE__);
    // Going upwards takes the next slot's old value before the following pass overwrites it.
    append(accum = states[stateIdx + 1], kPath, __LINE__);
    append(accum -= coeffs[cfIdx] * output[ioIdx], kPath, __LINE__);
    append(states[stateIdx] = accum, kPath, __LINE__);
    append(++stateIdx, kPath, __LINE__);
    append(++cfIdx, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    append(++ioIdx, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    endCFor(kPath, __LINE__);
}

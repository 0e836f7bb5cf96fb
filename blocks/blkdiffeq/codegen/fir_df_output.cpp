// ORVCG_POLES_OR_ZEROS: the output code of the FIR direct form and direct
// form transposed, on both paths. L = statesPerChannel coefficients a set.
//   Direct form: a ring of the last L-1 inputs per channel, one circular
//   index for all channels; y = x*c0 + the ring from the index to its end,
//   then from its start, times c1..cL-1.
//   Transposed: y = s0 + x*c0, then sm = sm+1 + x*cm+1.
#include "codegen/ORVCG_POLES_OR_ZEROS.h"

// Before each sample idxN marks the newest stored input, so the two runs pair x[n-1], x[n-2] and
// so on with c1, c2 and so on. With L = 4 and idxN = 0 the first run reads slots 0, 1, 2 and the
// second is empty; the index then wraps to 2, where x[n] replaces x[n-3]. The next sample reads 2,
// then 0 and 1.
void ORVCG_POLES_OR_ZEROS::emitFirDFOutput(const NumRef& input, const NumRef& output, const NumRef& states,
                                           const NumRef& coeffs) {
    const int32_t L = statesPerChannel;
    const NumRef accum = localNumVar(accumType, "accum");
    const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, kPath, __LINE__);
    const IdxRef cfIdx = localIdxVar(sint32T(), "cfIdx", 0, kPath, __LINE__);
    const IdxRef memIdx = localIdxVar(sint32T(), "memIdx", 0, kPath, __LINE__);
    const IdxRef idxN = localIdxVar(sint32T(), "idxN");
    const IdxRef i = localIdxVar(sint32T(), "i");
    const IdxRef j = localIdxVar(sint32T(), "j");
    const IdxRef k = localIdxVar(sint32T(), "k");
    const IdxRef circ = getDWorkIdxRef(1);

    beginCFor(k = 0, k < numChannels, ++k, kPath, __LINE__);
    append(idxN = circ, kPath, __LINE__);
    append(cfIdx = 0, kPath, __LINE__);
    append(memIdx = k * L, kPath, __LINE__);
    setDefaultProdType(prodType);
    setDefaultAccumType(accumRealType);
    beginCFor(i = 0, i < frameLength, ++i, kPath, __LINE__);
    // With a set per sample no reset is wanted: cfIdx has advanced by L and already stands on c0
    // of the next set.
    if (frameConstantCoeffs) append(cfIdx = 0, kPath, __LINE__);
    append(accum = input[ioIdx] * coeffs[cfIdx], kPath, __LINE__);
    append(++cfIdx, kPath, __LINE__);
    beginCFor(j = idxN, j < L - 1, ++j, kPath, __LINE__);
    append(accum += states[memIdx + j] * coeffs[cfIdx], kPath, __LINE__);
    append(++cfIdx, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    beginCFor(j = 0, j < idxN, ++j, kPath, __LINE__);
    append(accum += states[memIdx + j] * coeffs[cfIdx], kPath, __LINE__);
    append(++cfIdx, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    // With L = 1 the ring has no taps and the index must stay put, since the wrap value L - 2
    // would be -1.
    if (L - 1 > 0) {
        append(--idxN, kPath, __LINE__);
        beginIf(idxN < 0, kPath, __LINE__);
        append(idxN = L - 2, kPath, __LINE__);
        endIf(kPath, __LINE__);
    }
    // Stored only after both runs, since this slot held the oldest input, which the last tap still
    // needed. It also precedes the output store, so x[n] is still intact should input and output
    // share memory.
    append(states[memIdx + idxN] = input[ioIdx], kPath, __LINE__);
    append(output[ioIdx] = accum, kPath, __LINE__);
    append(++ioIdx, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    endCFor(kPath, __LINE__);
    append(circ = idxN, kPath, __LINE__);
}

// Slot L-1 of each channel is read as the last next state but not written here, so it must hold
// zero for the last delay to be just x*c[L-1]. For L above 1 the input is read again for the
// delays after the output is stored, so the two must not share memory.
void ORVCG_POLES_OR_ZEROS::emitFirDFTOutput(const NumRef& input, const NumRef& output, const NumRef& states,
                                            const NumRef& coeffs) {
    const int32_t L = statesPerChannel;
    const NumRef accum = localNumVar(accumType, "accum");
    const IdxRef uIdx = localIdxVar(sint32T(), "uIdx", 0, kPath, __LINE__);
    const IdxRef yIdx = localIdxVar(sint32T(), "yIdx", 0, kPath, __LINE__);
    const IdxRef cfIdx = localIdxVar(sint32T(), "cfIdx", 0, kPath, __LINE__);
    const IdxRef memIdx = localIdxVar(sint32T(), "memIdx", 0, kPath, __LINE__);
    const IdxRef i = localIdxVar(sint32T(), "i");
    const IdxRef j = localIdxVar(sint32T(), "j");
    const IdxRef k = localIdxVar(sint32T(), "k");
    setDefaultProdType(prodType);
    setDefaultAccumType(accumRealType);

    beginCFor(k = 0, k < numChannels, ++k, kPath, __LINE__);
    append(cfIdx = 0, kPath, __LINE__);
    beginCFor(i = 0, i < frameLength, ++i, kPath, __LINE__);
    // Rewound for every sample, because the delay update below walks memIdx up the channel's
    // slots.
    append(memIdx = k * L, kPath, __LINE__);
    const IdxRef nextMemIdx = localIdxVar(sint32T(), "nextMemIdx");
    append(nextMemIdx = memIdx + 1, kPath, __LINE__);
    append(accum = states[memIdx], kPath, __LINE__);
    append(accum += input[uIdx] * coeffs[cfIdx], kPath, __LINE__);
    append(++cfIdx, kPath, __LINE__);
    append(output[yIdx] = accum, kPath, __LINE__);
    append(++yIdx, kPath, __LINE__);
    beginCFor(j = 0, j < L - 1, ++j, kPath, __LINE__);
    append(accum = states[nextMemIdx], kPath, __LINE__);
    append(++nextMemIdx, kPath, __LINE__);
    append(accum += input[uIdx] * coeffs[cfIdx], kPath, __LINE__);
    append(++cfIdx, kPath, __LINE__);
    // The next slot was read just above and is overwritten only in the following pass, so each
    // delay takes over a value from the previous sample.
    append(states[memIdx] = accum, kPath, __LINE__);
    append(++memIdx, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    append(++uIdx, kPath, __LINE__);
    if (frameConstantCoeffs) append(cfIdx = 0, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    endCFor(kPath, __LINE__);
}

// ORVCG_POLES_OR_ZEROS: the output code of the FIR and all-pole lattices,
// on both paths. N = statesPerChannel reflection coefficients a set; only
// the backward products take conj(K) (complex coefficients).
//   FIR: stages 1..N, f = f + K*g(-1), g = g(-1) + conj(K)*f, y = fN; the
//   first stage before the stage loop, the last (forward only) after it.
//   All-pole: stages N..1, f = f - K*g(-1), g = g(-1) + f*conj(K), y = f0,
//   stored as state 0.
#include "codegen/ORVCG_POLES_OR_ZEROS.h"

// Emits the per-sample loops of both lattices over one state vector with N elements per channel,
// the backward values g of the previous sample. In each emitter acc1 carries the forward value f
// through the stages, acc0 forms the next backward value, and tmpState holds f in the states' type
// for the backward product. The backward products get their coefficient here, while the forward
// products read coeffs directly. The input and output index runs on across channels, whereas the
// coefficient index restarts for each channel, so all channels share the same sets.
ORVCG_POLES_OR_ZEROS::NumVal ORVCG_POLES_OR_ZEROS::backwardCoefficient(const NumRef& coeffs,
                                                                       const IdxRef& cfIdx) const {
    // Formed in the coefficients' own format, as the filter object forms
    // it: the negated imaginary part wraps or saturates there (the most
    // negative value has no positive twin in it).
    if (coeffsComplex) return cast(complexConjugate(coeffs[cfIdx]), matrixBaseT(coeffs));
    return coeffs[cfIdx];
}

// Walks the states upwards, and each stage reads the old g in states[memIdx] for both products
// before overwriting it. The first stage is emitted unconditionally, so N must be at least 1.
void ORVCG_POLES_OR_ZEROS::emitFirLatticeOutput(const NumRef& input, const NumRef& output, const NumRef& states,
                                                const NumRef& coeffs) {
    const int32_t N = statesPerChannel;
    const NumRef tmpState = localNumVar(matrixBaseT(states), "tmpState");
    const NumRef acc0 = localNumVar(accumType, "acc0");
    const NumRef acc1 = localNumVar(accumType, "acc1");
    const NumRef accPrev = localNumVar(accumType, "accPrev");
    const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, kPath, __LINE__);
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
    append(memIdx = k * N, kPath, __LINE__);
    append(acc1 = input[ioIdx], kPath, __LINE__);
    append(tmpState = input[ioIdx], kPath, __LINE__);
    append(acc0 = states[memIdx], kPath, __LINE__);
    append(acc0 += backwardCoefficient(coeffs, cfIdx) * tmpState, kPath, __LINE__);
    append(acc1 += states[memIdx] * coeffs[cfIdx], kPath, __LINE__);
    append(++cfIdx, kPath, __LINE__);
    // The backward value entering stage 1 is the input itself, so state 0 simply becomes the
    // current sample for the next one to read.
    append(states[memIdx] = tmpState, kPath, __LINE__);
    append(++memIdx, kPath, __LINE__);
    // The loop covers stages 2 to N - 1: one pass for N = 3, none for N = 1 or 2.
    beginCFor(j = 0, j < N - 2, ++j, kPath, __LINE__);
    // acc0 is about to be reused for this stage's g, so the previous stage's g is kept here until
    // the old state has been read and can be replaced.
    append(accPrev = acc0, kPath, __LINE__);
    append(tmpState = acc1, kPath, __LINE__);
    append(acc0 = states[memIdx], kPath, __LINE__);
    append(acc0 += backwardCoefficient(coeffs, cfIdx) * tmpState, kPath, __LINE__);
    append(acc1 += states[memIdx] * coeffs[cfIdx], kPath, __LINE__);
    append(++cfIdx, kPath, __LINE__);
    append(states[memIdx] = accPrev, kPath, __LINE__);
    append(++memIdx, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    if (N > 1) {
        append(acc1 += coeffs[cfIdx] * states[memIdx], kPath, __LINE__);
        append(++cfIdx, kPath, __LINE__);
        // The last stage's own g has no reader, so only the g entering that stage is stored.
        append(states[memIdx] = acc0, kPath, __LINE__);
    }
    append(output[ioIdx] = acc1, kPath, __LINE__);
    append(++ioIdx, kPath, __LINE__);
    // The stages have advanced cfIdx by N, so this returns to the start of the single set.
    // Per-sample sets need no step: with N = 4, sample 1 simply starts at coefficient 4.
    if (frameConstantCoeffs) append(cfIdx -= N, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    endCFor(kPath, __LINE__);
}

// Walks the states downwards, because each stage derives the lower f from the higher one. Unlike
// the FIR form, the backward product uses the f just computed in the same stage, so the acc1
// update must come before tmpState is taken.
void ORVCG_POLES_OR_ZEROS::emitAllPoleLatticeOutput(const NumRef& input, const NumRef& output,
                                                    const NumRef& states, const NumRef& coeffs) {
    const int32_t N = statesPerChannel;
    const NumRef tmpState = localNumVar(matrixBaseT(states), "tmpState");
    const NumRef acc0 = localNumVar(accumType, "acc0");
    const NumRef acc1 = localNumVar(accumType, "acc1");
    const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, kPath, __LINE__);
    const IdxRef cfIdx = localIdxVar(sint32T(), "cfIdx", 0, kPath, __LINE__);
    const IdxRef memIdx = localIdxVar(sint32T(), "memIdx", 0, kPath, __LINE__);
    const IdxRef i = localIdxVar(sint32T(), "i");
    const IdxRef j = localIdxVar(sint32T(), "j");
    const IdxRef k = localIdxVar(sint32T(), "k");
    setDefaultProdType(prodType);
    setDefaultAccumType(accumRealType);

    beginCFor(k = 0, k < numChannels, ++k, kPath, __LINE__);
    append(cfIdx = N - 1, kPath, __LINE__);
    beginCFor(i = 0, i < frameLength, ++i, kPath, __LINE__);
    append(memIdx = (N - 1) + k * N, kPath, __LINE__);
    append(acc1 = input[ioIdx], kPath, __LINE__);
    append(acc1 -= coeffs[cfIdx] * states[memIdx], kPath, __LINE__);
    append(--cfIdx, kPath, __LINE__);
    beginCFor(j = 0, j < N - 1, ++j, kPath, __LINE__);
    append(--memIdx, kPath, __LINE__);
    append(acc1 -= coeffs[cfIdx] * states[memIdx], kPath, __LINE__);
    append(acc0 = states[memIdx], kPath, __LINE__);
    append(tmpState = acc1, kPath, __LINE__);
    append(acc0 += tmpState * backwardCoefficient(coeffs, cfIdx), kPath, __LINE__);
    append(--cfIdx, kPath, __LINE__);
    // The new g belongs one element up, where the old value was already used by the preceding
    // stage; storing it at memIdx would destroy the wrong state.
    append(states[memIdx + 1] = acc0, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    append(states[memIdx] = acc1, kPath, __LINE__);
    append(output[ioIdx] = acc1, kPath, __LINE__);
    append(++ioIdx, kPath, __LINE__);
    if (frameConstantCoeffs) {
        append(cfIdx = N - 1, kPath, __LINE__);
    } else {
        // N decrements leave cfIdx one below the current set, so 2 * N reaches the last
        // coefficient of the next. With N = 3, sample 0 goes from 2 down to -1, then to 5, the end
        // of the set at 3..5.
        append(cfIdx += 2 * N, kPath, __LINE__);
    }
    endCFor(kPath, __LINE__);
    endCFor(kPath, __LINE__);
}

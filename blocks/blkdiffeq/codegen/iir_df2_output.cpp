// ORVCGIIR: the output code of direct form II, per channel and sample
//   w = x - a1*w[n-1] - ... - aM*w[n-M] (divided by a0 when normalizing);
//   y = b0*w + b1*w[n-1] + ... + bN*w[n-N]
// over one circular delay line of L = max(N, M) + 1 elements per channel,
// whose position "CIRCBUFFIDX" keeps for all channels. The fixed-point
// form stores w first and reads past values from the position + 1; the
// floating-point form reads them from the position and stores w last, and
// sums as the simulation does: each sum starts from 0 and takes its taps in
// increasing order, then x joins the denominator sum and b0*w the numerator
// sum, so every rounding falls where it falls in the simulation.
#include "codegen/ORVCGIIR.h"

void ORVCGIIR::emitDF2Output(const NumRef& input, const NumRef& output, const NumRef& states, const CG::Type*,
                             const NumRef& num, const NumRef& den) {
    const int32_t n = numOrder;
    const int32_t m = denOrder;
    const int32_t length = delayLineLength;
    const IdxRef circ = getDWorkIdxRef(1);
    const NumRef numAccum = localNumVar(numAccumType, "numAccum");
    const NumRef denAccum = localNumVar(denAccumType, "denAccum");
    const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, kPath, __LINE__);
    const IdxRef idxN = localIdxVar(sint32T(), "idxN", 0, kPath, __LINE__);
    const IdxRef tmpIdx = localIdxVar(sint32T(), "tmpIdx");
    const IdxRef i = localIdxVar(sint32T(), "i");
    const IdxRef j = localIdxVar(sint32T(), "j");
    const IdxRef k = localIdxVar(sint32T(), "k");

    beginCFor(k = 0, k < numChannels, ++k, kPath, __LINE__);
    const IdxRef memOffset = localIdxVar(sint32T(), "memOffset");
    append(memOffset = k * length, kPath, __LINE__);
    const IdxRef numIdx = localIdxVar(sint32T(), "numIdx", 1, kPath, __LINE__);
    const IdxRef denIdx = localIdxVar(sint32T(), "denIdx", 1, kPath, __LINE__);
    append(idxN = circ[0], kPath, __LINE__);

    beginCFor(i = 0, i < frameLength, ++i, kPath, __LINE__);
    useDenominatorTypes();
    append(denAccum = input[ioIdx], kPath, __LINE__);
    append(tmpIdx = idxN, kPath, __LINE__);
    beginCFor(j = m, j > 0, --j, kPath, __LINE__);
    append(++tmpIdx, kPath, __LINE__);
    emitWrapAbove(tmpIdx, length - 1, 0, __LINE__);
    append(denAccum -= den[denIdx] * states[memOffset + tmpIdx], kPath, __LINE__);
    append(++denIdx, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    append(states[memOffset + idxN] = denAccum, kPath, __LINE__);

    useNumeratorTypes();
    append(numAccum = firstCoefficient(num, i, n) * states[memOffset + idxN], kPath, __LINE__);
    append(tmpIdx = idxN, kPath, __LINE__);
    beginCFor(j = n, j > 0, --j, kPath, __LINE__);
    append(++tmpIdx, kPath, __LINE__);
    emitWrapAbove(tmpIdx, length - 1, 0, __LINE__);
    append(numAccum += num[numIdx] * states[memOffset + tmpIdx], kPath, __LINE__);
    append(++numIdx, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    append(output[ioIdx] = numAccum, kPath, __LINE__);
    append(++ioIdx, kPath, __LINE__);
    append(--idxN, kPath, __LINE__);
    emitWrapBelowZero(idxN, length - 1, __LINE__);
    emitNextSampleCoefficientIndices(numIdx, denIdx, __LINE__);
    endCFor(kPath, __LINE__);
    endCFor(kPath, __LINE__);
    append(circ[0] = idxN, kPath, __LINE__);
}

void ORVCGIIR::emitDF2OutputFloat(const NumRef& input, const NumRef& output, const NumRef& states,
                                  const CG::Type* stateType, const NumRef& num, const NumRef& den) {
    const int32_t n = numOrder;
    const int32_t m = denOrder;
    const int32_t length = delayLineLength;
    const IdxRef circ = getDWorkIdxRef(1);
    const NumRef numAccum = localNumVar(numAccumType, "numAccum");
    const NumRef denAccum = localNumVar(denAccumType, "denAccum");
    const NumRef tmpState = localNumVar(stateType, "tmpState");
    const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, kPath, __LINE__);
    const IdxRef idxN = localIdxVar(sint32T(), "idxN", 0, kPath, __LINE__);
    const IdxRef i = localIdxVar(sint32T(), "i");
    const IdxRef j = localIdxVar(sint32T(), "j");
    const IdxRef k = localIdxVar(sint32T(), "k");
    const IdxRef numIdx = localIdxVar(sint32T(), "numIdx");
    const IdxRef denIdx = localIdxVar(sint32T(), "denIdx");
    // The tap index passes the last element: back to the first.
    auto wrapTap = [&](const IdxRef& tmpIdx, int line) {
        beginIf(tmpIdx >= length, kPath, line);
        append(tmpIdx = 0, kPath, line);
        endIf(kPath, line);
    };

    beginCFor(k = 0, k < numChannels, ++k, kPath, __LINE__);
    const IdxRef memOffset = localIdxVar(sint32T(), "memOffset");
    append(memOffset = k * length, kPath, __LINE__);
    append(idxN = circ[0], kPath, __LINE__);

    beginCFor(i = 0, i < frameLength, ++i, kPath, __LINE__);
    append(denAccum = 0, kPath, __LINE__);
    if (frameConstantCoeffs) {
        append(denIdx = 1, kPath, __LINE__);
    } else {
        append(denIdx = 1 + i * (m + 1), kPath, __LINE__);
    }
    const IdxRef tmpIdx = localIdxVar(sint32T(), "tmpIdx");
    append(tmpIdx = idxN, kPath, __LINE__);
    beginCFor(j = 0, j < m, ++j, kPath, __LINE__);
    append(denAccum -= den[denIdx] * states[memOffset + tmpIdx], kPath, __LINE__);
    append(++denIdx, kPath, __LINE__);
    append(++tmpIdx, kPath, __LINE__);
    wrapTap(tmpIdx, __LINE__);
    endCFor(kPath, __LINE__);
    append(denAccum += input[ioIdx], kPath, __LINE__);
    if (normalizeByA0) emitA0Normalization(denAccum, i, den);
    append(tmpState = denAccum, kPath, __LINE__);
    append(numAccum = 0, kPath, __LINE__);
    append(tmpIdx = idxN, kPath, __LINE__);
    if (frameConstantCoeffs) {
        append(numIdx = 1, kPath, __LINE__);
    } else {
        append(numIdx = 1 + i * (n + 1), kPath, __LINE__);
    }
    beginCFor(j = 0, j < n, ++j, kPath, __LINE__);
    append(numAccum += num[numIdx] * states[memOffset + tmpIdx], kPath, __LINE__);
    append(++numIdx, kPath, __LINE__);
    append(++tmpIdx, kPath, __LINE__);
    wrapTap(tmpIdx, __LINE__);
    endCFor(kPath, __LINE__);
    append(output[ioIdx] = firstCoefficient(num, i, n) * tmpState + numAccum, kPath, __LINE__);
    append(++ioIdx, kPath, __LINE__);
    append(--idxN, kPath, __LINE__);
    emitWrapBelowZero(idxN, length - 1, __LINE__);
    append(states[memOffset + idxN] = denAccum, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    endCFor(kPath, __LINE__);
    append(circ[0] = idxN, kPath, __LINE__);
}

// ORVCGIIR: the output code of direct form I, per channel and sample
//   y = (b0*x + b1*x[n-1] + ... + bN*x[n-N] - a1*y[n-1] - ... - aM*y[n-M]) / a0
// over a ring of past inputs and one of past outputs per channel, whose
// positions "CIRCBUFFIDX" keeps for all channels. The floating-point form
// keeps both rings in one work vector, one element longer than the taps,
// and advances the positions through the taps; the fixed-point form keeps
// rings of exactly the taps and reads each in two runs that never wrap.
#include "codegen/ORVCGIIR.h"

// Each ring has one slot more than its taps, so stepping the position through them leaves it on
// the free slot, where the new value goes and where the next sample starts reading. With n = 2 and
// idxN = 1 the taps read slots 1 and 2, the index wraps to 0 and x[n] is stored there. One
// accumulator serves both halves of the sum.
void ORVCGIIR::emitDF1OutputFloat(const NumRef& input, const NumRef& output, const NumRef& num,
                                  const NumRef& den) {
    const int32_t n = numOrder;
    const int32_t m = denOrder;
    const NumRef states = toStaticSingletonMatrix(getDWorkNumRef(0), 1);
    const IdxRef circ = getDWorkIdxRef(1);
    const NumRef sum = localNumVar(numAccumType, "sum", 0, kPath, __LINE__);
    const IdxRef uIdx = localIdxVar(sint32T(), "uIdx", 0, kPath, __LINE__);
    const IdxRef yIdx = localIdxVar(sint32T(), "yIdx", 0, kPath, __LINE__);
    const IdxRef curIdx = localIdxVar(sint32T(), "curIdx", 0, kPath, __LINE__);
    const IdxRef idxN = localIdxVar(sint32T(), "idxN", circ[0], kPath, __LINE__);
    const IdxRef idxD = localIdxVar(sint32T(), "idxD", circ[1], kPath, __LINE__);
    const IdxRef i = localIdxVar(sint32T(), "i");
    const IdxRef j = localIdxVar(sint32T(), "j");
    const IdxRef k = localIdxVar(sint32T(), "k");

    beginCFor(k = 0, k < numChannels, ++k, kPath, __LINE__);
    const IdxRef numIdx = localIdxVar(sint32T(), "numIdx", 0, kPath, __LINE__);
    const IdxRef denIdx = localIdxVar(sint32T(), "denIdx", 0, kPath, __LINE__);
    const IdxRef inputStateIdx = localIdxVar(sint32T(), "inputStateIdx");
    // A channel takes n+1 input slots followed by m+1 output slots. With n = 2 and m = 3 channel 1
    // starts at 7 and its outputs at 10.
    append(inputStateIdx = k * (n + m + 2), kPath, __LINE__);
    const IdxRef outputStateIdx = localIdxVar(sint32T(), "outputStateIdx");
    append(outputStateIdx = inputStateIdx + (n + 1), kPath, __LINE__);
    // Both positions are reloaded for each channel, as the previous channel has moved them on by a
    // whole frame.
    append(idxN = circ[0], kPath, __LINE__);
    append(idxD = circ[1], kPath, __LINE__);

    beginCFor(i = 0, i < frameLength, ++i, kPath, __LINE__);
    // With a set per sample there is no reset: the taps leave numIdx and denIdx on b0 and a0 of
    // the next set.
    if (frameConstantCoeffs) {
        append(numIdx = 0, kPath, __LINE__);
        append(denIdx = 0, kPath, __LINE__);
    }
    append(sum = input[uIdx] * num[numIdx], kPath, __LINE__);
    append(++numIdx, kPath, __LINE__);
    beginCFor(j = 0, j < n, ++j, kPath, __LINE__);
    append(curIdx = inputStateIdx + idxN, kPath, __LINE__);
    append(sum += states[curIdx] * num[numIdx], kPath, __LINE__);
    append(++numIdx, kPath, __LINE__);
    append(++idxN, kPath, __LINE__);
    // The slots run from 0 to n inclusive, hence n as the limit and not n - 1.
    emitWrapAbove(idxN, n, 0, __LINE__);
    endCFor(kPath, __LINE__);
    append(curIdx = inputStateIdx + idxN, kPath, __LINE__);
    append(states[curIdx] = input[uIdx], kPath, __LINE__);
    append(++uIdx, kPath, __LINE__);

    append(++denIdx, kPath, __LINE__);  // a0
    beginCFor(j = 0, j < m, ++j, kPath, __LINE__);
    append(curIdx = outputStateIdx + idxD, kPath, __LINE__);
    append(sum -= states[curIdx] * den[denIdx], kPath, __LINE__);
    append(++denIdx, kPath, __LINE__);
    append(++idxD, kPath, __LINE__);
    emitWrapAbove(idxD, m, 0, __LINE__);
    endCFor(kPath, __LINE__);
    append(curIdx = outputStateIdx + idxD, kPath, __LINE__);
    // Comes before the two stores so that the output ring holds y and not a0*y, which is what the
    // a1 to aM taps need.
    if (normalizeByA0) emitA0Normalization(sum, i, den);
    append(states[curIdx] = sum, kPath, __LINE__);
    append(output[yIdx] = sum, kPath, __LINE__);
    append(++yIdx, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    endCFor(kPath, __LINE__);
    append(circ[0] = idxN, kPath, __LINE__);
    append(circ[1] = idxD, kPath, __LINE__);
}

// The two rings sit in separate work vectors with n and m slots per channel and no free slot. The
// positions therefore stay still while the taps are read, then step back one place, and the new
// values replace the oldest. The feedforward and feedback parts use accumulators of their own, the
// first handing its sum to the second.
void ORVCGIIR::emitDF1Output(const NumRef& input, const NumRef& output, const NumRef& num, const NumRef& den) {
    const int32_t n = numOrder;
    const int32_t m = denOrder;
    const NumRef zeroStates = toStaticSingletonMatrix(getDWorkNumRef(0), 1);
    const NumRef poleStates = toStaticSingletonMatrix(getDWorkNumRef(1), 1);
    const IdxRef circ = getDWorkIdxRef(2);
    const NumRef numAccum = localNumVar(numAccumType, "numAccum");
    const NumRef denAccum = localNumVar(denAccumType, "denAccum");
    const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, kPath, __LINE__);
    const IdxRef i = localIdxVar(sint32T(), "i");
    const IdxRef j = localIdxVar(sint32T(), "j");
    const IdxRef k = localIdxVar(sint32T(), "k");
    const IdxRef numIdx = localIdxVar(sint32T(), "numIdx", 0, kPath, __LINE__);
    const IdxRef denIdx = localIdxVar(sint32T(), "denIdx", 0, kPath, __LINE__);
    const IdxRef inputStateIdx = localIdxVar(sint32T(), "inputStateIdx");
    const IdxRef outputStateIdx = localIdxVar(sint32T(), "outputStateIdx");

    beginCFor(k = 0, k < numChannels, ++k, kPath, __LINE__);
    const IdxRef inputStateOffset = localIdxVar(sint32T(), "inputStateOffset");
    append(inputStateOffset = k * n, kPath, __LINE__);
    const IdxRef outputStateOffset = localIdxVar(sint32T(), "outputStateOffset");
    append(outputStateOffset = k * m, kPath, __LINE__);
    append(inputStateIdx = circ[0], kPath, __LINE__);
    append(outputStateIdx = circ[1], kPath, __LINE__);

    beginCFor(i = 0, i < frameLength, ++i, kPath, __LINE__);
    if (frameConstantCoeffs) {
        append(numIdx = 1, kPath, __LINE__);
        append(denIdx = 1, kPath, __LINE__);
    } else {
        // Worked out afresh from i, straight to the set's second coefficient: with n = 2 and i = 3
        // the set begins at 9 and b1 is at 10. b0 is fetched separately below.
        append(numIdx = i * (n + 1) + 1, kPath, __LINE__);
        append(denIdx = i * (m + 1) + 1, kPath, __LINE__);
    }
    useNumeratorTypes();
    append(numAccum = firstCoefficient(num, i, n) * input[ioIdx], kPath, __LINE__);
    // A ring read from the current position to its end, then from its
    // start up to the position: accum -op= coeffs[coefIdx++] * ring[offset + j].
    auto readRing = [&](const NumRef& accum, bool add, const NumRef& coeffs, const IdxRef& coefIdx,
                        const NumRef& ring, const IdxRef& offset, const IdxRef& position, int32_t order, int line) {
        // This C++ loop runs while emitting and leaves two loops in the generated code. coefIdx
        // carries on from one to the other: with order 3 and position 1, slots 1, 2, 0 meet
        // coefficients 1, 2, 3 of the set.
        for (int run = 0; run < 2; ++run) {
            if (run == 0) {
                beginCFor(j = position, j < order, ++j, kPath, line);
            } else {
                beginCFor(j = 0, j < position, ++j, kPath, line);
            }
            const ExprH product = coeffs[coefIdx] * ring[offset + j];
            append(add ? (accum += product) : (accum -= product), kPath, line);
            append(++coefIdx, kPath, line);
            endCFor(kPath, line);
        }
    };
    readRing(numAccum, true, num, numIdx, zeroStates, inputStateOffset, inputStateIdx, n, __LINE__);

    // Switched before the handover, so that the subtractions after it are built with the
    // denominator's types.
    useDenominatorTypes();
    append(denAccum = numAccum, kPath, __LINE__);
    readRing(denAccum, false, den, denIdx, poleStates, outputStateOffset, outputStateIdx, m, __LINE__);
    append(output[ioIdx] = denAccum, kPath, __LINE__);

    append(--inputStateIdx, kPath, __LINE__);
    // For n = 3 a position of 0 becomes -1 and then 2, the last slot.
    emitWrapBelowZero(inputStateIdx, n - 1, __LINE__);
    append(--outputStateIdx, kPath, __LINE__);
    emitWrapBelowZero(outputStateIdx, m - 1, __LINE__);
    append(zeroStates[inputStateOffset + inputStateIdx] = input[ioIdx], kPath, __LINE__);
    // Reads the stored output back, so the feedback carries the value in the output's type and not
    // in denAccum's.
    append(poleStates[outputStateOffset + outputStateIdx] = output[ioIdx], kPath, __LINE__);
    append(++ioIdx, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    endCFor(kPath, __LINE__);
    // Saved once, after the channel loop: the channels start alike and move by the same number of
    // steps, so the last one's positions hold for all.
    append(circ[0] = inputStateIdx, kPath, __LINE__);
    append(circ[1] = outputStateIdx, kPath, __LINE__);
}

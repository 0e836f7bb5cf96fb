// ORVCGIIR: the output code of direct form II transposed, on both paths.
// Per channel and sample, with the states z1..zL-1 of the channel and a zL
// that always holds zero:
//   y = b0*x + z1 (divided by a0 when normalizing);
//   zm = zm+1 + bm*x - am*y, a term whose index exceeds its order absent.
#include "codegen/ORVCGIIR.h"

void ORVCGIIR::emitDF2TOutput(const NumRef& input, const NumRef& output, const NumRef& states, const NumRef& num,
                              const NumRef& den) {
    const NumRef numAccum = localNumVar(numAccumType, "numAccum");
    const NumRef denAccum = localNumVar(denAccumType, "denAccum");
    const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, kPath, __LINE__);
    const IdxRef i = localIdxVar(sint32T(), "i");
    const IdxRef j = localIdxVar(sint32T(), "j");
    const IdxRef k = localIdxVar(sint32T(), "k");
    const IdxRef numIdx = localIdxVar(sint32T(), "numIdx");
    const IdxRef denIdx = localIdxVar(sint32T(), "denIdx");

    beginCFor(k = 0, k < numChannels, ++k, kPath, __LINE__);
    append(numIdx = 1, kPath, __LINE__);
    append(denIdx = 1, kPath, __LINE__);
    beginCFor(i = 0, i < frameLength, ++i, kPath, __LINE__);
    const IdxRef memIdx = localIdxVar(sint32T(), "memIdx");
    append(memIdx = k * delayLineLength, kPath, __LINE__);

    useNumeratorTypes();
    if (frameConstantCoeffs) {
        append(numAccum = num[0] * input[ioIdx], kPath, __LINE__);
    } else {
        append(numAccum = num[i * (numOrder + 1)] * input[ioIdx], kPath, __LINE__);
    }
    append(numAccum += states[memIdx], kPath, __LINE__);
    if (normalizeByA0) emitA0Normalization(numAccum, i, den);
    append(output[ioIdx] = numAccum, kPath, __LINE__);

    // Taps both sides have.
    beginCFor(j = 0, j < minOrder, ++j, kPath, __LINE__);
    append(numAccum = states[memIdx + 1], kPath, __LINE__);
    append(numAccum += num[numIdx] * input[ioIdx], kPath, __LINE__);
    useDenominatorTypes();
    append(denAccum = numAccum, kPath, __LINE__);
    append(denAccum -= den[denIdx] * output[ioIdx], kPath, __LINE__);
    append(states[memIdx] = denAccum, kPath, __LINE__);
    append(++memIdx, kPath, __LINE__);
    append(++numIdx, kPath, __LINE__);
    append(++denIdx, kPath, __LINE__);
    endCFor(kPath, __LINE__);

    if (denOrder > numOrder) {
        // Denominator taps past the numerator's, continuing from j.
        beginCFor(j = j, j < denOrder, ++j, kPath, __LINE__);
        append(denAccum = states[memIdx + 1], kPath, __LINE__);
        append(denAccum -= den[denIdx] * output[ioIdx], kPath, __LINE__);
        append(states[memIdx] = denAccum, kPath, __LINE__);
        append(++memIdx, kPath, __LINE__);
        append(++denIdx, kPath, __LINE__);
        endCFor(kPath, __LINE__);
    }
    if (numOrder > denOrder) {
        useNumeratorTypes();
        beginCFor(j = j, j < numOrder, ++j, kPath, __LINE__);
        append(numAccum = states[memIdx + 1], kPath, __LINE__);
        append(numAccum += num[numIdx] * input[ioIdx], kPath, __LINE__);
        append(states[memIdx] = numAccum, kPath, __LINE__);
        append(++memIdx, kPath, __LINE__);
        append(++numIdx, kPath, __LINE__);
        endCFor(kPath, __LINE__);
    }
    append(++ioIdx, kPath, __LINE__);
    emitNextSampleCoefficientIndices(numIdx, denIdx, __LINE__);
    endCFor(kPath, __LINE__);
    endCFor(kPath, __LINE__);
}

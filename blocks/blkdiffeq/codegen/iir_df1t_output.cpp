// ORVCGIIR: the output code of direct form I transposed, per channel and
// sample, with zero states Z0..ZN and pole states P0..PM:
//   w = x - P0 (divided by a0 when normalizing); y = Z0 + b0*w;
//   Zm = Zm+1 + bm+1*w, Pm = Pm+1 + am+1*w.
// ZN and PM are never written. The floating-point form keeps both in one
// work vector; the fixed-point form in two, with w quantised to the
// multiplicand's type.
#include "codegen/ORVCGIIR.h"

#include <optional>

#include "velshared/predicates.h"

void ORVCGIIR::emitDF1TOutputFloat(const NumRef& input, const NumRef& output, const NumRef& num,
                                   const NumRef& den) {
    const int32_t n = numOrder;
    const int32_t m = denOrder;
    const NumRef states = toStaticSingletonMatrix(getDWorkNumRef(0), 1);
    const NumRef sum = localNumVar(numAccumType, "sum", 0, kPath, __LINE__);
    const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, kPath, __LINE__);
    const IdxRef i = localIdxVar(sint32T(), "i");
    const IdxRef j = localIdxVar(sint32T(), "j");
    const IdxRef k = localIdxVar(sint32T(), "k");

    beginCFor(k = 0, k < numChannels, ++k, kPath, __LINE__);
    const IdxRef numIdx = localIdxVar(sint32T(), "numIdx", 0, kPath, __LINE__);
    const IdxRef denIdx = localIdxVar(sint32T(), "denIdx", 0, kPath, __LINE__);
    beginCFor(i = 0, i < frameLength, ++i, kPath, __LINE__);
    const IdxRef numStateIdx = localIdxVar(sint32T(), "numStateIdx");
    append(numStateIdx = k * (n + m + 2), kPath, __LINE__);
    const IdxRef denStateIdx = localIdxVar(sint32T(), "denStateIdx");
    append(denStateIdx = numStateIdx + (n + 1), kPath, __LINE__);
    const IdxRef nextNumStateIdx = localIdxVar(sint32T(), "nextNumStateIdx");
    append(nextNumStateIdx = numStateIdx + 1, kPath, __LINE__);
    const IdxRef nextDenStateIdx = localIdxVar(sint32T(), "nextDenStateIdx");
    append(nextDenStateIdx = denStateIdx + 1, kPath, __LINE__);
    if (frameConstantCoeffs) {
        append(numIdx = 0, kPath, __LINE__);
        append(denIdx = 0, kPath, __LINE__);
    }
    append(++denIdx, kPath, __LINE__);  // a0
    append(sum = input[ioIdx] - states[denStateIdx], kPath, __LINE__);
    if (normalizeByA0) emitA0Normalization(sum, i, den);
    append(output[ioIdx] = states[numStateIdx] + num[numIdx] * sum, kPath, __LINE__);
    append(++numIdx, kPath, __LINE__);
    beginCFor(j = 0, j < n, ++j, kPath, __LINE__);
    append(states[numStateIdx] = states[nextNumStateIdx] + num[numIdx] * sum, kPath, __LINE__);
    append(++numStateIdx, kPath, __LINE__);
    append(++nextNumStateIdx, kPath, __LINE__);
    append(++numIdx, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    beginCFor(j = 0, j < m, ++j, kPath, __LINE__);
    append(states[denStateIdx] = states[nextDenStateIdx] + den[denIdx] * sum, kPath, __LINE__);
    append(++denStateIdx, kPath, __LINE__);
    append(++nextDenStateIdx, kPath, __LINE__);
    append(++denIdx, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    append(++ioIdx, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    endCFor(kPath, __LINE__);
}

void ORVCGIIR::emitDF1TOutput(const NumRef& input, const NumRef& output, const NumRef& num, const NumRef& den) {
    const int32_t n = numOrder;
    const int32_t m = denOrder;
    const NumRef numAccum = localNumVar(numAccumType, "numAccum");
    const NumRef denAccum = localNumVar(denAccumType, "denAccum");
    const NumRef zero = toStaticSingletonMatrix(getDWorkNumRef(0), 1);
    const NumRef pole = toStaticSingletonMatrix(getDWorkNumRef(1), 1);
    const IdxRef i = localIdxVar(sint32T(), "i");
    const IdxRef j = localIdxVar(sint32T(), "j");
    const IdxRef k = localIdxVar(sint32T(), "k");
    const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, kPath, __LINE__);
    const IdxRef coefIdx = localIdxVar(sint32T(), "coefIdx", 0, kPath, __LINE__);
    const IdxRef numStateIdx = localIdxVar(sint32T(), "numStateIdx");
    const IdxRef denStateIdx = localIdxVar(sint32T(), "denStateIdx");
    // Complex with a complex output (the block interface's type as it
    // stands: the facade's CG::Type::cast gives scalar types only).
    const CG::Type* multiplicandType =
        getOrvBlock().getTypeForDataTypeId(multiplicandTypeId, 1, VELSimCommon::isOutputComplex(block, 0));
    const NumRef multiplicand = localNumVar(multiplicandType, "multiplicand");
    // Per-sample sets of unequal orders: the denominator's own read position,
    // so that sample i reads den[i*(M + 1) + m] as the numerator reads
    // num[i*(N + 1) + m].
    const bool ownDenIdx = !frameConstantCoeffs && n != m;
    std::optional<IdxRef> denCoefIdx;
    if (ownDenIdx) denCoefIdx.emplace(localIdxVar(sint32T(), "denCoefIdx"));
    const IdxRef& denRead = ownDenIdx ? *denCoefIdx : coefIdx;
    // state[idx] = state[idx + 1] + c*multiplicand through the accumulator;
    // both indices move on.
    auto tap = [&](const NumRef& accum, const NumRef& state, const IdxRef& stateIdx, const NumRef& coeffs,
                   const IdxRef& coefRead, int line) {
        append(accum = state[stateIdx + 1], kPath, line);
        append(accum += coeffs[coefRead] * multiplicand, kPath, line);
        append(state[stateIdx] = accum, kPath, line);
        append(++stateIdx, kPath, line);
    };

    beginCFor(k = 0, k < numChannels, ++k, kPath, __LINE__);
    append(coefIdx = 0, kPath, __LINE__);
    beginCFor(i = 0, i < frameLength, ++i, kPath, __LINE__);
    append(numStateIdx = k * (n + 1), kPath, __LINE__);
    append(denStateIdx = k * (m + 1), kPath, __LINE__);
    useDenominatorTypes();
    append(denAccum = input[ioIdx], kPath, __LINE__);
    append(denAccum -= pole[denStateIdx], kPath, __LINE__);
    append(multiplicand = denAccum, kPath, __LINE__);
    useNumeratorTypes();
    append(numAccum = firstCoefficient(num, i, n) * multiplicand, kPath, __LINE__);
    append(numAccum += zero[numStateIdx], kPath, __LINE__);
    append(output[ioIdx] = numAccum, kPath, __LINE__);
    append(++ioIdx, kPath, __LINE__);
    if (frameConstantCoeffs) {
        append(coefIdx = 1, kPath, __LINE__);
    } else if (ownDenIdx) {
        append(coefIdx = i * (n + 1) + 1, kPath, __LINE__);
        append(denRead = i * (m + 1) + 1, kPath, __LINE__);
    } else {
        append(++coefIdx, kPath, __LINE__);
    }

    // Taps both sides have: the zero state, then the pole state.
    beginCFor(j = 0, j < minOrder, ++j, kPath, __LINE__);
    tap(numAccum, zero, numStateIdx, num, coefIdx, __LINE__);
    useDenominatorTypes();
    tap(denAccum, pole, denStateIdx, den, denRead, __LINE__);
    append(++coefIdx, kPath, __LINE__);
    if (ownDenIdx) append(++denRead, kPath, __LINE__);
    endCFor(kPath, __LINE__);

    if (m > n) {
        beginCFor(j = j, j < m, ++j, kPath, __LINE__);
        tap(denAccum, pole, denStateIdx, den, denRead, __LINE__);
        append(++denRead, kPath, __LINE__);
        endCFor(kPath, __LINE__);
    }
    useNumeratorTypes();
    if (n > m) {
        beginCFor(j = j, j < n, ++j, kPath, __LINE__);
        tap(numAccum, zero, numStateIdx, num, coefIdx, __LINE__);
        append(++coefIdx, kPath, __LINE__);
        endCFor(kPath, __LINE__);
    }
    endCFor(kPath, __LINE__);
    endCFor(kPath, __LINE__);
}

// ORVCGIIR: the initial-condition loops of the generated initialization.
#include "codegen/ORVCGIIR.h"

#include "callbackbridge/bs.h"
#include "velshared/rtp.h"

// Emits the loops that fill each channel's filter states from the block's initial-condition
// parameters, in the layouts the output code reads. Each emitter lays out its state vectors and
// any extra zero elements, and takes every other value from initialCondition, which picks a
// reading by icCount: one shared scalar, one set for all channels, or one column per channel. That
// choice is plain C++, settled at generation time, so the emitted loop holds just the chosen
// expression.
ORVCGIIR::NumVal ORVCGIIR::initialCondition(const NumRef& ic, int32_t icCount, int32_t perChannel, const IdxRef& i,
                                            const IdxRef& j) const {
    if (icCount == 0) return NumVal(ExprH(0));  // none given: zero states, nothing read
    if (icCount == 1) return ic[0];
    if (icCount == perChannel) return ic[j];
    // With perChannel = 3, state j = 2 of channel i = 1 reads ic[2 + 3*1] = ic[5]; this expects
    // perChannel values for each channel.
    return ic[j + perChannel * i];
}

// One element of each channel's length is zeroed, the last with zeroLast, otherwise the first. For
// length = 4 without zeroLast, channel 1 gets state[4] = 0 and its three values in state[5..7].
// With length = 1 the inner loop makes no pass and only the zero is written.
void ORVCGIIR::emitDelayLineInitialConditions(int stateVector, int icParam, int32_t length, int32_t icCount,
                                              bool zeroLast) {
    const NumRef state = toStaticSingletonMatrix(getDWorkNumRef(stateVector), 1);
    const NumRef ic = toStaticSingletonMatrix(getParamNumRef(icParam), 1);
    const int32_t perChannel = length - 1;
    const IdxRef i = localIdxVar(sint32T(), "i");
    const IdxRef j = localIdxVar(sint32T(), "j", 0, kPath, __LINE__);
    beginCFor(i = 0, i < numChannels, ++i, kPath, __LINE__);
    if (!zeroLast) append(state[length * i] = 0, kPath, __LINE__);
    beginCFor(j = 0, j < perChannel, ++j, kPath, __LINE__);
    const ExprH position = zeroLast ? ExprH(j) : ExprH(j + 1);
    append(state[position + length * i] = initialCondition(ic, icCount, perChannel, i, j), kPath, __LINE__);
    endCFor(kPath, __LINE__);
    // In the transposed delay line the last tap reads this element as its successor, and the
    // output code does not write it again.
    if (zeroLast) append(state[(length - 1) + length * i] = 0, kPath, __LINE__);
    endCFor(kPath, __LINE__);
}

// The stride n + m + 2 and the denominator's start at n + 1 must match the index arithmetic of
// emitDF1TOutputFloat. With n = 2 and m = 1, channel 1 has values at 5 and 6, a zero at 7, a value
// at 8 and a zero at 9.
void ORVCGIIR::emitNumDenInitialConditions(int stateVector, int numIcParam, int denIcParam) {
    const int32_t n = numOrder;
    const int32_t m = denOrder;
    const int32_t perChannel = n + m + 2;
    const NumRef state = toStaticSingletonMatrix(getDWorkNumRef(stateVector), 1);
    const NumRef numIc = toStaticSingletonMatrix(getParamNumRef(numIcParam), 1);
    const NumRef denIc = toStaticSingletonMatrix(getParamNumRef(denIcParam), 1);
    const int32_t numCount = VELSimCommon::GetRTPNumElements(block, numIcParam);
    const int32_t denCount = VELSimCommon::GetRTPNumElements(block, denIcParam);
    const IdxRef i = localIdxVar(sint32T(), "i");
    const IdxRef j = localIdxVar(sint32T(), "j", 0, kPath, __LINE__);
    beginCFor(i = 0, i < numChannels, ++i, kPath, __LINE__);
    beginCFor(j = 0, j < n, ++j, kPath, __LINE__);
    append(state[j + perChannel * i] = initialCondition(numIc, numCount, n, i, j), kPath, __LINE__);
    endCFor(kPath, __LINE__);
    append(state[n + perChannel * i] = 0, kPath, __LINE__);
    beginCFor(j = 0, j < m, ++j, kPath, __LINE__);
    append(state[(j + (n + 1)) + perChannel * i] = initialCondition(denIc, denCount, m, i, j), kPath, __LINE__);
    endCFor(kPath, __LINE__);
    append(state[(n + m + 1) + perChannel * i] = 0, kPath, __LINE__);
    endCFor(kPath, __LINE__);
}

// Strides are n + 1 and m + 1 when transposed, as emitDF1TOutput computes them; otherwise the
// states are packed without a zero element.
void ORVCGIIR::emitZeroPoleInitialConditions(int zeroVector, int poleVector, int numIcParam, int denIcParam,
                                             bool transposed) {
    const int32_t n = numOrder;
    const int32_t m = denOrder;
    const int32_t zeroPerChannel = transposed ? n + 1 : n;
    const int32_t polePerChannel = transposed ? m + 1 : m;
    const NumRef zero = toStaticSingletonMatrix(getDWorkNumRef(zeroVector), 1);
    const NumRef pole = toStaticSingletonMatrix(getDWorkNumRef(poleVector), 1);
    const NumRef numIc = toStaticSingletonMatrix(getParamNumRef(numIcParam), 1);
    const NumRef denIc = toStaticSingletonMatrix(getParamNumRef(denIcParam), 1);
    const int32_t numCount = VELSimCommon::GetRTPNumElements(block, numIcParam);
    const int32_t denCount = VELSimCommon::GetRTPNumElements(block, denIcParam);
    // Real zero states keep the real part of complex numerator values.
    const bool takeRealPart = sysobj::bsGetDWorkComplexSignal(block, zeroVector) == 0 &&
                              VELSimCommon::GetRTPIsComplex(block, numIcParam);
    const IdxRef i = localIdxVar(sint32T(), "i", 0, kPath, __LINE__);
    const IdxRef j = localIdxVar(sint32T(), "j", 0, kPath, __LINE__);
    beginCFor(i = 0, i < numChannels, ++i, kPath, __LINE__);
    beginCFor(j = 0, j < n, ++j, kPath, __LINE__);
    const NumVal numValue = initialCondition(numIc, numCount, n, i, j);
    append(zero[j + zeroPerChannel * i] = takeRealPart ? NumVal(complexReal(numValue)) : numValue, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    if (transposed) append(zero[n + zeroPerChannel * i] = 0, kPath, __LINE__);
    beginCFor(j = 0, j < m, ++j, kPath, __LINE__);
    append(pole[j + polePerChannel * i] = initialCondition(denIc, denCount, m, i, j), kPath, __LINE__);
    endCFor(kPath, __LINE__);
    if (transposed) append(pole[m + polePerChannel * i] = 0, kPath, __LINE__);
    endCFor(kPath, __LINE__);
}

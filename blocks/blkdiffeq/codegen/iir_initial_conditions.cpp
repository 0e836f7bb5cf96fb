// ORVCGIIR: the initial-condition loops of the generated initialization.
#include "codegen/ORVCGIIR.h"

ORVCGIIR::NumVal ORVCGIIR::initialCondition(const NumRef& ic, int32_t icCount, int32_t perChannel, const IdxRef& i,
                                            const IdxRef& j) const {
    if (icCount == 0) return NumVal(ExprH(0));  // nothing to read: zero states
    if (icCount == 1) return ic[0];
    if (icCount == perChannel) return ic[j];
    return ic[j + perChannel * i];
}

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
    if (zeroLast) append(state[(length - 1) + length * i] = 0, kPath, __LINE__);
    endCFor(kPath, __LINE__);
}

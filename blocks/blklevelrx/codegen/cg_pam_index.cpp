// CGPAMDemod: the index decisions of one element, twins of the simulation's
// floating- and fixed-point kernels.
#include "codegen/CGPAMDemod.h"

namespace {

constexpr const char* kPath = "toolbox/comm/src/sfun/sblklevelrx";
constexpr int kCeil = 17;
constexpr int kFloor = 22;

}  // namespace

void CGPAMDemod::emitFloatIndex(const NumRef& in, const NumRef& symbolIndex, const IdxRef& i)
{
    const char* p = kPath;
    const CG::Type* T = inputElemType;
    NumRef idxRealWorldValue = localNumVar(T, "idxRealWorldValue");
    NumRef idxRoundedNearest = localNumVar(T, "idxRoundedNearest");
    NumRef Mminus1 = localNumVar(sint32T(), "Mminus1", int32Num(mMinus1), p, 1362);
    if (needsScaling) {
        const NumRef P = ref(getParamNumRef(0));
        append(idxRealWorldValue = in[i].re() * P[0], p, 1366);
    } else {
        append(idxRealWorldValue = in[i].re(), p, 1368);
    }
    append(idxRealWorldValue = idxRealWorldValue + Mminus1, p, 1370);
    append(idxRealWorldValue = division(idxRealWorldValue, numConst(2.0, T), T), p, 1371);
    beginIf(idxRealWorldValue < 0.0, p, 1373);
    append(idxRoundedNearest = callNumVal(CG::IntrinsicFcn::lookup(context(), kCeil, T), idxRealWorldValue - 0.5), p,
           1374);
    beginElse(p, 1375);
    append(idxRoundedNearest = callNumVal(CG::IntrinsicFcn::lookup(context(), kFloor, T), idxRealWorldValue + 0.5),
           p, 1376);
    endIf(p, 1377);
    // The conversions to int32 saturate and take NaN to 0.
    beginIf(cast(idxRoundedNearest, sint32T()) >= Mminus1, p, 1380);
    append(symbolIndex = Mminus1, p, 1381);
    beginElseIf(idxRoundedNearest <= 0.0, p, 1382);
    append(symbolIndex = int32Num(0), p, 1383);
    beginElse(p, 1384);
    append(symbolIndex = cast(idxRoundedNearest, sint32T()), p, 1385);
    endIf(p, 1386);
}

void CGPAMDemod::emitFixptIndex(const NumRef& in, const NumRef& symbolIndex, const IdxRef& i)
{
    const char* p = kPath;
    const int first = needsScaling ? 1 : 0;
    const NumRef Pm = ref(getParamNumRef(first));
    const NumRef Pmax = ref(getParamNumRef(first + 1));
    const NumRef Phalf = ref(getParamNumRef(first + 2));
    // In the facade's binary-point form: the sums saturate into a built-in
    // integer sum type where C's rules would wrap them.
    NumRef sum = localNumVar(binaryPointT(sumType), "sum");
    NumRef prdOut = localNumVar(productType, "prdOut");
    NumRef tmpIntIdx = localNumVar(uint32T(), "tmpIntIdx");
    NumRef Mminus1 = localNumVar(sint32T(), "Mminus1", int32Num(mMinus1), p, 1400);
    setNumRoundingMode(FXP_ROUND_NEAREST);
    setNumOverflowMode(FXP_OVERFLOW_SATURATE);
    if (needsScaling) {
        const NumRef P = ref(getParamNumRef(0));
        setNumRoundingMode(static_cast<fxpModeRounding_tag>(rounding));
        setNumOverflowMode(static_cast<fxpModeOverflow_tag>(overflow));
        append(prdOut = multiply(P[0], in[i].re(), productType, productType), p, 1408);
        setNumRoundingMode(FXP_ROUND_NEAREST);
        setNumOverflowMode(FXP_OVERFLOW_SATURATE);
        append(sum = prdOut, p, 1411);
    } else {
        append(sum = in[i].re(), p, 1413);
    }
    append(sum = sum + Pm[0], p, 1415);
    beginIf(sum > numConst(0.0, sumType), p, 1416);
    // From 2(M - 1) - 1 on, as the simulation clamps: with a sum of negative
    // fraction length the half is 0 and the bound itself would floor to M - 2.
    beginIf(sum >= Pmax[0], p, 1419);
    append(symbolIndex = Mminus1, p, 1420);
    beginElse(p, 1421);
    append(sum = sum + Phalf[0], p, 1422);
    setNumRoundingMode(FXP_ROUND_FLOOR);
    append(tmpIntIdx = cast(sum, uint32T()), p, 1424);
    append(symbolIndex = cast(tmpIntIdx, sint32T()), p, 1425);
    setNumRoundingMode(FXP_ROUND_NEAREST);
    append(symbolIndex = shiftRightArith(symbolIndex, int32Idx(1)), p, 1427);
    endIf(p, 1428);
    beginElse(p, 1429);
    append(symbolIndex = int32Num(0), p, 1430);
    endIf(p, 1431);
}

// CGGenQAMDemod: the distance, the nearest point, the index writers and the
// fixed-point approximate ratio, each the twin of the simulation's kernel.
#include "codegen/CGGenQAMDemod.h"

#include "params/qam_demod_params.h"
#include "runtime/qam_demod_start.h"

namespace {

constexpr const char* kPath = "toolbox/comm/src/sfun/sblkconstelrx";

}  // namespace

void CGGenQAMDemod::declareDistanceTemporaries()
{
    // emitSquaredDistance is called twice for the nearest point and four times for the fixed-point
    // ratio; a filled temps makes the later calls reuse the variables of the first.
    if (temps) return;
    if (floatInput) {
        const NumRef diff = localNumVar(complexT(inputElemType), "curDiff");
        // The floating-point path uses curDiff alone; the other fields repeat the same reference
        // so that no unused variables are declared.
        temps = std::make_unique<DistanceTemporaries>(DistanceTemporaries{diff, diff, diff, diff, diff, diff, diff});
        return;
    }
    // The accumulators in the facade's binary-point form: their sums are
    // quantised with the dialog's modes where C's rules would wrap a
    // built-in integer.
    const auto base = [](const CG::Type* t) { return CG::TypeTools::scalarBase(t); };
    temps = std::make_unique<DistanceTemporaries>(DistanceTemporaries{
        NumRef(ExprH()),
        localNumVar(complexT(base(binaryPointT(accum1Type))), "cplxAccum1"),
        localNumVar(complexT(base(prodInType)), "cplxProdIn"),
        localNumVar(prodInType, "prodIntemp"),
        localNumVar(prodOutType, "prodOutRe"),
        localNumVar(prodOutType, "prodOutIm"),
        localNumVar(complexT(base(accum2Type)), "cplxAccum2"),
    });
}

void CGGenQAMDemod::emitSquaredDistance(const ExprH& inIdx, const ExprH& constIdx, const NumRef& dist)
{
    const char* p = kPath;
    declareDistanceTemporaries();
    const NumRef in = ref(getInputNumRef(0));
    const NumRef c = getParamNumRefAsMatrix(kModDemapRtp);
    const DistanceTemporaries& t = *temps;
    if (floatInput) {
        append(t.curDiff = in[inIdx] - c[constIdx], p, 2010);
        // The squared distance is enough, since it is only compared or subtracted, so no root is
        // taken. For input 3 + 1i and point 1 - 1i the difference is 2 + 2i, and dist becomes 4,
        // then 8.
        append(dist = t.curDiff.re() * t.curDiff.re(), p, 2011);
        append(dist = dist + t.curDiff.im() * t.curDiff.im(), p, 2012);
        return;
    }
    // Each assignment from here on is a quantisation of its own: to the accumulator, after the
    // subtraction, to the product input, to the product output and to the second accumulator.
    // Merging two of them would drop a rounding or overflow step and could make the generated code
    // differ from the simulation.
    append(t.cplxAccum1 = in[inIdx], p, 2016);
    append(t.cplxAccum1 = t.cplxAccum1 - c[constIdx], p, 2017);
    append(t.cplxProdIn = t.cplxAccum1, p, 2018);
    // The temporary holds the second factor of each square, first for the real part and then for
    // the imaginary part, so it must be reloaded between the two products.
    append(t.prodIntemp = t.cplxProdIn.re(), p, 2019);
    append(t.prodOutRe = multiply(t.cplxProdIn.re(), t.prodIntemp, prodOutType, prodOutType), p, 2020);
    append(t.prodIntemp = t.cplxProdIn.im(), p, 2021);
    append(t.prodOutIm = multiply(t.cplxProdIn.im(), t.prodIntemp, prodOutType, prodOutType), p, 2022);
    // Both squares are converted to the second accumulator's type before they are added.
    append(t.cplxAccum2 = complex(t.prodOutRe, t.prodOutIm), p, 2023);
    append(dist = t.cplxAccum2.re(), p, 2024);
    append(dist = dist + t.cplxAccum2.im(), p, 2025);
}

void CGGenQAMDemod::emitNearestPoint(const NumRef& symbolIndex, const IdxRef& i)
{
    const char* p = kPath;
    const CG::Type* distType = floatInput ? inputElemType : binaryPointT(accum2Type);
    NumRef minDist = localNumVar(distType, "minDist");
    NumRef curDist = localNumVar(distType, "curDist");
    IdxRef constIdx = localIdxVar(sint32T(), "constIdx", int32Idx(0), p, 2034);
    // Point 0 seeds the minimum, which is why the loop below starts at 1 and no largest value of
    // the type is needed.
    emitSquaredDistance(i, int32Idx(0), minDist);
    append(symbolIndex = int32Num(0), p, 2036);
    beginCFor(constIdx = 1, constIdx < int32Idx(numPoints), ++constIdx, p, 2037);
    emitSquaredDistance(i, constIdx, curDist);
    // The strict comparison keeps the earlier point on a tie: distances 5, 2, 2, 7 give
    // symbolIndex 1.
    beginIf(curDist < minDist, p, 2039);
    append(minDist = curDist, p, 2040);
    append(symbolIndex = constIdx, p, 2041);
    endIf(p, 2042);
    endCFor(p, 2043);
}

void CGGenQAMDemod::emitWriteIndex(const NumRef& symbolIndex, const IdxRef& i)
{
    const char* p = kPath;
    const NumRef out = ref(getOutputNumRef(0));
    if (!bitOutput) {
        append(out[i] = symbolIndex, p, 2051);
        return;
    }
    const int32_t k = bitsPerSymbol;
    NumRef minIdx = localNumVar(sint32T(), "minIdx");
    IdxRef m = localIdxVar(sint32T(), "m", int32Idx(0), p, 2056);
    // The shifts below use up the value, so they work on a copy and leave symbolIndex as it was.
    append(minIdx = symbolIndex, p, 2057);
    beginCFor(m = 0, m < int32Idx(k), ++m, p, 2058);
    // Bits come off the low end, so each symbol's group is filled from its last element backwards.
    // With k = 4, i = 1 and symbolIndex 6, out[7], out[6], out[5] and out[4] receive 0, 1, 1, 0.
    // The index is never negative, so the remainder is 0 or 1.
    append(out[i * int32Idx(k) + int32Idx(k) - m - int32Idx(1)] = minIdx % int32Num(2), p, 2059);
    append(minIdx = shiftRightArith(minIdx, int32Idx(1)), p, 2060);
    endCFor(p, 2061);
}

// The inner loop starts at 0: the first point of each row is measured again,
// which cannot change the minima.
void CGGenQAMDemod::emitApproxLlrFixpt(const IdxRef& count)
{
    const char* p = kPath;
    const NumRef out = getOutputNumRefAsMatrix(0);
    const NumRef v = varianceRef();
    const IdxRef S0 = getParamIdxRef(kS0Rtp);
    const IdxRef S1 = getParamIdxRef(kS1Rtp);
    // Each bit owns a row of M / 2 point indices in both tables. For M = 16 the row of bit 2
    // covers entries 16 to 23.
    const IdxVal half = int32Idx(numPoints / 2);
    const IdxVal k = int32Idx(bitsPerSymbol);
    NumRef curDist = localNumVar(binaryPointT(accum2Type), "curDist");
    NumRef minDist0 = localNumVar(binaryPointT(accum2Type), "minDist0");
    NumRef minDist1 = localNumVar(binaryPointT(accum2Type), "minDist1");
    NumRef distDiff = localNumVar(binaryPointT(accum3Type), "distDiff");
    NumRef nsi = localNumVar(nsiType, "nsi");
    IdxRef inIdx = localIdxVar(sint32T(), "inIdx");
    IdxRef bitIdx = localIdxVar(sint32T(), "bitIdx");
    IdxRef constIdx = localIdxVar(sint32T(), "constIdx");
    beginCFor(inIdx = 0, inIdx < count, ++inIdx, p, 2080);
    beginCFor(bitIdx = 0, bitIdx < k, ++bitIdx, p, 2081);
    // The first point of each row seeds its minimum, so both hold a real distance before the first
    // comparison.
    emitSquaredDistance(inIdx, S0[bitIdx * half], curDist);
    append(minDist0 = curDist, p, 2083);
    emitSquaredDistance(inIdx, S1[bitIdx * half], curDist);
    append(minDist1 = curDist, p, 2085);
    beginCFor(constIdx = 0, constIdx < half, ++constIdx, p, 2086);
    emitSquaredDistance(inIdx, S0[bitIdx * half + constIdx], curDist);
    beginIf(curDist < minDist0, p, 2088);
    append(minDist0 = curDist, p, 2089);
    endIf(p, 2090);
    emitSquaredDistance(inIdx, S1[bitIdx * half + constIdx], curDist);
    beginIf(curDist < minDist1, p, 2092);
    append(minDist1 = curDist, p, 2093);
    endIf(p, 2094);
    endCFor(p, 2095);
    // The distances are unsigned, but their difference may be negative, so both operands are
    // brought to the signed third accumulator before subtracting. Minima of 3 for S0 and 10 for S1
    // give 7; swapped, they give -7.
    append(distDiff = minDist1, p, 2096);
    append(distDiff = distDiff - cast(minDist0, accum3Type), p, 2097);
    // The numerator gets its own quantisation to nsiType before it is scaled by the variance.
    append(nsi = distDiff, p, 2098);
    // The port's quotient follows the facade's division rule: a zero
    // divisor saturates by the numerator's sign (0/0 gives 0), never traps.
    if (getVarianceSourceParam(block) == 1) {
        // The parameter acts as a factor here, whereas the port is a divisor: a numerator of 6
        // gives 3 with a parameter of 0.5 or with a port value of 2. Results are grouped by
        // symbol, so with k = 4, bit 1 of symbol 2 lands in out[9].
        append(out[inIdx * k + bitIdx] = multiply(nsi, v, outputElemType, outputElemType), p, 2102);
    } else {
        append(out[inIdx * k + bitIdx] = division(nsi, v, outputElemType), p, 2104);
    }
    endCFor(p, 2106);
    endCFor(p, 2107);
}

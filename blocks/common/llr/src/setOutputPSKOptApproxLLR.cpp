/*
 * Builds a function that finds its candidate points by table lookup instead of searching the
 * constellation. For a sample, the emitted code turns the angle into a sector number, uses the
 * sector as a row of MinIdx0 and MinIdx1, and then measures just the two listed points for a bit.
 * The caller must supply scaleFactor, the phase terms and both tables for the same M and
 * constellation, because nothing emitted here compares them.
 */
#include "llr/setOutputPSKOptApproxLLR.h"

#include "llr/point_index_guard.h"

namespace {

constexpr const char* kPath = "toolbox/comm/src/sfun/include/cgsharedllrsfcncache";

constexpr char kInputNames[12][20] = {"inSignal",     "numElements",  "noiseVar",      "M",
                                      "nBits",        "scaleFactor",  "cosInitPhase",  "sinInitPhase",
                                      "constellation", "MinIdx0",     "MinIdx1",       "approxllr"};

}  // namespace

setOutputPSKOptApproxLLR::setOutputPSKOptApproxLLR(SIGEMIT::ConstructionFacade& owner, const CG::Type* elementType)
    : LibGenerator(owner), T(elementType)
{
}

std::string setOutputPSKOptApproxLLR::getFcnName() const
{
    return "PSK_Opt_Approx_LLR_" + floatTypeSymbol(CG::TypeTools::scalarBase(T));
}

const CG::Type* setOutputPSKOptApproxLLR::getInputType(int i) const
{
    auto array = [this](const CG::Type* t) { return pointerT(staticUnknownMatrixT(t)); };
    switch (i) {
    case 0:
    case 8: return array(complexT(T));
    case 1:
    case 3:
    case 4: return sint32T();
    case 2:
    case 11: return array(T);
    // The scale factor and the two phase terms are plain values, so constructBody uses these
    // inputs without derefToRef.
    case 5:
    case 6:
    case 7: return T;
    case 9:
    case 10: return array(sint32T());
    default: return nullptr;
    }
}

std::string setOutputPSKOptApproxLLR::getInputName(int i) const
{
    return i >= 0 && i < 12 ? kInputNames[i] : "";
}

// For each sample x: the sector of x rotated back by the initial phase,
// floor(angle * M / pi) wrapped into 0 .. 2M - 1; then for each bit b the
// nearest points of that sector whose bit b is 0 and 1 give
//   approxllr = (|x - c1|^2 - |x - c0|^2) / var.
void setOutputPSKOptApproxLLR::constructBody()
{
    const char* p = kPath;
    NumRef inSignal = derefToRef(getInputNumRef(0));
    IdxRef numElements = getInputIdxRef(1);
    NumRef noiseVar = derefToRef(getInputNumRef(2));
    IdxRef M = getInputIdxRef(3);
    IdxRef nBits = getInputIdxRef(4);
    NumRef scaleFactor = getInputNumRef(5);
    NumRef cosInitPhase = getInputNumRef(6);
    NumRef sinInitPhase = getInputNumRef(7);
    NumRef constellation = derefToRef(getInputNumRef(8));
    IdxRef MinIdx0 = derefToRef(getInputNumRef(9));
    IdxRef MinIdx1 = derefToRef(getInputNumRef(10));
    NumRef approxllr = derefToRef(getInputNumRef(11));

    NumRef derot = localNumVar(complexT(T), "derot");
    NumRef minS0 = localNumVar(T, "minS0", 0, p, 594);
    NumRef minS1 = localNumVar(T, "minS1", 0, p, 595);
    NumRef tmp = localNumVar(T, "tmp", 0, p, 596);
    IdxRef elementIdx = localIdxVar(sint32T(), "elementIdx", 0, p, 597);
    IdxRef bitIdx = localIdxVar(sint32T(), "bitIdx", 0, p, 598);
    IdxRef index = localIdxVar(sint32T(), "index", 0, p, 599);
    IdxRef tmpIdx = localIdxVar(sint32T(), "tmpIdx", 0, p, 600);
    IdxRef pointIdx = localIdxVar(sint32T(), "pointIdx", 0, p, 600);

    const CG::FcnHandle* atan2Fcn = CG::IntrinsicFcn::lookup(context(), 25, T);
    const CG::FcnHandle* ceilFcn = CG::IntrinsicFcn::lookup(context(), 17, T);
    const CG::FcnHandle* floorFcn = CG::IntrinsicFcn::lookup(context(), 22, T);

    // minSN = |constellation[table[tmpIdx]] - x|^2, in two statements, the
    // point index kept within 0 ... M - 1
    auto squaredDistance = [&](const NumRef& min, const IdxRef& table, int lineRe, int lineIm) {
        appendPointIndexWithin(*this, pointIdx, table[tmpIdx], M, p, lineRe);
        NumRef point = constellation[pointIdx];
        append(min = (point.re() - inSignal[elementIdx].re()) * (point.re() - inSignal[elementIdx].re()), p, lineRe);
        append(min += (point.im() - inSignal[elementIdx].im()) * (point.im() - inSignal[elementIdx].im()), p, lineIm);
    };

    beginCFor(elementIdx = 0, elementIdx < numElements, ++elementIdx, p, 602);
    {
        // Multiplying by the conjugate of cos + j sin subtracts the phase before the angle is
        // taken, so atan2 still returns a value between -pi and pi and the difference needs no
        // wrap of its own.
        append(derot = inSignal[elementIdx] * complexConjugate(complex(cosInitPhase, sinInitPhase)), p, 605);
        append(tmp = callNumVal(atan2Fcn, derot.im(), derot.re()), p, 611);
        // Shifting by 0.5 and then rounding to nearest, halves away from zero, yields the sector.
        // With a scale of M / pi, an angle scaled to 2.3 gives 1.8, then floor(2.3) = 2; one
        // scaled to -0.3 gives -0.8, then ceil(-1.3) = -1.
        append(tmp = tmp * scaleFactor - 0.5, p, 612);
        beginIf(tmp < 0, p, 614);
        append(index = callNumVal(ceilFcn, tmp - 0.5), p, 617);
        beginElse(p, 618);
        append(index = callNumVal(floorFcn, tmp + 0.5), p, 621);
        endIf(p, 622);
        // One addition is enough, as the angle is never below -pi: for M = 8, sector -1 becomes
        // 15. A scaled angle of exactly 0 also lands there, through ceil(-1).
        beginIf(index < 0, p, 625);
        append(index = index + 2 * M, p, 626);
        endIf(p, 627);

        beginCFor(bitIdx = 0, bitIdx < nBits, ++bitIdx, p, 629);
        // A row holds nBits entries for one sector, so with M = 8 and nBits = 3, sector 15 and bit
        // 2 read entry 47, the last of 16 * 3.
        append(tmpIdx = index * nBits + bitIdx, p, 630);
        squaredDistance(minS0, MinIdx0, 635, 639);
        squaredDistance(minS1, MinIdx1, 644, 648);
        // Reused for the output position only after both distances have been read through the
        // table position.
        append(tmpIdx = elementIdx * nBits + bitIdx, p, 650);
        append(approxllr[tmpIdx] = minS1 - minS0, p, 651);
        append(approxllr[tmpIdx] = division(approxllr[tmpIdx], noiseVar[0], T), p, 653);
        endCFor(p, 655);
    }
    endCFor(p, 656);
}

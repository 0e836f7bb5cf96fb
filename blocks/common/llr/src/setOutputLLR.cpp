#include "llr/setOutputLLR.h"

#include <limits>

#include "llr/point_index_guard.h"

namespace {

constexpr const char* kPath = "toolbox/comm/src/sfun/include/cgsharedllrsfcncache";

constexpr char kInputNames[9][20] = {"inSignal", "numElements", "noiseVar", "M",  "nBits",
                                     "constellation", "S0",        "S1",       "llr"};

// The largest finite value of a floating element type.
double largestFinite(const CG::Type* t, const CG::Type* single)
{
    return t == single ? static_cast<double>(std::numeric_limits<float>::max()) : std::numeric_limits<double>::max();
}

}  // namespace

setOutputLLR::setOutputLLR(SIGEMIT::ConstructionFacade& owner, const CG::Type* elementType)
    : LibGenerator(owner), T(elementType)
{
}

std::string setOutputLLR::getFcnName() const
{
    return "LLR_" + floatTypeSymbol(CG::TypeTools::scalarBase(T));
}

const CG::Type* setOutputLLR::getInputType(int i) const
{
    auto array = [this](const CG::Type* t) { return pointerT(staticUnknownMatrixT(t)); };
    switch (i) {
    case 0:
    case 5: return array(complexT(T));
    case 1:
    case 3:
    case 4: return sint32T();
    case 2:
    case 8: return array(T);
    case 6:
    case 7: return array(sint32T());
    default: return nullptr;
    }
}

std::string setOutputLLR::getInputName(int i) const
{
    return i >= 0 && i < 9 ? kInputNames[i] : "";
}

// For each sample x and bit b, with d(s) = |x - constellation[s]|^2 over the
// rows b of S0 and S1 (M/2 entries each) and min0, min1 their minima:
//   llr = (min1 - min0) / var + log(sum0 / sum1),
//   sumN = sum of exp(-((d(s) - minN) / var)) over row b of SN.
// Both sums lie in [1, M/2], so nothing underflows to 0 / 0.
void setOutputLLR::constructBody()
{
    const char* p = kPath;
    NumRef inSignal = derefToRef(getInputNumRef(0));
    IdxRef numElements = getInputIdxRef(1);
    NumRef noiseVar = derefToRef(getInputNumRef(2));
    IdxRef M = getInputIdxRef(3);
    IdxRef nBits = getInputIdxRef(4);
    NumRef constellation = derefToRef(getInputNumRef(5));
    IdxRef S0 = derefToRef(getInputNumRef(6));
    IdxRef S1 = derefToRef(getInputNumRef(7));
    NumRef llr = derefToRef(getInputNumRef(8));

    IdxRef elementIdx = localIdxVar(sint32T(), "elementIdx", 0, p, 49);
    IdxRef symbolIdx = localIdxVar(sint32T(), "symbolIdx", 0, p, 50);
    IdxRef bitIdx = localIdxVar(sint32T(), "bitIdx", 0, p, 51);
    IdxRef tmpIdx = localIdxVar(sint32T(), "tmpIdx", 0, p, 52);
    IdxRef pointIdx = localIdxVar(sint32T(), "pointIdx", 0, p, 52);
    NumRef tempS0 = localNumVar(T, "tempS0", 0, p, 53);
    NumRef tempS1 = localNumVar(T, "tempS1", 0, p, 54);
    NumRef expSumS0 = localNumVar(T, "expSumS0", 0, p, 55);
    NumRef expSumS1 = localNumVar(T, "expSumS1", 0, p, 56);
    NumRef minS0 = localNumVar(T, "minS0", 0, p, 55);
    NumRef minS1 = localNumVar(T, "minS1", 0, p, 56);

    const CG::FcnHandle* expFcn = CG::IntrinsicFcn::lookup(context(), 13, T);
    const CG::FcnHandle* logFcn = CG::IntrinsicFcn::lookup(context(), 14, T);
    const NumVal largest = numConst(largestFinite(T, singleT()), T);

    // tempSN = |constellation[SN[tmpIdx]] - x|^2, in the two statements of the
    // sum, the point index kept within 0 ... M - 1
    auto squaredDistance = [&](const NumRef& temp, const IdxRef& table, int lineRe, int lineIm) {
        appendPointIndexWithin(*this, pointIdx, table[tmpIdx], M, p, lineRe);
        NumRef point = constellation[pointIdx];
        append(temp = (point.re() - inSignal[elementIdx].re()) * (point.re() - inSignal[elementIdx].re()), p, lineRe);
        append(temp += (point.im() - inSignal[elementIdx].im()) * (point.im() - inSignal[elementIdx].im()), p, lineIm);
    };
    auto beginSymbolLoop = [&]() {
        beginCFor(symbolIdx = 0, symbolIdx < M / 2, ++symbolIdx, p, 63);
        append(tmpIdx = (bitIdx << (nBits - 1)) + symbolIdx, p, 64);
    };

    beginCFor(elementIdx = 0, elementIdx < numElements, ++elementIdx, p, 58);
    beginCFor(bitIdx = 0, bitIdx < nBits, ++bitIdx, p, 59);
    {
        // the nearest point of each row
        append(minS0 = largest, p, 60);
        append(minS1 = largest, p, 61);
        beginSymbolLoop();
        squaredDistance(tempS0, S0, 69, 73);
        beginIf(tempS0 < minS0, p, 75);
        append(minS0 = tempS0, p, 75);
        endIf(p, 75);
        squaredDistance(tempS1, S1, 83, 87);
        beginIf(tempS1 < minS1, p, 89);
        append(minS1 = tempS1, p, 89);
        endIf(p, 89);
        endCFor(p, 94);

        // the sums relative to the nearest point of each row
        append(expSumS0 = 0, p, 60);
        append(expSumS1 = 0, p, 61);
        beginSymbolLoop();
        squaredDistance(tempS0, S0, 69, 73);
        append(tempS0 = division(tempS0 - minS0, noiseVar[0], T), p, 75);
        append(expSumS0 += callNumVal(expFcn, -tempS0), p, 78);
        squaredDistance(tempS1, S1, 83, 87);
        append(tempS1 = division(tempS1 - minS1, noiseVar[0], T), p, 89);
        append(expSumS1 += callNumVal(expFcn, -tempS1), p, 92);
        endCFor(p, 94);

        append(tmpIdx = elementIdx * nBits + bitIdx, p, 96);
        append(tempS0 = minS1 - minS0, p, 100);
        append(tempS0 = division(tempS0, noiseVar[0], T), p, 100);
        append(llr[tmpIdx] = tempS0 + callNumVal(logFcn, division(expSumS0, expSumS1, T)), p, 100);
    }
    endCFor(p, 101);
    endCFor(p, 102);
}

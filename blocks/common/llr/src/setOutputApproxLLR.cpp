/*
 * Builds a function through the generator facade: the C++ here runs while code is generated, and
 * the loops and arithmetic it appends run later, in the generated function. getInputType,
 * getInputName and constructBody all number the parameters from 0, so a change of order has to be
 * made in all three. Both tables are searched in the same inner loop, so one index serves S0 and
 * S1.
 */
#include "llr/setOutputApproxLLR.h"

#include "llr/point_index_guard.h"

namespace {

constexpr const char* kPath = "toolbox/comm/src/sfun/include/cgsharedllrsfcncache";

constexpr char kInputNames[9][20] = {"inSignal", "numElements", "noiseVar", "M",        "nBits",
                                     "constellation", "S0",      "S1",       "approxllr"};

}  // namespace

setOutputApproxLLR::setOutputApproxLLR(SIGEMIT::ConstructionFacade& owner, const CG::Type* elementType)
    : LibGenerator(owner), T(elementType)
{
}

std::string setOutputApproxLLR::getFcnName() const
{
    return "Approx_LLR_" + floatTypeSymbol(CG::TypeTools::scalarBase(T));
}

const CG::Type* setOutputApproxLLR::getInputType(int i) const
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

std::string setOutputApproxLLR::getInputName(int i) const
{
    return i >= 0 && i < 9 ? kInputNames[i] : "";
}

// For each sample and bit b: the smallest squared distance over row b of S0
// and over row b of S1 (strictly smaller replaces, so equal distances keep
// the earlier minimum), then (minS1 - minS0) / var.
void setOutputApproxLLR::constructBody()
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
    NumRef approxllr = derefToRef(getInputNumRef(8));

    IdxRef elementIdx = localIdxVar(sint32T(), "elementIdx");
    IdxRef symbolIdx = localIdxVar(sint32T(), "symbolIdx");
    IdxRef bitIdx = localIdxVar(sint32T(), "bitIdx");
    IdxRef tmpIdx = localIdxVar(sint32T(), "tmpIdx");
    IdxRef pointIdx = localIdxVar(sint32T(), "pointIdx");
    NumRef tempS0 = localNumVar(T, "tempS0");
    NumRef tempS1 = localNumVar(T, "tempS1");
    NumRef minS0 = localNumVar(T, "minS0");
    NumRef minS1 = localNumVar(T, "minS1");

    // temp = |constellation[table[tmpIdx]] - x|^2 in two statements (the
    // point index kept within 0 ... M - 1); min takes it when strictly smaller
    auto nearer = [&](const NumRef& temp, const NumRef& min, const IdxRef& table, int line) {
        // The bounded index must be emitted before the distance, since both statements below read
        // pointIdx; S0 and S1 take turns with this one variable.
        appendPointIndexWithin(*this, pointIdx, table[tmpIdx], M, p, line);
        NumRef point = constellation[pointIdx];
        append(temp = (point.re() - inSignal[elementIdx].re()) * (point.re() - inSignal[elementIdx].re()), p, line);
        append(temp += (point.im() - inSignal[elementIdx].im()) * (point.im() - inSignal[elementIdx].im()), p,
               line + 2);
        beginIf(temp < min, p, line + 4);
        append(min = temp, p, line + 5);
        endIf(p, line + 6);
    };

    const CG::ScalarType* base = CG::TypeTools::scalarBase(T);
    beginCFor(elementIdx = 0, elementIdx < numElements, ++elementIdx, p, 384);
    beginCFor(bitIdx = 0, bitIdx < nBits, ++bitIdx, p, 386);
    // Starting from the largest finite value of the type lets the first smaller distance replace
    // it. A NaN distance fails the comparison and leaves the minimum as it was.
    if (base == CG::TypeFactory::doubleT()) {
        append(minS0 = 1.7976931348623157e308, p, 389);
        append(minS1 = 1.7976931348623157e308, p, 390);
    } else if (base == CG::TypeFactory::singleT()) {
        append(minS0 = 3.4028234663852886e38, p, 392);
        append(minS1 = 3.4028234663852886e38, p, 393);
    }
    beginCFor(symbolIdx = 0, symbolIdx < M / 2, ++symbolIdx, p, 396);
    // Row bitIdx starts at bitIdx * 2^(nBits - 1), which matches rows of M/2 entries when M =
    // 2^nBits. With nBits = 3, bit 2 and symbol 1 give (2 << 2) + 1 = 9.
    append(tmpIdx = (bitIdx << (nBits - 1)) + symbolIdx, p, 398);
    nearer(tempS0, minS0, S0, 400);
    nearer(tempS1, minS1, S1, 408);
    endCFor(p, 416);
    // The table position is no longer needed, so tmpIdx now holds the output position: with nBits
    // = 3, sample 2 and bit 1 give 7.
    append(tmpIdx = elementIdx * nBits + bitIdx, p, 418);
    // Minima of 1 for S0 and 5 for S1 with variance 2 give (5 - 1) / 2 = 2; a positive result
    // means that the S0 row holds the nearer point.
    append(approxllr[tmpIdx] = minS1 - minS0, p, 419);
    append(approxllr[tmpIdx] = division(approxllr[tmpIdx], noiseVar[0], T), p, 421);
    endCFor(p, 423);
    endCFor(p, 424);
}

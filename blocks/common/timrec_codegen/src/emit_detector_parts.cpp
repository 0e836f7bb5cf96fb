// TimRecCodeGen: the pieces every detector loop is made of: interpolation at
// a position, the history index of a position, the symbol index as a value,
// and the phase update with its wrap.
#include <limits>

#include "timrec_codegen/TimRecCodeGen.h"

namespace {

constexpr int kFloor = 22;
constexpr int kAbs = 18;
constexpr int kFmod = 24;

}  // namespace

TimRecCodeGen::NumVal TimRecCodeGen::floorOf(const ExprH& x) {
    return callNumVal(CG::IntrinsicFcn::lookup(context(), kFloor, elementType), x);
}

// The test happens in the generated code, as in clampHistoryIndex: with a history of 48, index -1
// becomes 0 and 48 becomes 47.
TimRecCodeGen::ExprH TimRecCodeGen::clampedHistoryIndex(const ExprH& e) const {
    const IdxVal last = int32Const(historyWidth - 1);
    return logicalCondition(e < int32Const(0), int32Const(0), logicalCondition(e > last, last, e));
}

// The history is stored newest first, so the later neighbour is at i - 1. With x = 2.25, older 4
// and newer 8 the result is 4 + 0.25 * 4 = 5. At i = 0 both indices clamp to 0 and the result is
// simply H[0].
void TimRecCodeGen::emitInterpolated(const NumRef& H, const IdxRef& i, const NumRef& x, const NumRef& dest,
                                     bool imaginary) {
    const NumRef older = H[clampedHistoryIndex(i)];
    const NumRef newer = H[clampedHistoryIndex(i - int32Const(1))];
    const NumRef olderPart = imaginary ? older.im() : older.re();
    const NumRef newerPart = imaginary ? newer.im() : newer.re();
    append(dest = olderPart + (x - floorOf(x)) * (newerPart - olderPart), path, __LINE__);
}

void TimRecCodeGen::emitInterpolatedRe(const NumRef& H, const IdxRef& i, const NumRef& x, const NumRef& dest) {
    emitInterpolated(H, i, x, dest, false);
}

void TimRecCodeGen::emitInterpolatedIm(const NumRef& H, const IdxRef& i, const NumRef& x, const NumRef& dest) {
    emitInterpolated(H, i, x, dest, true);
}

TimRecCodeGen::NumVal TimRecCodeGen::symbolValue(const ExprH& m) const { return cast(m * 1.0, elementType); }

// With W = 48 and 8 samples per symbol, position 31.5 gives 39 - 31 = 8, and position -8 gives 47,
// the oldest element. The result is not clamped here; emitInterpolated does that.
TimRecCodeGen::ExprH TimRecCodeGen::historyIndexOf(std::int32_t W, const NumRef& position) {
    const IdxVal whole = callIdxVal(CG::IntrinsicFcn::lookup(context(), kFloor, elementType), position);
    return int32Const(static_cast<std::int64_t>(W) - samplesPerSymbol - 1) - cast(whole, sint32T());
}

// Estimates must be produced in rising k, because each starts from the one before: with 2 carried,
// k = 0 writes P[2] from P[1].
void TimRecCodeGen::emitPhaseUpdate(const NumRef& P, const NumRef& g, const NumRef& eK, const IdxRef& k,
                                    const NumRef& numT) {
    const int c = variant.carriedPhases;
    const NumRef next = P[k + c];
    const NumRef previous = P[k + (c - 1)];
    const CG::FcnHandle* absFcn = CG::IntrinsicFcn::lookup(context(), kAbs, elementType);
    // next names the element of P itself, so the unwrapped value is stored first and corrected in
    // place.
    append(next = previous + g * eK, path, __LINE__);
    beginIf(callNumVal(absFcn, next) > 0.5, path, __LINE__);
    // A sum of 0.7 goes to fmod(1.2, 1) = 0.2 and ends at -0.3. For -0.7 fmod gives -0.2, since it
    // keeps the sign; the lift makes it 0.8 and the result 0.3.
    append(next = callNumVal(CG::IntrinsicFcn::lookup(context(), kFmod, elementType), next + 0.5, numT), path,
           __LINE__);
    beginIf(next < 0.0, path, __LINE__);
    append(next += 1.0, path, __LINE__);
    endIf(path, __LINE__);
    append(next -= 0.5, path, __LINE__);
    endIf(path, __LINE__);
    // An update that overflowed (NaN after the wrap) keeps the previous phase.
    const double largest = elementType == singleT() ? static_cast<double>(std::numeric_limits<float>::max())
                                                    : std::numeric_limits<double>::max();
    // The negated comparison matters: NaN fails every ordered comparison, so this form catches it
    // where a plain "greater than" would not.
    beginIf(!(callNumVal(absFcn, next) <= numConst(largest, elementType)), path, __LINE__);
    append(next = previous, path, __LINE__);
    endIf(path, __LINE__);
}

// The metric operators of the generated code: rounding, max, max*, the
// combining of an accumulator for each algorithm, the logarithm with a floor
// and normalisation. Each is appended in line at every use, with the
// comparisons and tie-breaks of the simulation's operators.
#include <limits>

#include "codegen/ORVCGAPPDEC.h"
#include "codegen/cg_path.h"
#include "workvectors/work_vector_layout.h"

namespace {

// Supplies the arithmetic that the recursions append inside their loops, with emitCombine choosing
// the accumulator's rule. For true APP an accumulator is a linear sum of exponentials until
// emitLogWithFloor turns it back into a metric; for max and max* it is a metric throughout.
// Callers often pass the accumulator as both an operand and dst, so operands must be read before
// dst changes.
constexpr const char* kPath = kAppDecPath;

constexpr int kExp = 13;
constexpr int kLog = 14;
constexpr int kAbs = 18;
constexpr int kFloor = 22;

}  // namespace

// Rounds halves away from zero by working on the magnitude: -2.5 gives 2.5, then floor(3.0) = 3,
// then -3. A plain floor(x + 0.5) would give -2.
void ORVCGAPPDEC::emitRoundToInteger(const NumVal& x, const NumRef& dst)
{
    NumRef tmp = localNumVar(R, "tmp");
    append(tmp = callNumVal(CG::IntrinsicFcn::lookup(context(), kAbs, R), x), kPath, __LINE__);
    append(tmp = callNumVal(CG::IntrinsicFcn::lookup(context(), kFloor, R), tmp + numConst(0.5, R)), kPath,
           __LINE__);
    beginIf(x < numConst(0.0, R), kPath, __LINE__);
    append(dst = -tmp, kPath, __LINE__);
    beginElse(kPath, __LINE__);
    append(dst = tmp, kPath, __LINE__);
    endIf(kPath, __LINE__);
}

void ORVCGAPPDEC::emitMax(const NumVal& a, const NumVal& b, const NumRef& dst)
{
    // A tie takes a, and a comparison with NaN is false and takes b.
    beginIf(a >= b, kPath, __LINE__);
    append(dst = a, kPath, __LINE__);
    beginElse(kPath, __LINE__);
    append(dst = b, kPath, __LINE__);
    endIf(kPath, __LINE__);
}

void ORVCGAPPDEC::emitMaxStar(const NumVal& a, const NumVal& b, const NumRef& dst)
{
    NumRef delta = localNumVar(R, "delta");
    // The absolute difference has to be taken first, because dst may be a and the next step
    // overwrites it.
    emitMax(a - b, b - a, delta);
    emitMax(a, b, dst);
    NumRef table = toStaticSingletonMatrix(getParamNumRef(kRtpMaxStarTableVec), 1);
    // With a = 5 and b = 3 the result is 5 + table[2], or just 5 if the table has 2 entries. The
    // test also keeps the cast in range: against a start of -1e30, delta is far too large for an
    // int32.
    beginIf(delta < numConst(maxStarTableLength, R), kPath, __LINE__);
    append(dst += table[cast(delta, sint32T())], kPath, __LINE__);
    endIf(kPath, __LINE__);
}

void ORVCGAPPDEC::emitSaturate(const NumRef& dst)
{
    // Settled while generating, so code for doubles holds no test. For singles an infinite sum
    // becomes the largest finite value, whose logarithm is finite (about 88.7).
    if (R != singleT()) {
        return;
    }
    const NumVal largest = numConst(std::numeric_limits<float>::max(), R);
    beginIf(dst > largest, kPath, __LINE__);
    append(dst = largest, kPath, __LINE__);
    endIf(kPath, __LINE__);
}

void ORVCGAPPDEC::emitCombine(const NumVal& a, const NumVal& b, const NumRef& dst)
{
    if (algorithm == 3) {
        emitMax(a, b, dst);
        return;
    }
    if (algorithm != 1) {
        emitMaxStar(a, b, dst);
        return;
    }
    const NumVal intMax = toStaticSingletonMatrix(getParamNumRef(kRtpIntMax), 1)[0];
    const NumVal intMaxExp = toStaticSingletonMatrix(getParamNumRef(kRtpIntMaxExp), 1)[0];
    // Outside -intMax to intMax, exp is not called: intMaxExp or its reciprocal takes the place of
    // exp(b). Here a is a linear sum but b is a metric, so a = 1 and b = 0 give 2.
    beginIf(b > intMax, kPath, __LINE__);
    append(dst = a + intMaxExp, kPath, __LINE__);
    emitSaturate(dst);
    beginElseIf(b < -intMax, kPath, __LINE__);
    NumRef one = localNumVar(R, "one", numConst(1.0, R), kPath, __LINE__);
    append(one /= intMaxExp, kPath, __LINE__);
    append(dst = a + one, kPath, __LINE__);
    emitSaturate(dst);
    beginElse(kPath, __LINE__);
    append(dst = a + callNumVal(CG::IntrinsicFcn::lookup(context(), kExp, R), b), kPath, __LINE__);
    emitSaturate(dst);
    endIf(kPath, __LINE__);
}

void ORVCGAPPDEC::emitLogWithFloor(const NumVal& x, const NumRef& dst)
{
    const NumVal floorValue = toStaticSingletonMatrix(getParamNumRef(kRtpFloor), 1)[0];
    const NumVal floorExp = toStaticSingletonMatrix(getParamNumRef(kRtpFloorExp), 1)[0];
    // The floor replaces the logarithm of very small sums, which would otherwise run towards minus
    // infinity.
    beginIf(x <= floorExp, kPath, __LINE__);
    append(dst = floorValue, kPath, __LINE__);
    beginElse(kPath, __LINE__);
    append(dst = callNumVal(CG::IntrinsicFcn::lookup(context(), kLog, R), x), kPath, __LINE__);
    endIf(kPath, __LINE__);
}

void ORVCGAPPDEC::emitNormalize(const NumRef& array, int64_t count, const IdxRef& offset)
{
    // Shifts the range so that its largest value becomes 0 and differences are kept: 3, 7, 5
    // become -4, 0, -2. The search starts at -32768, so values that all lie below it are raised by
    // 32768 instead.
    NumRef max = localNumVar(R, "max", numConst(-32768.0, R), kPath, __LINE__);
    IdxRef idx = localIdxVar(sint32T(), "idx");
    beginCFor(idx = 0, idx < int32Const(count), ++idx, kPath, __LINE__);
    emitMax(max, array[offset + idx], max);
    endCFor(kPath, __LINE__);
    beginCFor(idx = 0, idx < int32Const(count), ++idx, kPath, __LINE__);
    append(array[offset + idx] -= max, kPath, __LINE__);
    endCFor(kPath, __LINE__);
}

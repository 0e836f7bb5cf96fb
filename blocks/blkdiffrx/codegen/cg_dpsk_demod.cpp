// CGDPSKDemod: the declared functions, the initialization, the symbol
// decision and the four output groups.
#include "codegen/CGDPSKDemod.h"

namespace {

// Passed with __LINE__ to the emit calls as the origin of each generated statement.
constexpr const char* kPath = "toolbox/comm/src/sfun/sblkdiffrx";
// Positions of the block's work vectors, then of its run-time parameters. They have to match the
// order in which the block registers them, because the generator finds the data by index alone.
constexpr int kPhDiff = 0;
constexpr int kPrevSymbol = 1;
constexpr int kModDemap = 0;
constexpr int kInPh = 1;
// Ids that intrinsic() hands to the lookup.
constexpr int kCos = 6;
constexpr int kSin = 7;
constexpr int kAbs = 18;
constexpr int kAtan2 = 25;

}  // namespace

CGDPSKDemod::CGDPSKDemod(SysObjAdaptorSFun* block, void* context, int32_t M, int32_t symbolBits, int32_t inputWidth,
                         bool isIntegerOutput, bool isBinaryMapping)
    : SIGEMIT::CoreCtx(context, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP, nullptr, nullptr), M(M), symbolBits(symbolBits),
      inputWidth(inputWidth), isIntegerOutput(isIntegerOutput), isBinaryMapping(isBinaryMapping), block(block)
{
    // The input element type is used for the phase arithmetic and picks the intrinsics. The output
    // element type matters only in the final casts.
    inputElementType = CG::TypeTools::scalarBase(ref(getInputNumRef(0)).getValType());
    outputElementType = CG::TypeTools::scalarBase(ref(getOutputNumRef(0)).getValType());
}

void CGDPSKDemod::setImplementedFcns()
{
    implementsFcn[BNCG::SystemFcnInitialize] = true;
    implementsFcn[BNCG::SystemFcnOutput] = true;
}

const CG::FcnHandle* CGDPSKDemod::intrinsic(int id) const
{
    return CG::IntrinsicFcn::lookup(context(), id, inputElementType);
}

// Emits prevSymbol = cos(inPh) + i sin(inPh), a unit symbol at the rotation angle, so the first
// input has a reference to be compared with. With inPh = 0 the reference is 1 + 0i and the first
// phase change is the phase of the first input itself.
void CGDPSKDemod::generateInitializeFcn()
{
    const char* p = kPath;
    NumRef inPh = ref(getParamNumRef(kInPh));
    NumRef prevSymbol = ref(getDWorkNumRef(kPrevSymbol));
    NumRef phDiff = ref(getDWorkNumRef(kPhDiff));
    NumRef cosInitPhase = localNumVar(inputElementType, "cosInitPhase");
    NumRef sinInitPhase = localNumVar(inputElementType, "sinInitPhase");
    IdxRef j = localIdxVar(sint32T(), "j");
    append(cosInitPhase = callNumVal(intrinsic(kCos), inPh), p, __LINE__);
    append(sinInitPhase = callNumVal(intrinsic(kSin), inPh), p, __LINE__);
    append(prevSymbol = complex(cosInitPhase, sinInitPhase), p, __LINE__);
    // Clears M + 1 distances, one more than the decision loop writes, so phDiff must be at least
    // that wide. With M = 4, j runs from 0 to 4.
    beginCFor(j = 0, j < int32Const(M + 1), ++j, p, __LINE__);
    append(phDiff[j] = 0, p, __LINE__);
    endCFor(p, __LINE__);
}

// Emits one loop over the input elements. The C++ branches run while code is generated, so the
// emitted loop holds the decision and just one of the four output forms, with no test of the
// settings at run time.
void CGDPSKDemod::generateOutputFcn()
{
    const char* p = kPath;
    NumRef u = ref(getInputNumRef(0));
    NumRef y = ref(getOutputNumRef(0));
    IdxRef symbolIndex = localIdxVar(sint32T(), "symbolIndex", 0, p, __LINE__);
    IdxRef i = localIdxVar(sint32T(), "i", 0, p, __LINE__);
    beginCFor(i = 0, i < int32Const(inputWidth), ++i, p, __LINE__);
    emitSymbolDecision(u, symbolIndex, i);
    if (isIntegerOutput) {
        if (isBinaryMapping) {
            emitBinaryIndex(y, symbolIndex, i);
        } else {
            emitGrayIndex(y, symbolIndex, i);
        }
    } else if (isBinaryMapping) {
        emitBinaryBits(y, symbolIndex, i);
    } else {
        emitGrayBits(y, symbolIndex, i);
    }
    endCFor(p, __LINE__);
}

// Emits the decision for element i: the phase change from the previous symbol is brought into the
// range of the table, and the index of the nearest table phase goes to symbolIndex.
void CGDPSKDemod::emitSymbolDecision(const NumRef& u, const IdxRef& symbolIndex, const IdxRef& i)
{
    const char* p = kPath;
    NumRef prevSymbol = ref(getDWorkNumRef(kPrevSymbol));
    NumRef phDiff = ref(getDWorkNumRef(kPhDiff));
    NumRef modDemap = ref(getParamNumRef(kModDemap));
    NumRef inPh = ref(getParamNumRef(kInPh));
    NumRef tmp = localNumVar(complexT(inputElementType), "tmp");
    NumRef symIn = localNumVar(inputElementType, "symIn");
    NumRef minDiff = localNumVar(inputElementType, "minDiff");
    IdxRef minIdx = localIdxVar(sint32T(), "minIdx", 0, p, __LINE__);
    IdxRef j = localIdxVar(sint32T(), "j");
    NumRef onePI = localNumVar(inputElementType, "onePI", 3.141592653589793, p, __LINE__);
    NumRef twoPI = localNumVar(inputElementType, "twoPI", 6.283185307179586, p, __LINE__);

    // Multiplying by the conjugate subtracts phases, so the angle of tmp is the change since the
    // previous symbol.
    append(tmp = u[i] * complexConjugate(prevSymbol), p, __LINE__);
    append(symIn = callNumVal(intrinsic(kAtan2), complexImag(tmp), complexReal(tmp)), p, __LINE__);
    // The reference may be replaced only after tmp is formed. Done earlier, u[i] would be compared
    // with itself and the change would come out as zero.
    append(prevSymbol = u[i], p, __LINE__);
    // atan2 returns angles from -pi to pi, so negative ones move up a turn: -1.571 becomes 4.712.
    beginIf(symIn < 0, p, __LINE__);
    append(symIn = symIn + twoPI, p, __LINE__);
    endIf(p, __LINE__);
    // Angles below the rotation move up one more turn, so that symIn lies between inPh and inPh +
    // 2 pi. With inPh = 0.785, an angle of 0.1 becomes 6.383.
    beginIf(symIn < inPh, p, __LINE__);
    append(symIn = symIn + twoPI, p, __LINE__);
    endIf(p, __LINE__);
    // The distance to phase 0 seeds the search. In the loop j = 0 only equals this seed and never
    // beats it, so minIdx must already be 0 for each element. On a tie the lower index stays.
    append(minDiff = callNumVal(intrinsic(kAbs), symIn - modDemap[0]), p, __LINE__);
    // A difference above pi is measured the short way round the circle: 6.0 becomes 6.283 - 6.0 =
    // 0.283. The loop does the same for each phase.
    beginIf(minDiff > onePI, p, __LINE__);
    append(minDiff = twoPI - minDiff, p, __LINE__);
    endIf(p, __LINE__);
    beginCFor(j = 0, j < int32Const(M), ++j, p, __LINE__);
    append(phDiff[j] = callNumVal(intrinsic(kAbs), symIn - modDemap[j]), p, __LINE__);
    beginIf(phDiff[j] > onePI, p, __LINE__);
    append(phDiff[j] = twoPI - phDiff[j], p, __LINE__);
    endIf(p, __LINE__);
    beginIf(phDiff[j] < minDiff, p, __LINE__);
    append(minDiff = phDiff[j], p, __LINE__);
    append(minIdx = j, p, __LINE__);
    endIf(p, __LINE__);
    endCFor(p, __LINE__);
    append(symbolIndex = minIdx, p, __LINE__);
}

void CGDPSKDemod::emitBinaryIndex(const NumRef& y, const IdxRef& symbolIndex, const IdxRef& i)
{
    append(y[i] = cast(symbolIndex, outputElementType), kPath, __LINE__);
}

// Emits the Gray conversion index ^ (index / 2). Index 2 gives 2 ^ 1 = 3 and index 3 gives 3 ^ 1 =
// 2, so neighbouring phases differ in one bit.
void CGDPSKDemod::emitGrayIndex(const NumRef& y, const IdxRef& symbolIndex, const IdxRef& i)
{
    const char* p = kPath;
    IdxRef minIdx = localIdxVar(sint32T(), "minIdx", 0, p, __LINE__);
    IdxRef tmp = localIdxVar(sint32T(), "tmp", 0, p, __LINE__);
    append(minIdx = symbolIndex, p, __LINE__);
    append(tmp = division(minIdx, int32Const(2), sint32T()), p, __LINE__);
    append(minIdx = bitwiseXor(minIdx, tmp), p, __LINE__);
    append(y[i] = cast(minIdx, outputElementType), p, __LINE__);
}

// Works on a copy, because emitBitsOf divides its argument down and would otherwise use up
// symbolIndex.
void CGDPSKDemod::emitBinaryBits(const NumRef& y, const IdxRef& symbolIndex, const IdxRef& i)
{
    const char* p = kPath;
    IdxRef minIdx = localIdxVar(sint32T(), "minIdx", 0, p, __LINE__);
    append(minIdx = symbolIndex, p, __LINE__);
    emitBitsOf(y, minIdx, i);
}

void CGDPSKDemod::emitGrayBits(const NumRef& y, const IdxRef& symbolIndex, const IdxRef& i)
{
    const char* p = kPath;
    IdxRef minIdx = localIdxVar(sint32T(), "minIdx", 0, p, __LINE__);
    IdxRef tmp = localIdxVar(sint32T(), "tmp", 0, p, __LINE__);
    append(minIdx = symbolIndex, p, __LINE__);
    append(tmp = division(minIdx, int32Const(2), sint32T()), p, __LINE__);
    append(minIdx = bitwiseXor(minIdx, tmp), p, __LINE__);
    emitBitsOf(y, minIdx, i);
}

// Emits a loop that takes the lowest bit first and fills the symbol's k outputs from the last to
// the first. With k = 3, i = 1 and minIdx = 6, m = 0 writes 0 to y[5], then 1 goes to y[4] and 1
// to y[3]. The value in minIdx is consumed on the way.
void CGDPSKDemod::emitBitsOf(const NumRef& y, const IdxRef& minIdx, const IdxRef& i)
{
    const char* p = kPath;
    const int32_t k = symbolBits;
    IdxRef m = localIdxVar(sint32T(), "m");
    IdxRef yIdx = localIdxVar(sint32T(), "yIdx");
    beginCFor(m = 0, m < int32Const(k), ++m, p, __LINE__);
    append(yIdx = ((i * int32Const(k)) + int32Const(k)) - m - int32Const(1), p, __LINE__);
    append(y[yIdx] = cast(minIdx % int32Const(2), outputElementType), p, __LINE__);
    append(minIdx = division(minIdx, int32Const(2), sint32T()), p, __LINE__);
    endCFor(p, __LINE__);
}

// CGDPSKMod: the declared functions, the initialization, the phase
// accumulation and the four symbol reads.
#include "codegen/CGDPSKMod.h"

namespace {

constexpr const char* kPath = "toolbox/comm/src/sfun/sblkdifftx";
constexpr int kPrevPhase = 0;
constexpr int kModmap = 0;
constexpr int kCos = 6;
constexpr int kSin = 7;
constexpr int kRemainder = 24;

}  // namespace

// The element types are read in the body, once the base class is built and can supply the port
// references. The output type also governs the phase arithmetic and the intrinsics.
CGDPSKMod::CGDPSKMod(SysObjAdaptorSFun* block, void* context, int32_t M, int32_t symbolBits, int32_t symbolCount,
                     bool isBitInput, bool isGrayMapping)
    : SIGEMIT::CoreCtx(context, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP, nullptr, nullptr), M(M), symbolBits(symbolBits),
      symbolCount(symbolCount), isBitInput(isBitInput), isGrayMapping(isGrayMapping), block(block)
{
    inputElementType = CG::TypeTools::scalarBase(ref(getInputNumRef(0)).getValType());
    outputElementType = CG::TypeTools::scalarBase(ref(getOutputNumRef(0)).getValType());
}

void CGDPSKMod::setImplementedFcns()
{
    implementsFcn[BNCG::SystemFcnInitialize] = true;
    implementsFcn[BNCG::SystemFcnOutput] = true;
}

const CG::FcnHandle* CGDPSKMod::intrinsic(int id) const
{
    // Looking the function up by the output element type keeps remainder, cosine and sine in the
    // precision of the phase variable they are applied to.
    return CG::IntrinsicFcn::lookup(context(), id, outputElementType);
}

void CGDPSKMod::generateInitializeFcn()
{
    NumRef prevPhase = ref(getDWorkNumRef(kPrevPhase));
    // With a previous phase of zero, the first sample's phase is its own "modmap" step, reduced by
    // 2 pi.
    append(prevPhase = 0.0, kPath, __LINE__);
}

// Appends the statements of the generated step function. Plain C++ conditions such as isBitInput
// are settled while generating, so just one of the four reads is emitted; beginCFor, beginIf and
// append produce code that runs in each step.
void CGDPSKMod::generateOutputFcn()
{
    const char* p = kPath;
    NumRef x = ref(getInputNumRef(0));
    NumRef y = ref(getOutputNumRef(0));
    NumRef prevPhase = ref(getDWorkNumRef(kPrevPhase));
    NumRef modmap = ref(getParamNumRef(kModmap));
    IdxRef symbolIndex = localIdxVar(sint32T(), "symbolIndex");
    NumRef phase = localNumVar(outputElementType, "phase");
    // Input and output are counted apart because a bit symbol takes symbolBits elements: with 3
    // bits, symbol 2 starts at element 6.
    IdxRef inIdx = localIdxVar(sint32T(), "inIdx", 0, p, __LINE__);
    IdxRef outIdx = localIdxVar(sint32T(), "outIdx", 0, p, __LINE__);
    NumRef twoPI = localNumVar(outputElementType, "twoPI", 6.283185307179586, p, __LINE__);
    // Input outside the block's rules never indexes "modmap": the step ends
    // at the first such symbol, leaving that sample and the rest unwritten.
    IdxRef symbolValid = localIdxVar(sint32T(), "symbolValid", 1, p, __LINE__);
    beginCFor(outIdx = 0, (outIdx < int32Const(symbolCount)) && (symbolValid != int32Const(0)), ++outIdx, p,
              __LINE__);
    if (isBitInput) {
        if (isGrayMapping) {
            emitReadGrayBits(x, symbolIndex, inIdx);
        } else {
            emitReadBinaryBits(x, symbolIndex, inIdx);
        }
    } else if (isGrayMapping) {
        emitReadGrayIndex(x, symbolIndex, inIdx);
    } else {
        emitReadBinaryIndex(x, symbolIndex, inIdx);
    }
    // The test follows any Gray decoding, so the value compared with M is the very one that
    // indexes "modmap". For M = 4 the indices 0 to 3 pass and 4 ends the loop.
    beginIf((symbolIndex < int32Const(0)) || (symbolIndex >= int32Const(M)), p, __LINE__);
    append(symbolValid = 0, p, __LINE__);
    beginElse(p, __LINE__);
    append(phase = prevPhase + modmap[symbolIndex], p, __LINE__);
    // Reducing at every symbol keeps the stored phase small, so precision does not fade over a
    // long run. For example, 4.712 + 3.142 = 7.854 becomes 1.571.
    append(phase = callNumVal(intrinsic(kRemainder), phase, twoPI), p, __LINE__);
    append(y[outIdx] = complex(callNumVal(intrinsic(kCos), phase), callNumVal(intrinsic(kSin), phase)), p, __LINE__);
    // The state is updated in the valid branch alone, so after a refused symbol it still holds the
    // phase of the last sample written.
    append(prevPhase = phase, p, __LINE__);
    endIf(p, __LINE__);
    endCFor(p, __LINE__);
}

void CGDPSKMod::emitReadBinaryIndex(const NumRef& x, const IdxRef& symbolIndex, const IdxRef& inIdx)
{
    const char* p = kPath;
    NumRef u = localNumVar(inputElementType, "u");
    append(symbolIndex = 0, p, __LINE__);
    append(u = x[inIdx], p, __LINE__);
    append(inIdx = inIdx + int32Const(1), p, __LINE__);
    append(symbolIndex = cast(u, sint32T()), p, __LINE__);
}

void CGDPSKMod::emitReadGrayIndex(const NumRef& x, const IdxRef& symbolIndex, const IdxRef& inIdx)
{
    emitReadBinaryIndex(x, symbolIndex, inIdx);
    // The counter is declared here because the plain integer read has no loop and needs none.
    emitGrayDecode(symbolIndex, localIdxVar(sint32T(), "m"));
}

void CGDPSKMod::emitReadBinaryBits(const NumRef& x, const IdxRef& symbolIndex, const IdxRef& inIdx)
{
    emitReadBits(x, symbolIndex, inIdx, localIdxVar(sint32T(), "m"));
}

void CGDPSKMod::emitReadBits(const NumRef& x, const IdxRef& symbolIndex, const IdxRef& inIdx, const IdxRef& m)
{
    const char* p = kPath;
    NumRef u = localNumVar(inputElementType, "u");
    append(symbolIndex = 0, p, __LINE__);
    beginCFor(m = 0, m < int32Const(symbolBits), ++m, p, __LINE__);
    // Doubling before each addition makes the first element the most significant bit: 1, 0, 1
    // builds 1, 2, 5.
    append(symbolIndex = shiftLeft(symbolIndex, int32Const(1), nullptr), p, __LINE__);
    append(u = x[inIdx], p, __LINE__);
    append(inIdx = inIdx + int32Const(1), p, __LINE__);
    append(symbolIndex = symbolIndex + IdxVal(cast(u, sint32T())), p, __LINE__);
    endCFor(p, __LINE__);
}

void CGDPSKMod::emitReadGrayBits(const NumRef& x, const IdxRef& symbolIndex, const IdxRef& inIdx)
{
    const IdxRef m = localIdxVar(sint32T(), "m");
    emitReadBits(x, symbolIndex, inIdx, m);
    // The bit loop is finished with m by now, and the decode loop sets it to 1 again, so both can
    // share one variable.
    emitGrayDecode(symbolIndex, m);
}

void CGDPSKMod::emitGrayDecode(const IdxRef& symbolIndex, const IdxRef& m)
{
    const char* p = kPath;
    IdxRef tmp = localIdxVar(sint32T(), "tmp");
    // The shift doubles each round, so 4 bits need the shifts 1 and 2: 1101 becomes 1011, then
    // 1001, which is index 9. With one bit the loop does not run and the word stays as it is.
    beginCFor(m = 1, m < int32Const(symbolBits), m = m + m, p, __LINE__);
    append(tmp = shiftRightArith(symbolIndex, m), p, __LINE__);
    append(symbolIndex = bitwiseXor(symbolIndex, tmp), p, __LINE__);
    endCFor(p, __LINE__);
}

// CGOQPSKMod: the declared functions, the initialization of "lookup" and
// "idx", the frame loop, the two task sections and the symbol reads.
#include "codegen/CGOQPSKMod.h"

#include "callbackbridge/bs.h"
#include "params/oqpsk_mod_params.h"

namespace {

// Emits the modulator's initialize and output code as expression trees: calls such as append and
// beginCFor add statements to the generated program, while plain C++ branches are settled at
// generation time. The output code reads a symbol, checks it, looks up its point in "modmap" and
// pairs the in-phase part with the quadrature part held in "lookup". That held part carries the
// half-symbol offset from one symbol to the next, so "lookup" must be initialized before the first
// output. Initialization and output choose their layout by the same isSingleRate test and have to
// stay in step.
constexpr const char* kPath = "toolbox/comm/src/sfun/sblkoffsetqtx";
constexpr int kAgreementCheck = 2;

}  // namespace

CGOQPSKMod::CGOQPSKMod(SysObjAdaptorSFun* block, void* context, int32_t symbolBits, int32_t symbolCount,
                       bool isBitInput)
    : SIGEMIT::CoreCtx(context, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP, nullptr, nullptr), symbolBits(symbolBits),
      symbolCount(symbolCount), isBitInput(isBitInput), block(block)
{
    // These are real element types: "zero" is declared with the output one and serves as each part
    // of a complex value. They are set in the body because the port references come from the
    // constructed base class.
    inputElementType = CG::TypeTools::scalarBase(ref(getInputNumRef(0)).getValType());
    outputElementType = CG::TypeTools::scalarBase(ref(getOutputNumRef(0)).getValType());
}

void CGOQPSKMod::setImplementedFcns()
{
    // Each flag matches a generate override of this class.
    implementsFcn[BNCG::SystemFcnInitialize] = true;
    implementsFcn[BNCG::SystemFcnOutput] = true;
}

void CGOQPSKMod::generateInitializeFcn()
{
    const char* p = kPath;
    NumRef zero = localNumVar(outputElementType, "zero", 0, p, __LINE__);
    NumRef lookup = ref(getDWorkNumRef(kDWorkLookup));
    // Single-rate "lookup" is one complex sample; the multirate form has two slots and the index
    // pair "idx".
    if (isSingleRate(block, 0)) {
        append(lookup = complex(zero, zero, nullptr), p, __LINE__);
        return;
    }
    IdxRef idx = idxRef(getDWorkIdxRef(kDWorkIdx));
    append(lookup[0] = complex(zero, zero, nullptr), p, __LINE__);
    append(lookup[1] = complex(zero, zero, nullptr), p, __LINE__);
    // With both indexes at 0 the first input fills slot 0 with the new in-phase value and a zero
    // quadrature, and the first output after it reads that slot.
    append(idx[0] = 0, p, __LINE__);
    append(idx[1] = 0, p, __LINE__);
}

void CGOQPSKMod::generateOutputFcn()
{
    if (isSingleRate(block, 0)) {
        emitFrameOutput();
    } else {
        emitSampleOutput();
    }
}

void CGOQPSKMod::emitReadBitPair(const NumRef& input, const IdxRef& symbolIndex, const IdxRef& inIdx,
                                 const IdxRef& symbolValid)
{
    const char* p = kPath;
    NumRef u = localNumVar(inputElementType, "u");
    IdxRef m = localIdxVar(sint32T(), "m");
    IdxRef bit = localIdxVar(sint32T(), "bit");
    append(symbolIndex = 0, p, __LINE__);
    beginCFor(m = 0, m < int32Const(symbolBits), ++m, p, __LINE__);
    // Shifting before each read makes the first bit the high one: bits 1, 0 give 0, 1, 2, 2 after
    // the shifts and additions, so symbol 2.
    append(symbolIndex = shiftLeft(symbolIndex, int32Const(1), nullptr), p, __LINE__);
    append(u = input[inIdx], p, __LINE__);
    append(inIdx = inIdx + int32Const(1), p, __LINE__);
    append(bit = cast(u, sint32T()), p, __LINE__);
    beginIf((bit < int32Const(0)) || (bit > int32Const(1)), p, __LINE__);
    // The flag is only cleared here, so the caller must set it to 1 beforehand. The bit loop still
    // runs to its end, which moves inIdx past the whole symbol; symbolIndex is then meaningless
    // and must not be used.
    append(symbolValid = 0, p, __LINE__);
    endIf(p, __LINE__);
    append(symbolIndex = symbolIndex + bit, p, __LINE__);
    endCFor(p, __LINE__);
}

void CGOQPSKMod::emitReadIntegerIndex(const NumRef& input, const IdxRef& symbolIndex, const IdxRef& inIdx,
                                      const IdxRef& symbolValid)
{
    const char* p = kPath;
    NumRef u = localNumVar(inputElementType, "u");
    append(u = input[inIdx], p, __LINE__);
    append(inIdx = inIdx + int32Const(1), p, __LINE__);
    append(symbolIndex = cast(u, sint32T()), p, __LINE__);
    // The range test follows the cast to int32, and the caller must look at symbolValid before it
    // indexes "modmap".
    beginIf((symbolIndex < int32Const(0)) || (symbolIndex > int32Const(3)), p, __LINE__);
    append(symbolValid = 0, p, __LINE__);
    endIf(p, __LINE__);
}

void CGOQPSKMod::emitReadSymbol(const NumRef& input, const IdxRef& symbolIndex, const IdxRef& inIdx,
                                const IdxRef& symbolValid)
{
    // Decided while generating, so the emitted code holds just one of the two read forms.
    if (isBitInput) {
        emitReadBitPair(input, symbolIndex, inIdx, symbolValid);
    } else {
        emitReadIntegerIndex(input, symbolIndex, inIdx, symbolValid);
    }
}

void CGOQPSKMod::emitBadSymbolError(const IdxRef& symbolValid, const IdxRef& one)
{
    // The check compares its two arguments. Callers emit it in the branch where symbolValid is not
    // 1, so there the values disagree.
    const CG::FcnHandle* check = CG::LibraryFcn::lookup(context(), kAgreementCheck, sint32T());
    append(callIdxVal(check, symbolValid, one), kPath, __LINE__);
}

// out[2k] = (I of k, Q of k - 1), out[2k + 1] = (I of k, Q of k); the loop
// ends at the first bad symbol, which writes nothing.
void CGOQPSKMod::emitFrameOutput()
{
    const char* p = kPath;
    NumRef input = ref(getInputNumRef(0));
    NumRef y = ref(getOutputNumRef(0));
    NumRef lookup = ref(getDWorkNumRef(kDWorkLookup));
    NumRef modmap = ref(getParamNumRef(kRtpModmap));
    IdxRef symbolIndex = localIdxVar(sint32T(), "symbolIndex");
    IdxRef inIdx = localIdxVar(sint32T(), "inIdx", 0, p, __LINE__);
    IdxRef outIdx = localIdxVar(sint32T(), "outIdx", 0, p, __LINE__);
    IdxRef symbolValid = localIdxVar(sint32T(), "symbolValid", 1, p, __LINE__);
    IdxRef one = localIdxVar(sint32T(), "one", 1, p, __LINE__);
    // The validity test in the loop condition stops the frame after a bad symbol; symbolValid is
    // not set back to 1 within the loop.
    beginCFor(outIdx = 0, (outIdx < int32Const(symbolCount)) && (symbolValid == one), ++outIdx, p, __LINE__);
    emitReadSymbol(input, symbolIndex, inIdx, symbolValid);
    beginIf(symbolValid == one, p, __LINE__);
    // "modmap" stores (I, Q) pairs, so symbol 3 uses elements 6 and 7. Each symbol gives two
    // output samples, so symbol 1 of the frame writes y[2] and y[3].
    const ExprH re = symbolIndex + symbolIndex;
    const ExprH im = re + int32Const(1);
    const ExprH first = outIdx + outIdx;
    // This sample must be written before "lookup" is updated, since it needs the previous symbol's
    // quadrature value. The second sample reads "lookup" after the update and so gets the new one;
    // the other order would remove the offset.
    append(y[first] = complex(modmap[re], complexImag(lookup), nullptr), p, __LINE__);
    append(lookup = complex(modmap[re], modmap[im], nullptr), p, __LINE__);
    append(y[first + int32Const(1)] = complex(modmap[re], complexImag(lookup), nullptr), p, __LINE__);
    beginElse(p, __LINE__);
    emitBadSymbolError(symbolValid, one);
    endIf(p, __LINE__);
    endCFor(p, __LINE__);
}

// Input task: slot idx[0] takes the new in-phase value beside the held
// quadrature value, the other slot the whole point; a bad symbol changes
// nothing. Output task: the sample of slot idx[1], which then moves on.
void CGOQPSKMod::emitSampleOutput()
{
    const char* p = kPath;
    // The sections are keyed by the task ids of the two ports and share state through "lookup" and
    // "idx".
    const int inputTask = sysobj::bsGetSampleTimeTaskID(block, sysobj::bsGetInputPortSampleTimeIndex(block, 0));
    const int outputTask = sysobj::bsGetSampleTimeTaskID(block, sysobj::bsGetOutputPortSampleTimeIndex(block, 0));

    startCodeForTID(inputTask, p, __LINE__);
    NumRef input = ref(getInputNumRef(0));
    NumRef lookup = ref(getDWorkNumRef(kDWorkLookup));
    IdxRef idx = idxRef(getDWorkIdxRef(kDWorkIdx));
    NumRef modmap = ref(getParamNumRef(kRtpModmap));
    IdxRef symbolIndex = localIdxVar(sint32T(), "symbolIndex");
    IdxRef inIdx = localIdxVar(sint32T(), "inIdx", 0, p, __LINE__);
    IdxRef symbolValid = localIdxVar(sint32T(), "symbolValid", 1, p, __LINE__);
    IdxRef one = localIdxVar(sint32T(), "one", 1, p, __LINE__);
    emitReadSymbol(input, symbolIndex, inIdx, symbolValid);
    beginIf(symbolValid == one, p, __LINE__);
    const ExprH re = symbolIndex + symbolIndex;
    const ExprH im = re + int32Const(1);
    // From idx[0] = 0, slot 0 becomes (I1, 0), idx[0] turns to 1, slot 1 becomes (I1, Q1) and
    // idx[1] is 0. The next symbol makes slot 1 (I2, Q1) and slot 0 (I2, Q2), with idx[1] = 1. The
    // quadrature value must be read before its slot is overwritten.
    append(lookup[idx[0]] = complex(modmap[re], lookup[idx[0]].im(), nullptr), p, __LINE__);
    append(idx[0] = int32Const(1) - idx[0], p, __LINE__);
    append(lookup[idx[0]] = complex(modmap[re], modmap[im], nullptr), p, __LINE__);
    append(idx[1] = int32Const(1) - idx[0], p, __LINE__);
    beginElse(p, __LINE__);
    emitBadSymbolError(symbolValid, one);
    endIf(p, __LINE__);
    endCodeForTID(inputTask, p, __LINE__);

    startCodeForTID(outputTask, p, __LINE__);
    NumRef y = ref(getOutputNumRef(0));
    NumRef outLookup = ref(getDWorkNumRef(kDWorkLookup));
    IdxRef outIdxVec = idxRef(getDWorkIdxRef(kDWorkIdx));
    // After an input step the first output takes the slot with the held quadrature value and the
    // second the whole point, as idx[1] flips between 0 and 1.
    append(y[0] = outLookup[outIdxVec[1]], p, __LINE__);
    append(outIdxVec[1] = int32Const(1) - outIdxVec[1], p, __LINE__);
    endCodeForTID(outputTask, p, __LINE__);
}

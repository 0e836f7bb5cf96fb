// CGPAMDemod: settings, the output-size code, the output function and the
// writing of the index.
#include "codegen/CGPAMDemod.h"

#include "callbackbridge/bs.h"
#include "velshared/predicates.h"

namespace {

constexpr const char* kPath = "toolbox/comm/src/sfun/sblklevelrx";

}  // namespace

// The product and sum types come from data type ids, while the element types are taken from input
// port 0 and output port 0, so results are cast to the type the port really has.
CGPAMDemod::CGPAMDemod(SysObjAdaptorSFun* block, void* context, int32_t mMinusOne, int32_t width, int32_t k,
                       bool needsScaling, bool isGray, bool isBit, bool isVarSize, bool sumHasIntegerBits,
                       int32_t rounding, int32_t overflow, int productTypeId, int sumTypeId)
    : SIGEMIT::CoreCtx(context, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP, nullptr, nullptr), mMinus1(mMinusOne), k(k),
      width(width), needsScaling(needsScaling), isGray(isGray), isBit(isBit), isVarSize(isVarSize),
      sumHasIntegerBits(sumHasIntegerBits), rounding(rounding), overflow(overflow), block(block)
{
    productType = CG::Type::cast(getOrvBlock().getTypeForDataTypeId(productTypeId, 1, false));
    sumType = CG::Type::cast(getOrvBlock().getTypeForDataTypeId(sumTypeId, 1, false));
    inputElemType = CG::TypeTools::scalarBase(ref(getInputNumRef(0)).getValType());
    outputElemType = CG::TypeTools::scalarBase(ref(getOutputNumRef(0)).getValType());
}

void CGPAMDemod::setImplementedFcns() { implementsFcn[BNCG::SystemFcnOutput] = true; }

// Emits nothing for a fixed-size input. For a variable size the first output dimension is the
// current input dimension, times k in bit form: 10 symbols at M = 8 (k = 3) give 30 bits.
void CGPAMDemod::generateOutputDimsFcn()
{
    if (!isVarSize) return;
    append(getOutputDimSizeIdxRef(0, 0) = getInputDimSizeIdxRef(0, 0) * int32Idx(isBit ? k : 1), kPath, 1310);
    // Only an input port with more than one dimension has an index 1 to copy.
    if (sysobj::bsGetInputPortNumDimensions(block, 0) > 1) {
        append(getOutputDimSizeIdxRef(0, 1) = getInputDimSizeIdxRef(0, 1), kPath, 1314);
    }
}

// Emits one loop over the symbols. Each pass leaves a decided index in symbolIndex, which
// emitSymbolOutput then maps and stores. The tests on the input type run while generating, so the
// emitted loop holds a single decision path.
void CGPAMDemod::generateOutputFcn()
{
    const char* p = kPath;
    NumRef in = ref(getInputNumRef(0));
    NumRef out = ref(getOutputNumRef(0));
    NumRef symbolIndex = localNumVar(sint32T(), "symbolIndex", int32Num(0), p, 1330);
    IdxRef i = localIdxVar(sint32T(), "i", int32Idx(0), p, 1331);
    IdxRef numSymCurInpFrm = localIdxVar(sint32T(), "numSymCurInpFrm", int32Idx(width), p, 1332);
    if (isVarSize) {
        // The bound starts as the port width given to the constructor; a variable-size input must
        // replace it before the loop starts.
        append(numSymCurInpFrm = getInputDimSizeIdxRef(0, 0), p, 1335);
    }
    beginCFor(i = 0, i < numSymCurInpFrm, ++i, p, 1338);
    if (VELSimCommon::isInputFloat(block, 0)) {
        emitFloatIndex(in, symbolIndex, i);
    } else if (sumHasIntegerBits) {
        emitFixptIndex(in, symbolIndex, i);
    } else {
        // With no integer bits in the sum each element decides index 0, as zeroIndex does in the
        // simulation cache.
        append(symbolIndex = int32Num(0), p, 1344);
    }
    emitSymbolOutput(out, symbolIndex, i);
    endCFor(p, 1347);
}

void CGPAMDemod::emitSymbolOutput(const NumRef& out, const NumRef& symbolIndex, const IdxRef& i)
{
    const char* p = kPath;
    NumRef minIdx = localNumVar(sint32T(), "minIdx");
    // The mapping and the bit loop overwrite their value, so they work on a copy.
    append(minIdx = symbolIndex, p, 1450);
    if (isGray) {
        NumRef tmp = localNumVar(sint32T(), "tmp");
        // Binary to Gray is x ^ (x >> 1): index 2 becomes 3 and index 3 becomes 2, so neighbouring
        // levels differ in one bit.
        append(tmp = shiftRightArith(minIdx, int32Idx(1)), p, 1453);
        append(minIdx = bitwiseXor(minIdx, tmp), p, 1454);
    }
    if (isBit) {
        IdxRef m = localIdxVar(sint32T(), "m", int32Idx(0), p, 1457);
        IdxRef yIdx = localIdxVar(sint32T(), "yIdx", int32Idx(0), p, 1458);
        beginCFor(m = 0, m < int32Idx(k), ++m, p, 1459);
        // Bits are taken lowest first but stored from the end of the symbol's k places, so the
        // highest bit comes first. With k = 3 and i = 1, m = 0 writes element 5 and m = 2 writes
        // element 3.
        append(yIdx = (((i * int32Idx(k)) + int32Idx(k)) - m) - int32Idx(1), p, 1460);
        append(out[yIdx] = cast(minIdx % int32Idx(2), outputElemType), p, 1461);
        append(minIdx = shiftRightArith(minIdx, int32Idx(1)), p, 1462);
        endCFor(p, 1463);
    } else {
        append(out[i] = cast(minIdx, outputElemType), p, 1465);
    }
}

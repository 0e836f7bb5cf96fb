// CGGenQAMDemod: settings, the output-size code, the output function and the
// calls of the outlined floating-point ratio functions.
#include "codegen/CGGenQAMDemod.h"

#include "callbackbridge/bs.h"
#include "llr/setOutputApproxLLR.h"
#include "llr/setOutputLLR.h"
#include "params/qam_demod_params.h"
#include "runtime/qam_demod_start.h"

namespace {

constexpr const char* kPath = "toolbox/comm/src/sfun/sblkconstelrx";

}  // namespace

CGGenQAMDemod::CGGenQAMDemod(SysObjAdaptorSFun* block, void* context, int32_t M, int32_t bitsPerSymbol,
                             int32_t numSymbols, bool floatInput, bool softDecision, bool bitOutput,
                             bool varSizeInput, int32_t rounding, int32_t overflow, int accum1TypeId,
                             int prodInTypeId, int prodOutTypeId, int accum2TypeId, int accum3TypeId, int nsiTypeId)
    : SIGEMIT::CoreCtx(context, static_cast<fxpModeRounding_tag>(rounding), static_cast<fxpModeOverflow_tag>(overflow),
                       nullptr, nullptr),
      numPoints(M), bitsPerSymbol(bitsPerSymbol), numSymbols(numSymbols), floatInput(floatInput),
      softDecision(softDecision), bitOutput(bitOutput), varSizeInput(varSizeInput), block(block)
{
    // Ids are turned into types for every intermediate, including those left at 0 because the path
    // does not need them. The emitters read a type only where it applies; accum3Type and nsiType,
    // for instance, are used in emitApproxLlrFixpt alone.
    const auto type = [this](int id) { return CG::Type::cast(getOrvBlock().getTypeForDataTypeId(id, 1, false)); };
    accum1Type = type(accum1TypeId);
    prodInType = type(prodInTypeId);
    prodOutType = type(prodOutTypeId);
    accum2Type = type(accum2TypeId);
    accum3Type = type(accum3TypeId);
    nsiType = type(nsiTypeId);
    // The element type of the input doubles as the floating-point distance type and, wrapped in
    // complexT, as the type of the difference.
    inputElemType = CG::TypeTools::scalarBase(ref(getInputNumRef(0)).getValType());
    outputElemType = CG::TypeTools::scalarBase(ref(getOutputNumRef(0)).getValType());
}

// Only the output function is claimed here; the output-size code is requested separately, through
// constructOutputDimsCode in outputDimsCodeFcn.
void CGGenQAMDemod::setImplementedFcns() { implementsFcn[BNCG::SystemFcnOutput] = true; }

void CGGenQAMDemod::generateOutputDimsFcn()
{
    if (!varSizeInput) return;
    // With 4 bits per symbol, an input of 10 symbols gives 40 output rows as bits, or 10 as
    // integers.
    append(getOutputDimSizeIdxRef(0, 0) = getInputDimSizeIdxRef(0, 0) * int32Idx(bitOutput ? bitsPerSymbol : 1), kPath,
           1905);
    // A one-dimensional input has no second size to pass on, so the column count is copied only
    // when there is one.
    if (sysobj::bsGetInputPortNumDimensions(block, 0) > 1) {
        append(getOutputDimSizeIdxRef(0, 1) = getInputDimSizeIdxRef(0, 1), kPath, 1908);
    }
}

void CGGenQAMDemod::generateOutputFcn()
{
    const char* p = kPath;
    // Handles left from an earlier function would make declareDistanceTemporaries skip its
    // declarations, so they are dropped and the first distance emitted here declares them again.
    temps.reset();
    // The count starts as the width known at generation time; for a variable-size input the
    // generated code replaces it with the current length of the first dimension.
    IdxRef numSymCurInpFrm = localIdxVar(sint32T(), "numSymCurInpFrm", int32Idx(numSymbols), p, 1920);
    if (varSizeInput) {
        append(numSymCurInpFrm = getInputDimSizeIdxRef(0, 0), p, 1922);
    }
    if (softDecision) {
        // Decision type 2 with bit output selects the exact ratio. Any other soft decision is
        // approximate, and the input's type then decides between an outlined call and inline
        // fixed-point code.
        if (isBitOutput(block) && getDecisionTypeParam(block) == 2) {
            emitExactLlr(numSymCurInpFrm);
        } else if (floatInput) {
            emitApproxLlrFloat(numSymCurInpFrm);
        } else {
            emitApproxLlrFixpt(numSymCurInpFrm);
        }
        return;
    }
    IdxRef i = localIdxVar(sint32T(), "i", int32Idx(0), p, 1934);
    NumRef symbolIndex = localNumVar(sint32T(), "symbolIndex", int32Num(0), p, 1935);
    // symbolIndex is set again for each symbol before it is written, so its initial 0 never
    // reaches the output.
    beginCFor(i = 0, i < numSymCurInpFrm, ++i, p, 1936);
    emitNearestPoint(symbolIndex, i);
    emitWriteIndex(symbolIndex, i);
    endCFor(p, 1939);
}

SIGEMIT::ConstructionFacade::NumRef CGGenQAMDemod::varianceRef()
{
    // In the fixed-point ratio the two sources are not interchangeable: emitApproxLlrFixpt
    // multiplies by the parameter but divides by the port.
    return getVarianceSourceParam(block) == 1 ? getParamNumRefAsMatrix(kNoiseVarianceRtp) : getInputNumRefAsMatrix(1);
}

// One call of an outlined ratio function: input, count, variance, M, k,
// the constellation and the two bit tables, output.
void CGGenQAMDemod::emitRatioCall(SIGEMIT::LibGenerator& fcn, const IdxRef& count, int line)
{
    // Both outlined functions share this argument list, so its order must agree with each of them.
    // Arrays and the variance go by address, the count, M and k by value.
    append(fcn.callOutline(addressOf(getInputNumRefAsMatrix(0)), count, addressOf(varianceRef()), int32Idx(numPoints),
                           int32Idx(bitsPerSymbol), addressOf(getParamNumRefAsMatrix(kModDemapRtp)),
                           addressOf(getParamNumRefAsMatrix(kS0Rtp)), addressOf(getParamNumRefAsMatrix(kS1Rtp)),
                           addressOf(getOutputNumRefAsMatrix(0))),
           kPath, line);
}

void CGGenQAMDemod::emitExactLlr(const IdxRef& count)
{
    setOutputLLR llr(*this, inputElemType);
    emitRatioCall(llr, count, 1960);
}

void CGGenQAMDemod::emitApproxLlrFloat(const IdxRef& count)
{
    // The input's element type selects the precision for which the function is generated.
    setOutputApproxLLR llr(*this, inputElemType);
    emitRatioCall(llr, count, 1972);
}

// CGPSKDemod: settings, the output-size code, the output function and the
// two soft-decision calls.
#include "codegen/CGPSKDemod.h"

#include "callbackbridge/bs.h"
#include "llr/setOutputLLR.h"
#include "llr/setOutputPSKOptApproxLLR.h"
#include "modulation/dialog_accessors.h"
#include "params/psk_params.h"
#include "velshared/predicates.h"

namespace {

constexpr const char* kPath = "toolbox/comm/src/sfun/sblkphaserx";

// Run-time parameters of the soft decisions.
constexpr int kConstellation = 0;
// Indices 1 to 3 mean different things on the two soft-decision paths: the exact call reads kS0,
// kS1 and kExactVariance there, the approximate call kMinIdx0, kMinIdx1 and kCosInitPhase. Only
// kConstellation is common to both, so a constant must not be used on the other path.
constexpr int kS0 = 1;
constexpr int kS1 = 2;
constexpr int kExactVariance = 3;
constexpr int kMinIdx0 = 1;
constexpr int kMinIdx1 = 2;
constexpr int kCosInitPhase = 3;
constexpr int kSinInitPhase = 4;
constexpr int kApproxVariance = 5;

}  // namespace

CGPSKDemod::CGPSKDemod(SysObjAdaptorSFun* block, void* context, int32_t M, int32_t numSymbolBits, int32_t inputWidth,
                       double phaseOffset, double cosPhaseOffset, double sinPhaseOffset, bool useDerotation,
                       bool grayMapping, bool softDecision, bool userMapping, bool bitOutput, bool inputVarSize)
    : SIGEMIT::CoreCtx(context, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP, nullptr, nullptr), M(M),
      numSymbolBits(numSymbolBits), inputWidth(inputWidth), phaseOffset(phaseOffset), cosPhaseOffset(cosPhaseOffset),
      sinPhaseOffset(sinPhaseOffset), useDerotation(useDerotation), grayMapping(grayMapping),
      softDecision(softDecision), userMapping(userMapping), bitOutput(bitOutput), inputVarSize(inputVarSize),
      block(block)
{
    // Both element types are taken from port 0 on their side. inputElemType later sets the type of
    // denormFactor and of the two outlined LLR functions.
    inputElemType = CG::TypeTools::scalarBase(ref(getInputNumRef(0)).getValType());
    outputElemType = CG::TypeTools::scalarBase(ref(getOutputNumRef(0)).getValType());
}

void CGPSKDemod::setImplementedFcns() { implementsFcn[BNCG::SystemFcnOutput] = true; }

// Emits the current output size as a multiple of the current input size; for a fixed-size input it
// emits nothing. With bit output and 3 bits per symbol, 100 input rows give 300 output rows; with
// integer output the factor is 1.
void CGPSKDemod::generateOutputDimsFcn()
{
    if (!inputVarSize) return;
    const int32_t f = bitOutput ? numSymbolBits : 1;
    append(getOutputDimSizeIdxRef(0, 0) = getInputDimSizeIdxRef(0, 0) * int32Idx(f), kPath, 2160);
    // A one-dimensional port has no second size to copy. Columns are carried over unscaled, since
    // bits extend the rows only.
    if (sysobj::bsGetInputPortNumDimensions(block, 0) >= 2) {
        append(getOutputDimSizeIdxRef(0, 1) = getInputDimSizeIdxRef(0, 1), kPath, 2166);
    }
}

// The C++ branches here run during generation, so the emitted function holds just the chosen path.
// Soft decisions become one call that writes the output itself; hard decisions become a loop that
// decides one symbol and writes it per pass.
void CGPSKDemod::generateOutputFcn()
{
    const char* p = kPath;
    IdxRef numSymCurInpFrm = localIdxVar(sint32T(), "numSymCurInpFrm", int32Idx(inputWidth), p, 2720);
    if (inputVarSize) {
        // For a variable-size input the emitted code replaces the initial inputWidth with the row
        // count of the current frame, which then bounds the loop or the LLR call.
        append(numSymCurInpFrm = getInputDimSizeIdxRef(0, 0), p, 2723);
    }
    if (softDecision) {
        // Exact LLRs need this one pair of settings; a soft decision with any other pair takes the
        // approximate path.
        if (getOutputTypeParam(block) == 1 && getDecisionTypeParam(block) == 2) {
            emitExactLLRCall(numSymCurInpFrm);
        } else {
            emitApproxLLRCall(numSymCurInpFrm);
        }
        return;
    }
    NumRef in = ref(getInputNumRef(0));
    NumRef out = ref(getOutputNumRef(0));
    NumRef symbolIndex = localNumVar(sint32T(), "symbolIndex", int32Num(0), p, 2733);
    IdxRef iIdx = localIdxVar(sint32T(), "iIdx");
    // Whatever is appended up to endCFor lands in the loop body, so the decision and the symbol
    // output must both be emitted between the two calls.
    beginCFor(iIdx = 0, iIdx < numSymCurInpFrm, ++iIdx, p, 2736);
    if (VELSimCommon::isInputFloat(block, 0)) {
        switch (M) {
        case 2: emitFltPtBPSKDecision(in, symbolIndex, iIdx); break;
        case 4: emitFltPtQPSKDecision(in, symbolIndex, iIdx); break;
        case 8: emitFltPt8PSKDecision(in, symbolIndex, iIdx); break;
        default: emitFltPtMPSKDecision(in, symbolIndex, iIdx); break;
        }
    } else {
        switch (M) {
        case 2: emitFixPtBPSKDecision(in, symbolIndex, iIdx); break;
        case 4: emitFixPtQPSKDecision(in, symbolIndex, iIdx); break;
        case 8: emitFixPt8PSKDecision(in, symbolIndex, iIdx); break;
        default: break;
        }
    }
    // The decision stays in symbolIndex first. Mapping and bit or integer form are applied here,
    // so the decision emitters need not know about either.
    emitSymbolOutput(out, symbolIndex, iIdx);
    endCFor(p, 2769);
}

void CGPSKDemod::emitExactLLRCall(const IdxRef& numSymCurInpFrm)
{
    NumRef in = getInputNumRefAsMatrix(0);
    NumRef out = getOutputNumRefAsMatrix(0);
    // Variance source 1 reads the run-time parameter; any other source reads the second input
    // port, which must then exist.
    NumRef variance =
        getVarianceSourceParam(block) == 1 ? getParamNumRefAsMatrix(kExactVariance) : getInputNumRefAsMatrix(1);
    setOutputLLR llr(*this, inputElemType);
    append(llr.callOutline(addressOf(in), numSymCurInpFrm, addressOf(variance), int32Idx(M), int32Idx(numSymbolBits),
                           addressOf(getParamNumRefAsMatrix(kConstellation)), addressOf(getParamNumRefAsMatrix(kS0)),
                           addressOf(getParamNumRefAsMatrix(kS1)), addressOf(out)),
           kPath, 2680);
}

void CGPSKDemod::emitApproxLLRCall(const IdxRef& numSymCurInpFrm)
{
    NumRef in = getInputNumRefAsMatrix(0);
    NumRef out = getOutputNumRefAsMatrix(0);
    // Same choice of source as in the exact call, but the parameter sits at index 5 here because 3
    // and 4 hold the cosine and sine of the initial phase.
    NumRef variance =
        getVarianceSourceParam(block) == 1 ? getParamNumRefAsMatrix(kApproxVariance) : getInputNumRefAsMatrix(1);
    // Evaluated during generation as M / pi, a factor that takes radians to half the spacing
    // between constellation points. For M = 8 it is about 2.546, and the spacing pi / 4 becomes 2.
    NumRef denormFactor =
        localNumVar(inputElemType, "denormFactor", static_cast<double>(M) / 3.141592653589793, kPath, 2697);
    setOutputPSKOptApproxLLR approx(*this, inputElemType);
    // Argument order and kind must match callOutline: M goes in as a numeric value here, though
    // the exact call passes it as an index. The two phase terms are single values, hence [0],
    // while the tables are passed by address.
    append(approx.callOutline(addressOf(in), numSymCurInpFrm, addressOf(variance), int32Num(M),
                              int32Idx(numSymbolBits), denormFactor, getParamNumRef(kCosInitPhase)[0],
                              getParamNumRef(kSinInitPhase)[0], addressOf(getParamNumRefAsMatrix(kConstellation)),
                              addressOf(getParamNumRefAsMatrix(kMinIdx0)), addressOf(getParamNumRefAsMatrix(kMinIdx1)),
                              addressOf(out)),
           kPath, 2714);
}

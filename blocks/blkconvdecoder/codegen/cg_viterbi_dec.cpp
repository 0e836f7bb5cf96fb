// CGViterbiDec: settings, declared functions and the output-size code.
#include "codegen/CGViterbiDec.h"

#include "callbackbridge/bs.h"
#include "foundation/param_helpers.h"
#include "params/metric_ceiling.h"
#include "params/trellis_limits.h"
#include "velshared/rtp.h"

namespace {

// Location handed to append() and localIdxVar() along with a line number for each statement
// emitted below.
constexpr const char* kPath = "toolbox/comm/src/sfun/sblkconvdecoder";

}  // namespace

// Copies the settings first, since all that follows derives from them: element types, the metric
// ceiling, then the step count per frame. The base context is set to round down and wrap on
// overflow.
CGViterbiDec::CGViterbiDec(SysObjAdaptorSFun* block, void* context, int32_t numUncodedBits, int32_t numCodedBits,
                           int32_t numStates, int32_t tracebackDepth, uint8_t decisionType, uint8_t opMode,
                           bool hasResetPort, bool isPunctured, bool hasErasurePort, int32_t stateMetricWordLength,
                           int32_t softBits, bool isFixedPoint, bool isVarSizeInput, int branchMetricTypeId,
                           int stateMetricTypeId, bool hasDelayedReset)
    : SIGEMIT::CoreCtx(context, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP, nullptr, nullptr),
      numUncodedBits(numUncodedBits), numCodedBits(numCodedBits), numStates(numStates),
      tracebackDepth(tracebackDepth), decisionType(decisionType), opMode(opMode), hasResetPort(hasResetPort),
      isPunctured(isPunctured), hasErasurePort(hasErasurePort), stateMetricWordLength(stateMetricWordLength),
      softBits(softBits), isFixedPoint(isFixedPoint), isVarSizeInput(isVarSizeInput),
      hasDelayedReset(hasDelayedReset), block(block)
{
    ORVCG::CGIR_Block_IF& blockIf = getOrvBlock();
    // The metric types come from type ids that the callbacks read from work vectors 0 and 1; the
    // port types come from the ports themselves.
    branchMetricType = CG::Type::cast(blockIf.getTypeForDataTypeId(branchMetricTypeId, 1, false));
    stateMetricType = CG::Type::cast(blockIf.getTypeForDataTypeId(stateMetricTypeId, 1, false));
    inputType = CG::TypeTools::scalarBase(toStaticSingletonMatrix(getInputNumRef(0), 1).getValType());
    outputType = CG::TypeTools::scalarBase(toStaticSingletonMatrix(getOutputNumRef(0), 1).getValType());

    const int32_t width = sysobj::bsGetInputPortWidth(block, 0);
    if (isFixedPoint) {
        // Largest value of a signed word of that length: 16 bits give 2^15 - 1 = 32767. The shift
        // is done unsigned and masked to 0..31, so it stays defined for every length, 32 bits
        // included.
        maxMetricValue = static_cast<double>(
            static_cast<int32_t>((static_cast<uint32_t>(1) << ((stateMetricWordLength - 1) & 31)) - 1u));
    } else if (decisionType == 1) {
        // Floating metrics are bounded by the largest finite value of the input's own type, so
        // this test needs inputType to be set already.
        if (inputType == CG::TypeFactory::singleT()) {
            maxMetricValue = 3.4028234663852886e38;
        } else if (inputType == CG::TypeFactory::doubleT()) {
            maxMetricValue = 1.7976931348623157e308;
        } else {
            maxMetricValue = 1.0;
        }
    } else {
        maxMetricValue = integerMetricCeiling(trellisReachOf(block), numCodedBits, softBits);
    }

    // The parameter and port checks keep n and the number of kept positions
    // above 0; a zero divisor gives 0 here rather than a fault.
    auto quotient = [](int32_t a, int32_t b) { return b > 0 ? a / b : 0; };
    // Dimensions of a punctured frame are worked out as if the dropped positions were back. With
    // width 8, 4 kept positions, a pattern of 6 and n = 2, the depunctured length is 8 / 4 * 6 =
    // 12, which makes 6 steps.
    if (isPunctured) {
        puncLength = VELSimCommon::GetRTPNumElements(block, 2);
        const int32_t kept = sumDialogParamValues(block, 13);
        depuncLength = quotient(width, kept) * puncLength;
        numSteps = quotient(depuncLength, numCodedBits);
    } else {
        numSteps = quotient(width, numCodedBits);
    }
    // Index of the last input port, computed even when hasResetPort is false.
    resetPortIndex = sysobj::bsGetNumInputPorts(block) - 1;
    hasIntegerMetrics = isFixedPoint || decisionType != 1;
    if (hasIntegerMetrics) {
        // Largest code value of softBits bits: 3 bits give 7, and the single bit of a hard
        // decision gives 1.
        maxSoftValue = static_cast<int32_t>((static_cast<uint32_t>(1) << (softBits & 31)) - 1u);
    }
}

void CGViterbiDec::setImplementedFcns()
{
    implementsFcn[BNCG::SystemFcnInitialize] = true;
    implementsFcn[BNCG::SystemFcnOutput] = true;
}

void CGViterbiDec::generateInitializeFcn() { generateInitCode(); }

// Emits a call that receives the violation and zero. Callers pass an expression that is 0 for an
// acceptable size: a remainder, or a comparison that does not hold.
void CGViterbiDec::appendSizeCheck(const ExprH& violation, const IdxRef& zero, int line)
{
    const CG::FcnHandle* check = CG::LibraryFcn::lookup(context(), 2, sint32T());
    append(callIdxVal(check, violation, zero), kPath, line);
}

void CGViterbiDec::generateOutputDimsFcn()
{
    // A fixed-size input needs no size code, so nothing is emitted.
    if (!isVarSizeInput) {
        return;
    }
    const int32_t n = numCodedBits;
    const int32_t k = numUncodedBits;
    // From here on the lengths are expressions evaluated when the generated code runs; only n, k,
    // the kept count, the pattern length and the traceback depth are constants in it.
    IdxRef inLen = localIdxVar(sint32T(), "inLen", getInputDimSizeIdxRef(0, 0), kPath, __LINE__);
    IdxRef zero = localIdxVar(sint32T(), "zero", 0, kPath, __LINE__);
    IdxRef outLen = getOutputDimSizeIdxRef(0, 0);
    if (isPunctured) {
        const IdxVal kept = int32Const(sumDialogParamValues(block, 13));
        // Comes before the division by kept, which would silently drop a partial pattern.
        appendSizeCheck(inLen % kept, zero, __LINE__);
        IdxRef preLen = localIdxVar(sint32T(), "preLen", (inLen / kept) * int32Const(puncLength), kPath, __LINE__);
        // Whole patterns need not make whole steps: a pattern of 3 with 2 kept turns 2 inputs into
        // 3 positions, which leaves 1 over for n = 2.
        appendSizeCheck(preLen % int32Const(n), zero, __LINE__);
        if (opMode != 1) {
            // The frame must hold at least tracebackDepth steps: a depth of 34 against 30 steps
            // makes the comparison 1.
            appendSizeCheck(int32Const(tracebackDepth) > preLen / int32Const(n), zero, __LINE__);
        }
        // With 8 inputs, 4 kept of 6, n = 2 and k = 1, preLen is 12 and the output length is 12 /
        // 2 * 1 = 6.
        append(outLen = (preLen / int32Const(n)) * int32Const(k), kPath, __LINE__);
    } else {
        appendSizeCheck(inLen % int32Const(n), zero, __LINE__);
        if (opMode != 1) {
            appendSizeCheck(int32Const(tracebackDepth) > inLen / int32Const(n), zero, __LINE__);
        }
        append(outLen = (inLen / int32Const(n)) * int32Const(k), kPath, __LINE__);
    }
    // A one-dimensional input has no second size to pass on; otherwise the output takes the
    // input's.
    if (sysobj::bsGetInputPortNumDimensions(block, 0) >= 2) {
        append(getOutputDimSizeIdxRef(0, 1) = getInputDimSizeIdxRef(0, 1), kPath, __LINE__);
    }
}

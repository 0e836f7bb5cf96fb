// CGTCMDec: settings, declared functions, the initialize function and the
// emitters the output function shares.
#include "codegen/CGTCMDec.h"

#include "acs_codegen/AcsFcnCall.h"
#include "callbackbridge/bs.h"
#include "traceback/TraceBackCall.h"
#include "workvectors/work_vector_layout.h"

namespace {

// Fixes the element types, metric limit and frame width from the block's ports, then provides the
// emitters from which the initialize and output functions are built. The sizes go into the
// generated code as constants, so that code suits just these dimensions. The emitters share the
// block's work vectors, through which state metrics, survivor tables and the ring pointer pass
// from one emitted step to the next.
constexpr const char* kPath = "toolbox/comm/src/sfun/sblktrellisdecoder";

}  // namespace

CGTCMDec::CGTCMDec(SysObjAdaptorSFun* block, void* context, int8_t uncodedBits, int8_t codedBits, int32_t stateCount,
                   int32_t tracebackDepth, int8_t operationMode, bool hasResetPort)
    : SIGEMIT::CoreCtx(context, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP, nullptr, nullptr), uncodedBits(uncodedBits),
      codedBits(codedBits), stateCount(stateCount), tracebackDepth(tracebackDepth), operationMode(operationMode),
      hasResetPort(hasResetPort), block(block)
{
    inputElementType = CG::TypeTools::scalarBase(toStaticSingletonMatrix(getInputNumRef(0), 1).getValType());
    outputElementType = CG::TypeTools::scalarBase(toStaticSingletonMatrix(getOutputNumRef(0), 1).getValType());
    inputWidth = sysobj::bsGetInputPortWidth(block, 0);
    // The limit is the largest finite value of the metric type, so storing it cannot overflow;
    // input that is not single gets double metrics.
    if (inputElementType == CG::TypeFactory::singleT()) {
        metricMax = 3.4028234663852886e38;
        metricType = CG::TypeFactory::singleT();
    } else {
        metricMax = 1.7976931348623157e308;
        metricType = CG::TypeFactory::doubleT();
    }
}

void CGTCMDec::setImplementedFcns()
{
    implementsFcn[BNCG::SystemFcnInitialize] = true;
    implementsFcn[BNCG::SystemFcnOutput] = true;
}

void CGTCMDec::generateInitializeFcn()
{
    // The ring pointer is cleared here and not in emitMetricReset, so a later reset keeps the
    // current ring position. That loses nothing, as the reset zeroes every stage.
    append(toStaticSingletonMatrix(getDWorkIdxRef(kDWorkTbPtr), 1)[0] = 0, kPath, __LINE__);
    emitMetricReset();
}

void CGTCMDec::emitMetricReset()
{
    const char* p = kPath;
    IdxRef i = localIdxVar(sint32T(), "i");
    NumRef stMetric = getDWorkNumRef(kDWorkStateMetric);
    IdxRef tbState = getDWorkIdxRef(kDWorkTbState);
    IdxRef tbInput = getDWorkIdxRef(kDWorkTbInput);
    append(getDWorkNumRef(kDWorkMaxVal)[0] = numConst(metricMax, metricType), p, __LINE__);
    append("Set state metric for all-zeros state equal to zero. ", p, __LINE__);
    append("Set all other state metrics equal to metric maximum value.", p, __LINE__);
    // A zero metric for state 0 against the maximum elsewhere makes the search favour paths that
    // begin in state 0.
    append(stMetric[0] = numConst(0.0, metricType), p, __LINE__);
    if (stateCount > 1) {
        beginCFor(i = 1, i < int32Const(stateCount), ++i, p, __LINE__);
        append(stMetric[i] = numConst(metricMax, metricType), p, __LINE__);
        endCFor(p, __LINE__);
    }
    append("Set traceback memory to zero", p, __LINE__);
    // Covers all D + 1 stages and is widened before the product: D = 20 and S = 4 give 84 entries.
    const int64_t entries = (static_cast<int64_t>(tracebackDepth) + 1) * stateCount;
    beginCFor(i = 0, i < int32Const(entries), ++i, p, __LINE__);
    append(tbInput[i] = 0, p, __LINE__);
    append(tbState[i] = 0, p, __LINE__);
    endCFor(p, __LINE__);
}

void CGTCMDec::emitAddCompareSelect(const NumRef& branchMetrics, const IdxRef& tbState, const IdxRef& tbInput,
                                    const IdxRef& tbPtr, const IdxRef& target)
{
    acsFcnCall acs(*this, false, metricType, metricType);
    const ExprH call = acs.callOutlineIdxVal(
        int32Const(stateCount), addressOf(getDWorkNumRef(kDWorkTempMetric)), int32Const(int64_t{1} << uncodedBits),
        addressOf(branchMetrics), addressOf(getDWorkNumRef(kDWorkStateMetric)), addressOf(tbState),
        addressOf(tbInput), addressOf(tbPtr), addressOf(getParamNumRef(kRtpStateVec)),
        addressOf(getParamNumRef(kRtpOutputVec)), numConst(metricMax, metricType));
    // The call is an expression until it is appended; its result, the start state for the
    // traceback, goes into target.
    append(target = call, kPath, __LINE__);
}

void CGTCMDec::emitTraceback(const IdxRef& startState, const IdxRef& target)
{
    appendTraceBackDecodeCall(*this, target, getDWorkIdxRef(kDWorkTbPtr), startState, tracebackDepth,
                              getDWorkIdxRef(kDWorkTbInput), getDWorkIdxRef(kDWorkTbState),
                              idxConst(stateCount, uint32T()), kPath, __LINE__);
}

void CGTCMDec::emitWriteBits(const IdxRef& i, const IdxRef& input, const IdxRef& outIdx)
{
    const char* p = kPath;
    NumRef y = getOutputNumRef(0);
    // The lowest bit goes out first, to the highest index: k = 3 and input 6 write 0, 1, 1 to
    // offsets 2, 1, 0, which reads 1, 1, 0 in order. The loop uses input up, so callers load it
    // anew for each symbol.
    beginCFor(i = 0, i < int32Const(uncodedBits), ++i, p, __LINE__);
    append(y[(outIdx + int32Const(uncodedBits - 1)) - i] = cast(input & 1, outputElementType), p, __LINE__);
    append(input = shiftRightLogic(input, int32Const(1), sint32T()), p, __LINE__);
    endCFor(p, __LINE__);
}

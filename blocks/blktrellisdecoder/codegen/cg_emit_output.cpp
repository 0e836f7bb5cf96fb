// CGTCMDec::generateOutputFcn: the decoder's output step.
#include "codegen/CGTCMDec.h"

#include "tcmdec/TcmKernels.h"
#include "workvectors/work_vector_layout.h"

namespace {

// Emits the decoder's per-frame step as generated code: nothing is decoded here, since append and
// the begin/end calls add statements to the generated function in the order they will run. A plain
// C++ if is settled while generating, whereas a beginIf becomes a run-time test. For each symbol
// the emitted loop computes branch metrics, updates the state metrics and survivor tables, traces
// back and writes k bits. Outside continuous mode a last walk over the same tables supplies the
// remaining D decisions.
constexpr const char* kPath = "toolbox/comm/src/sfun/sblktrellisdecoder";

}  // namespace

void CGTCMDec::generateOutputFcn()
{
    const char* p = kPath;
    const int32_t k = uncodedBits;
    const int32_t R = inputWidth;
    const int32_t D = tracebackDepth;
    // Declared outside the symbol loop because the final walk starts from the value the last
    // symbol left here.
    IdxRef minstate = localIdxVar(uint32T(), "minstate", idxConst(0, uint32T()), p, __LINE__);
    IdxRef i = localIdxVar(sint32T(), "i");
    IdxRef ib = localIdxVar(sint32T(), "ib");
    IdxRef indx1 = localIdxVar(sint32T(), "indx1");
    IdxRef input = localIdxVar(sint32T(), "input");
    IdxRef thisBlockOutIdx = localIdxVar(sint32T(), "thisBlockOutIdx");
    NumRef u = getInputNumRef(0);
    NumRef bMetric = getDWorkNumRef(kDWorkBranchMetric);
    IdxRef tbState = getDWorkIdxRef(kDWorkTbState);
    IdxRef tbInput = getDWorkIdxRef(kDWorkTbInput);
    IdxRef tbPtr = getDWorkIdxRef(kDWorkTbPtr);
    NumRef realPoints = getParamNumRef(kRtpRealSigPts);
    NumRef imagPoints = getParamNumRef(kRtpImagSigPts);

    // Every frame starts afresh outside continuous mode; in continuous mode
    // only a nonzero reset input (NaN included) restarts the search.
    if (operationMode != kTcmContinuous) {
        emitMetricReset();
    } else if (hasResetPort) {
        beginIf(getInputNumRef(1)[0] != 0, p, __LINE__);
        emitMetricReset();
        endIf(p, __LINE__);
    }

    beginCFor(ib = 0, ib < int32Const(R), ++ib, p, __LINE__);
    {
        IdxRef cOffset = localIdxVar(sint32T(), "cOffset");
        IdxRef uOffset = localIdxVar(sint32T(), "uOffset");
        IdxRef thisBlockInIdx = localIdxVar(sint32T(), "thisBlockInIdx");
        NumRef doCopy = localNumVar(sint32T(), "doCopy", int32Const(0), p, __LINE__);
        if (operationMode == kTcmContinuous) {
            append(uOffset = int32Const(k) * ib, p, __LINE__);
        } else {
            // Decisions lag by D symbols, so step ib fills the slot of symbol ib - D. With k = 2,
            // R = 10 and D = 3, ib = 3 gives offset 0 and ib = 9 gives 12. For ib below D the
            // offset is not usable, and doCopy keeps it from being used.
            append(uOffset = int32Const(k) * ((ib - int32Const(D)) % int32Const(R)), p, __LINE__);
        }
        append(cOffset = ib, p, __LINE__);
        append(thisBlockOutIdx = uOffset, p, __LINE__);
        append(thisBlockInIdx = cOffset, p, __LINE__);

        append("Branch Metric Computation", p, __LINE__);
        beginCFor(i = 0, i < int32Const(int64_t{1} << codedBits), ++i, p, __LINE__);
        {
            NumRef reV = localNumVar(inputElementType, "reV");
            NumRef imV = localNumVar(inputElementType, "imV");
            NumRef two = localNumVar(inputElementType, "two", numConst(2.0, inputElementType), p, __LINE__);
            const CG::FcnHandle* power = CG::IntrinsicFcn::lookup(context(), 23, inputElementType);
            append(reV = realPoints[i] - u[thisBlockInIdx].re(), p, __LINE__);
            append(imV = imagPoints[i] - u[thisBlockInIdx].im(), p, __LINE__);
            append(reV = callNumVal(power, reV, two), p, __LINE__);
            append(imV = callNumVal(power, imV, two), p, __LINE__);
            append(bMetric[i] = reV + imV, p, __LINE__);
        }
        endCFor(p, __LINE__);

        append("State Metric Update", p, __LINE__);
        emitAddCompareSelect(bMetric, tbState, tbInput, tbPtr, minstate);
        if (operationMode == kTcmTerminated) {
            append(" TERMINATED mode: Start the final traceback path at the zero state.", p, __LINE__);
            // Has to come after the add-compare-select step, which sets minstate, and before the
            // traceback; the final walk then starts at state 0 too.
            beginIf(ib == int32Const(R - 1), p, __LINE__);
            append(minstate = idxConst(0, uint32T()), p, __LINE__);
            endIf(p, __LINE__);
        }
        append("Traceback decoding", p, __LINE__);
        emitTraceback(minstate, input);
        if (operationMode == kTcmContinuous) {
            append(doCopy = int32Const(1), p, __LINE__);
        }
        // Outside continuous mode the first D symbols of a frame yield no decision yet, so doCopy
        // stays 0 and their traceback result is dropped.
        beginIf(ib >= int32Const(D), p, __LINE__);
        append(doCopy = int32Const(1), p, __LINE__);
        endIf(p, __LINE__);
        beginIf(doCopy != 0, p, __LINE__);
        emitWriteBits(i, input, thisBlockOutIdx);
        endIf(p, __LINE__);
    }
    endCFor(p, __LINE__);

    if (operationMode == kTcmContinuous) {
        return;
    }
    // The decisions on the frame's last D symbols, walking back from the
    // stage written last and the start state of the last traceback.
    IdxRef tbWorkLastTB = localIdxVar(sint32T(), "tbWorkLastTB");
    IdxRef minStateLastTB = localIdxVar(uint32T(), "minStateLastTB");
    append(minStateLastTB = minstate, p, __LINE__);
    // tbPtr has moved past the newest stage by now. The ring has stages 0 to D, so a pointer of 0
    // means the newest stage is D.
    beginIf(tbPtr[0] != 0, p, __LINE__);
    append(tbWorkLastTB = tbPtr[0] - 1, p, __LINE__);
    beginElse(p, __LINE__);
    append(tbWorkLastTB = int32Const(D), p, __LINE__);
    endIf(p, __LINE__);
    beginCFor(indx1 = 0, indx1 < int32Const(D), ++indx1, p, __LINE__);
    {
        IdxRef tmp = localIdxVar(sint32T(), "tmp");
        // Each stage holds S consecutive entries: with S = 4, stage 2 and state 3 give entry 11.
        append(tmp = minStateLastTB + tbWorkLastTB * int32Const(stateCount), p, __LINE__);
        append(input = tbInput[tmp], p, __LINE__);
        // Runs backwards from the frame's end: with k = 2, R = 10 and D = 3 the offsets are 18, 16
        // and 14, just after the symbol loop's last offset of 12.
        append(thisBlockOutIdx = int32Const(k) * (int32Const(R - 1) - indx1), p, __LINE__);
        emitWriteBits(i, input, thisBlockOutIdx);
        append(minStateLastTB = tbState[tmp], p, __LINE__);
        beginIf(tbWorkLastTB > 0, p, __LINE__);
        append(tbWorkLastTB = tbWorkLastTB - 1, p, __LINE__);
        beginElse(p, __LINE__);
        append(tbWorkLastTB = int32Const(D), p, __LINE__);
        endIf(p, __LINE__);
    }
    endCFor(p, __LINE__);
}

// LDPCDECODE: settings, declared functions, and the output function: the
// spreading of the channel LLRs over the edges, the iterations, the
// decisions and the output.
#include "codegen/LDPCDECODE.h"

#include "codegen/ldpc_decode_path.h"
#include "workvectors/work_vector_layout.h"

// Sizes and modes are fixed at construction, so choices that depend on them are made while
// generating: the emitted function holds just the branch that applies, with the sizes as
// constants.
LDPCDECODE::LDPCDECODE(void* context, int32_t maxIterations, int32_t numParityChecks, int32_t numEdges,
                       int32_t numDegreeGroups, int32_t blockLength, int32_t outputWidth, int8_t decisionType,
                       int8_t earlyStop, int8_t parityOutput, int8_t iterationOutput)
    : SIGEMIT::CoreCtx(context, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP, nullptr, nullptr), maxIterations(maxIterations),
      numParityChecks(numParityChecks), numEdges(numEdges), numDegreeGroups(numDegreeGroups),
      blockLength(blockLength), outputWidth(outputWidth), decisionType(decisionType), earlyStop(earlyStop),
      parityOutput(parityOutput), iterationOutput(iterationOutput)
{
}

void LDPCDECODE::setImplementedFcns() { implementsFcn[BNCG::SystemFcnOutput] = true; }

LDPCDECODE::NumRef LDPCDECODE::iterationCount()
{
    // The count lives in output port 1 when that port is on and in a work vector otherwise, so
    // code that uses it needs no test of its own.
    return iterationOutput != 0 ? ref(getOutputNumRef(1)) : ref(getDWorkNumRef(kDWorkNumIter));
}

LDPCDECODE::NumRef LDPCDECODE::parityResults()
{
    // The port number shifts with the iteration output: parity results are port 2 when it is on
    // and port 1 when it is off.
    return parityOutput != 0 ? ref(getOutputNumRef(iterationOutput != 0 ? 2 : 1))
                             : ref(getDWorkNumRef(kDWorkParityChecks));
}

void LDPCDECODE::beginDegreeGroups(const IdxRef& subMtxIdx, const IdxRef& numNode, const IdxRef& degNode)
{
    const char* p = kLdpcDecodePath;
    IdxRef DegList = idxRef(getParamIdxRef(kRtpDegList));
    // DegList holds a pair for each group, the column count and then the degree, so group 1 is
    // read from elements 2 and 3.
    beginCFor(subMtxIdx = 0, subMtxIdx < int32Const(numDegreeGroups), ++subMtxIdx, p, __LINE__);
    append(numNode = DegList[int32Const(2) * subMtxIdx], p, __LINE__);
    append(degNode = DegList[int32Const(2) * subMtxIdx + int32Const(1)], p, __LINE__);
}

void LDPCDECODE::emitDecisions(const IdxRef& iIdx)
{
    const char* p = kLdpcDecodePath;
    NumRef LQ = ref(getDWorkNumRef(kDWorkLQ));
    NumRef Lr = ref(getDWorkNumRef(kDWorkLr));
    // Under either setting the decisions are copied from Lr, where emitParityTest puts them,
    // instead of being formed again from LQ.
    if (earlyStop != 0 || parityOutput != 0) {
        beginCFor(iIdx = 0, iIdx < int32Const(blockLength), ++iIdx, p, __LINE__);
        append(LQ[iIdx] = Lr[iIdx], p, __LINE__);
        endCFor(p, __LINE__);
        return;
    }
    beginCFor(iIdx = 0, iIdx < int32Const(outputWidth), ++iIdx, p, __LINE__);
    // Zero counts as bit 1: the values 2.5, 0 and -1 become 0, 1 and 1, written over the LLRs in
    // place.
    beginIf(LQ[iIdx] <= constE(0.0), p, __LINE__);
    append(LQ[iIdx] = 1, p, __LINE__);
    beginElse(p, __LINE__);
    append(LQ[iIdx] = 0, p, __LINE__);
    endIf(p, __LINE__);
    endCFor(p, __LINE__);
}

// The append, begin and end calls emit statements, while a plain if is decided during generation.
// Every begin needs its end, in nested order.
void LDPCDECODE::generateOutputFcn()
{
    const char* p = kLdpcDecodePath;
    IdxRef subMtxIdx = localIdxVar(sint32T(), "subMtxIdx", 0, p, __LINE__);
    IdxRef numNode = localIdxVar(sint32T(), "numNode", 0, p, __LINE__);
    IdxRef degNode = localIdxVar(sint32T(), "degNode", 0, p, __LINE__);
    IdxRef LqIdx = localIdxVar(sint32T(), "LqIdx", 0, p, __LINE__);
    IdxRef LcIdx = localIdxVar(sint32T(), "LcIdx", 0, p, __LINE__);
    IdxRef iIdx = localIdxVar(sint32T(), "iIdx", 0, p, __LINE__);
    IdxRef jIdx = localIdxVar(sint32T(), "jIdx", 0, p, __LINE__);
    NumRef llr = ref(getInputNumRef(0));
    NumRef out = ref(getOutputNumRef(0));
    NumRef Lq = ref(getDWorkNumRef(kDWorkLq));
    NumRef LQ = ref(getDWorkNumRef(kDWorkLQ));
    IdxRef zeroloc = idxRef(getDWorkIdxRef(kDWorkZeroloc));

    // Repeats each column's LLR once per edge. LqIdx counts edges and LcIdx columns, and neither
    // restarts between groups: two columns of degree 3 followed by one of degree 2 fill Lq with
    // LLRs 0, 0, 0, 1, 1, 1, 2, 2.
    beginDegreeGroups(subMtxIdx, numNode, degNode);
    beginCFor(iIdx = 0, iIdx < numNode, ++iIdx, p, __LINE__);
    beginCFor(jIdx = 0, jIdx < degNode, ++jIdx, p, __LINE__);
    append(Lq[LqIdx] = llr[LcIdx], p, __LINE__);
    append(LqIdx = LqIdx + int32Const(1), p, __LINE__);
    endCFor(p, __LINE__);
    append(LcIdx = LcIdx + int32Const(1), p, __LINE__);
    endCFor(p, __LINE__);
    // Closes the group loop that beginDegreeGroups left open.
    endCFor(p, __LINE__);

    // Work vectors keep their contents between steps, so zeroloc is cleared before the iterations
    // start.
    beginCFor(iIdx = 0, iIdx < int32Const(numParityChecks), ++iIdx, p, __LINE__);
    append(zeroloc[iIdx] = 0, p, __LINE__);
    endCFor(p, __LINE__);

    if (maxIterations == 0) {
        // No iteration runs: the decisions start from the channel LLRs.
        beginCFor(iIdx = 0, iIdx < int32Const(blockLength), ++iIdx, p, __LINE__);
        append(LQ[iIdx] = llr[iIdx], p, __LINE__);
        endCFor(p, __LINE__);
    }

    emitDecodingIterations();

    // Decisions overwrite LQ, so they belong after the iterations and before the copy to the
    // output; with another decision type LQ goes out as it stands.
    if (decisionType == 1) emitDecisions(iIdx);

    beginCFor(iIdx = 0, iIdx < int32Const(outputWidth), ++iIdx, p, __LINE__);
    append(out[iIdx] = LQ[iIdx], p, __LINE__);
    endCFor(p, __LINE__);
}

// LDPCDECODE: the decoding iterations and their sections (check-node
// messages, variable-node update, parity test), each declaring its locals
// where it is emitted.
#include "codegen/LDPCDECODE.h"
#include "codegen/ldpc_decode_path.h"
#include "workvectors/work_vector_layout.h"

namespace {

constexpr int kTanh = 11;
constexpr int kLog = 14;
// Stands in for a message whose logarithm would be infinite. emitCheckNodeMessages writes it, or
// its negative, when the quotient is exactly 1 or -1.
constexpr double kSaturatedMessage = 38.14;

}  // namespace

// Emits one loop whose body runs the check-node messages, then the variable-node update, then,
// with early stop on, the parity test. C++ `if` statements here are decided while generating,
// whereas beginIf and beginCFor put the branch into the generated code. The first pass reads Lq,
// so Lq must already hold one value per edge when the loop starts, and zeroloc must be all zero.
void LDPCDECODE::emitDecodingIterations()
{
    const char* p = kLdpcDecodePath;
    IdxRef iIdx = localIdxVar(sint32T(), "iIdx", 0, p, __LINE__);
    IdxRef iterIdx = localIdxVar(sint32T(), "iterIdx", 0, p, __LINE__);
    IdxRef LqIdx = localIdxVar(sint32T(), "LqIdx", 0, p, __LINE__);
    IdxRef rowListIdx = localIdxVar(sint32T(), "rowListIdx", 0, p, __LINE__);
    IdxRef numZeroTanhRows = localIdxVar(sint32T(), "numZeroTanhRows", 0, p, __LINE__);
    NumRef zeroLocChanged = localNumVar(boolT(), "zeroLocChanged", 0, p, __LINE__);
    NumRef product = ref(getDWorkNumRef(kDWorkProductTanhLq));
    NumRef Lq = ref(getDWorkNumRef(kDWorkLq));
    NumRef Lr = ref(getDWorkNumRef(kDWorkLr));
    IdxRef zeroloc = idxRef(getDWorkIdxRef(kDWorkZeroloc));
    IdxRef rows = idxRef(getParamIdxRef(kRtpRowIndices));
    NumRef count = iterationCount();
    const CG::FcnHandle* tanhFcn = CG::IntrinsicFcn::lookup(context(), kTanh, doubleT());

    append(count[0] = 0, p, __LINE__);
    // The limit is written into the generated code as a constant, so a different iteration count
    // needs the code generated again.
    beginCFor(iterIdx = 0, iterIdx < int32Const(maxIterations), ++iterIdx, p, __LINE__);

    beginCFor(iIdx = 0, iIdx < int32Const(numParityChecks), ++iIdx, p, __LINE__);
    // Each row's product starts at 1, the neutral factor, because the edge loop below multiplies
    // into it.
    append(product[iIdx] = 1, p, __LINE__);
    endCFor(p, __LINE__);
    beginCFor(LqIdx = 0, LqIdx < int32Const(numEdges), ++LqIdx, p, __LINE__);
    // Lq is overwritten in place with tanh(Lq / 2). emitVariableNodeUpdate puts ordinary values
    // back before the next pass.
    append(Lq[LqIdx] = callNumVal(tanhFcn, Lq[LqIdx] / constE(2.0)), p, __LINE__);
    endCFor(p, __LINE__);
    append(LqIdx = 0, p, __LINE__);
    append(rowListIdx = 0, p, __LINE__);
    append(numZeroTanhRows = 0, p, __LINE__);
    append(zeroLocChanged = 0, p, __LINE__);

    beginCFor(LqIdx = 0, LqIdx < int32Const(numEdges), ++LqIdx, p, __LINE__);
    // A zero factor would wipe out the row's product and later be a divisor, so zeros are kept out
    // of the product and tracked in zeroloc: 0 means no zero in the row, a positive value is the
    // index of the only zero edge plus 1, and -1 means two or more.
    beginIf(Lq[LqIdx] != constE(0.0), p, __LINE__);
    append(product[rows[rowListIdx]] = product[rows[rowListIdx]] * Lq[LqIdx], p, __LINE__);
    beginElse(p, __LINE__);
    // Replacing the zero by 1 lets emitCheckNodeMessages divide by it and get the product of the
    // row's other edges.
    append(Lq[LqIdx] = 1, p, __LINE__);
    beginIf(zeroloc[rows[rowListIdx]] == int32Const(0), p, __LINE__);
    // The added 1 keeps edge 0 distinct from "no zero yet". A zero on edge 5 stores 6.
    append(zeroloc[rows[rowListIdx]] = LqIdx + int32Const(1), p, __LINE__);
    append(numZeroTanhRows = numZeroTanhRows + int32Const(1), p, __LINE__);
    append(zeroLocChanged = 1, p, __LINE__);
    // At the second zero each edge of the row has another zero beside it, so the product becomes 0
    // and all the row's messages come out as log(1 / 1) = 0. The row leaves the single-zero count,
    // and a third zero matches neither branch and changes nothing.
    beginElseIf(zeroloc[rows[rowListIdx]] > int32Const(0), p, __LINE__);
    append(product[rows[rowListIdx]] = 0, p, __LINE__);
    append(zeroloc[rows[rowListIdx]] = int32Const(-1), p, __LINE__);
    append(numZeroTanhRows = numZeroTanhRows - int32Const(1), p, __LINE__);
    endIf(p, __LINE__);
    endIf(p, __LINE__);
    append(rowListIdx = rowListIdx + int32Const(1), p, __LINE__);
    endCFor(p, __LINE__);

    emitCheckNodeMessages();

    // Rows with exactly one zero need a correction, because their product left that zero out. If a
    // row has edges 2, 5 and 7 and edge 5 is the zero, zeroloc is 6: edges 2 and 7 get message 0,
    // while edge 5 keeps the one built from the other two. This must run before
    // emitVariableNodeUpdate sums Lr.
    beginIf(numZeroTanhRows > int32Const(0), p, __LINE__);
    beginCFor(rowListIdx = 0, rowListIdx < int32Const(numEdges), ++rowListIdx, p, __LINE__);
    beginIf((zeroloc[rows[rowListIdx]] > int32Const(0)) &&
                (zeroloc[rows[rowListIdx]] != rowListIdx + int32Const(1)),
            p, __LINE__);
    append(Lr[rowListIdx] = 0, p, __LINE__);
    endIf(p, __LINE__);
    endCFor(p, __LINE__);
    endIf(p, __LINE__);
    // zeroloc has to be all zero again before the next pass. The flag skips this loop when the
    // pass met no zero.
    beginIf(zeroLocChanged == int32Const(1), p, __LINE__);
    beginCFor(iIdx = 0, iIdx < int32Const(numParityChecks), ++iIdx, p, __LINE__);
    append(zeroloc[iIdx] = 0, p, __LINE__);
    endCFor(p, __LINE__);
    endIf(p, __LINE__);

    emitVariableNodeUpdate();

    // Counted before the parity test, so an iteration that satisfies all checks is included:
    // stopping in the third pass leaves 3.
    append(count[0] = count[0] + constE(1.0), p, __LINE__);
    if (earlyStop != 0) {
        NumRef result = emitParityTest();
        beginIf(result == int32Const(0), p, __LINE__);
        // Ends the loop by moving the counter to its limit. The loop's own increment still follows
        // and takes it to the limit plus 1, so the limit must stay below the int32 maximum.
        append(iterIdx = int32Const(maxIterations), p, __LINE__);
        endIf(p, __LINE__);
    }
    endCFor(p, __LINE__);

    // With no iteration to run, the test describes the channel's decisions
    // whenever its results or decisions are used.
    const bool testAfterLoop = maxIterations == 0 ? (earlyStop != 0 || parityOutput != 0)
                                                  : (earlyStop == 0 && parityOutput != 0);
    // The returned reference is not needed here; the call is made for the parity vector and the
    // decisions it leaves in Lr. With zero iterations the test reads LQ as it was before the loop,
    // so LQ must be filled by then.
    if (testAfterLoop) emitParityTest();
}

void LDPCDECODE::emitCheckNodeMessages()
{
    const char* p = kLdpcDecodePath;
    IdxRef LrIdx = localIdxVar(sint32T(), "LrIdx", 0, p, __LINE__);
    IdxRef LqIdx = localIdxVar(sint32T(), "LqIdx", 0, p, __LINE__);
    IdxRef rowListIdx = localIdxVar(sint32T(), "rowListIdx", 0, p, __LINE__);
    IdxRef temp = localIdxVar(doubleT(), "temp", 0, p, __LINE__);
    NumRef product = ref(getDWorkNumRef(kDWorkProductTanhLq));
    NumRef Lq = ref(getDWorkNumRef(kDWorkLq));
    NumRef Lr = ref(getDWorkNumRef(kDWorkLr));
    IdxRef rows = idxRef(getParamIdxRef(kRtpRowIndices));
    const CG::FcnHandle* logFcn = CG::IntrinsicFcn::lookup(context(), kLog, doubleT());

    beginCFor(rowListIdx = 0, rowListIdx < int32Const(numEdges), ++rowListIdx, p, __LINE__);
    append(temp = product[rows[rowListIdx]] / Lq[LqIdx], p, __LINE__);
    // At exactly 1 the formula would divide by zero, and at exactly -1 it would take the logarithm
    // of 0.
    beginIf(temp == constE(1.0), p, __LINE__);
    append(Lr[LrIdx] = constE(kSaturatedMessage), p, __LINE__);
    beginElseIf(temp == constE(-1.0), p, __LINE__);
    append(Lr[LrIdx] = constE(-kSaturatedMessage), p, __LINE__);
    beginElse(p, __LINE__);
    append(Lr[LrIdx] = callNumVal(logFcn, (constE(1.0) + temp) / (constE(1.0) - temp)), p, __LINE__);
    endIf(p, __LINE__);
    append(LrIdx = LrIdx + int32Const(1), p, __LINE__);
    append(LqIdx = LqIdx + int32Const(1), p, __LINE__);
    endCFor(p, __LINE__);
}

// Emits, for each column, the total LQ = channel value + all its Lr, and for each of its edges Lq
// = LQ minus that edge's own Lr, so a check never gets its own message back. With channel value
// 0.5 and messages 1 and -2, LQ is -0.5 and the two Lq are -1.5 and 1.5. Edges must be stored
// column by column, in the order of the degree groups.
void LDPCDECODE::emitVariableNodeUpdate()
{
    const char* p = kLdpcDecodePath;
    IdxRef subMtxIdx = localIdxVar(sint32T(), "subMtxIdx", 0, p, __LINE__);
    IdxRef numNode = localIdxVar(sint32T(), "numNode", 0, p, __LINE__);
    IdxRef degNode = localIdxVar(sint32T(), "degNode", 0, p, __LINE__);
    IdxRef LrIdx = localIdxVar(sint32T(), "LrIdx", 0, p, __LINE__);
    IdxRef LcIdx = localIdxVar(sint32T(), "LcIdx", 0, p, __LINE__);
    IdxRef LQIdx = localIdxVar(sint32T(), "LQIdx", 0, p, __LINE__);
    IdxRef LqIdx = localIdxVar(sint32T(), "LqIdx", 0, p, __LINE__);
    IdxRef iIdx = localIdxVar(sint32T(), "iIdx", 0, p, __LINE__);
    IdxRef jIdx = localIdxVar(sint32T(), "jIdx", 0, p, __LINE__);
    NumRef llr = ref(getInputNumRef(0));
    NumRef Lq = ref(getDWorkNumRef(kDWorkLq));
    NumRef Lr = ref(getDWorkNumRef(kDWorkLr));
    NumRef LQ = ref(getDWorkNumRef(kDWorkLQ));

    beginDegreeGroups(subMtxIdx, numNode, degNode);
    beginCFor(iIdx = 0, iIdx < numNode, ++iIdx, p, __LINE__);
    append(LQ[LQIdx] = 0, p, __LINE__);
    beginCFor(jIdx = 0, jIdx < degNode, ++jIdx, p, __LINE__);
    append(LQ[LQIdx] = LQ[LQIdx] + Lr[LrIdx], p, __LINE__);
    append(LrIdx = LrIdx + int32Const(1), p, __LINE__);
    endCFor(p, __LINE__);
    append(LQ[LQIdx] = LQ[LQIdx] + llr[LcIdx], p, __LINE__);
    // Steps back to the column's first edge, since the second loop reads the same messages again.
    append(LrIdx = LrIdx - degNode, p, __LINE__);
    beginCFor(jIdx = 0, jIdx < degNode, ++jIdx, p, __LINE__);
    append(Lq[LqIdx] = LQ[LQIdx] - Lr[LrIdx], p, __LINE__);
    append(LrIdx = LrIdx + int32Const(1), p, __LINE__);
    append(LqIdx = LqIdx + int32Const(1), p, __LINE__);
    endCFor(p, __LINE__);
    append(LcIdx = LcIdx + int32Const(1), p, __LINE__);
    append(LQIdx = LQIdx + int32Const(1), p, __LINE__);
    endCFor(p, __LINE__);
    // Closes the loop over the groups that beginDegreeGroups opened.
    endCFor(p, __LINE__);
}

// Emits hard decisions from LQ, the parity of each check row, and a flag that is 0 when all rows
// are even. Lr is reused to hold the decisions, so it needs room for N values as well as E. Losing
// the messages does no harm, because the next pass computes them afresh.
LDPCDECODE::NumRef LDPCDECODE::emitParityTest()
{
    const char* p = kLdpcDecodePath;
    IdxRef subMtxIdx = localIdxVar(sint32T(), "subMtxIdx", 0, p, __LINE__);
    IdxRef numNode = localIdxVar(sint32T(), "numNode", 0, p, __LINE__);
    IdxRef degNode = localIdxVar(sint32T(), "degNode", 0, p, __LINE__);
    IdxRef LQIdx = localIdxVar(sint32T(), "LQIdx", 0, p, __LINE__);
    IdxRef LrIdx = localIdxVar(sint32T(), "LrIdx", 0, p, __LINE__);
    IdxRef iIdx = localIdxVar(sint32T(), "iIdx", 0, p, __LINE__);
    IdxRef jIdx = localIdxVar(sint32T(), "jIdx", 0, p, __LINE__);
    IdxRef rowListIdx = localIdxVar(sint32T(), "rowListIdx", 0, p, __LINE__);
    NumRef Lr = ref(getDWorkNumRef(kDWorkLr));
    NumRef LQ = ref(getDWorkNumRef(kDWorkLQ));
    NumRef parity = parityResults();
    IdxRef rows = idxRef(getParamIdxRef(kRtpRowIndices));

    beginCFor(LrIdx = 0, LrIdx < int32Const(blockLength), ++LrIdx, p, __LINE__);
    // A total of exactly 0 is decided as 1.
    beginIf(LQ[LQIdx] <= constE(0.0), p, __LINE__);
    append(Lr[LrIdx] = 1, p, __LINE__);
    beginElse(p, __LINE__);
    append(Lr[LrIdx] = 0, p, __LINE__);
    endIf(p, __LINE__);
    append(LQIdx = LQIdx + int32Const(1), p, __LINE__);
    endCFor(p, __LINE__);
    beginCFor(iIdx = 0, iIdx < int32Const(numParityChecks), ++iIdx, p, __LINE__);
    append(parity[iIdx] = 0, p, __LINE__);
    endCFor(p, __LINE__);
    // The decision loop left LrIdx at N, and the walk over the columns reads the bits from the
    // start.
    append(LrIdx = 0, p, __LINE__);
    beginDegreeGroups(subMtxIdx, numNode, degNode);
    beginCFor(iIdx = 0, iIdx < numNode, ++iIdx, p, __LINE__);
    beginIf(Lr[LrIdx] == constE(1.0), p, __LINE__);
    beginCFor(jIdx = 0, jIdx < degNode, ++jIdx, p, __LINE__);
    // Flips the row between 0 and 1. Two set bits in the same row take it 0, 1, 0, which is even.
    append(parity[rows[rowListIdx]] = constE(1.0) - parity[rows[rowListIdx]], p, __LINE__);
    append(rowListIdx = rowListIdx + int32Const(1), p, __LINE__);
    endCFor(p, __LINE__);
    beginElse(p, __LINE__);
    // A zero bit flips nothing, but its edges must still be skipped or later columns would flip
    // the wrong rows.
    append(rowListIdx = rowListIdx + degNode, p, __LINE__);
    endIf(p, __LINE__);
    append(LrIdx = LrIdx + int32Const(1), p, __LINE__);
    endCFor(p, __LINE__);
    endCFor(p, __LINE__);
    NumRef result = localNumVar(boolT(), "result", 0, p, __LINE__);
    beginCFor(iIdx = 0, iIdx < int32Const(numParityChecks), ++iIdx, p, __LINE__);
    // Once result is 1 the remaining rows leave it alone. With no rows it stays 0, which counts as
    // passed.
    beginIf((parity[iIdx] == constE(1.0)) && (result == int32Const(0)), p, __LINE__);
    append(result = 1, p, __LINE__);
    endIf(p, __LINE__);
    endCFor(p, __LINE__);
    return result;
}

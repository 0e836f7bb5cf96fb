// The step of one-sample input: with one output per period an input-task
// section that integrates and an output-task section that shows the last
// integral; otherwise one section that also outputs the running sum.
#include "callbackbridge/bs.h"
#include "codegen/ORVCGINTEGDUMP.h"

namespace {

constexpr int kInt32 = 6;
constexpr int kOutputFcn = BNCG::SystemFcnOutput;

}  // namespace

// With one output per period the two sections share only the lastInteg work vector: the input
// section stores a finished integral there and the output section reads it.
void ORVCGINTEGDUMP::emitScalarIntegDump() {
    inputVar = getInputRef(0);
    outputVar = getOutputVar(0);
    CG::Var* tmpAcc = accumulatorLocal("tmpAcc");
    CG::Var* zero = accumulatorLocal("zero");
    castAssign(zero, constant(0));
    // Input and output share one section here, so the update itself writes the output and no
    // sample-hit test is emitted.
    if (!onePerPeriod) {
        CG::Var* smplsInteg = createLocal("smplsInteg", kInt32);
        CG::Var* smplsDiscarded = createLocal("smplsDiscarded", kInt32);
        emitScalarUpdate(smplsInteg, smplsDiscarded, tmpAcc, zero, true);
        return;
    }
    // The task numbers come from each port's own sample time, as the output is due once per period
    // and the input at each sample.
    const int inTid = sysobj::bsGetSampleTimeTaskID(block, sysobj::bsGetInputPortSampleTimeIndex(block, 0));
    const int outTid = sysobj::bsGetSampleTimeTaskID(block, sysobj::bsGetOutputPortSampleTimeIndex(block, 0));
    startConstructCodeForTID(kOutputFcn, inTid);
    CG::Var* smplsInteg = createLocal("smplsInteg", kInt32);
    CG::Var* smplsDiscarded = createLocal("smplsDiscarded", kInt32);
    emitBeginIf(this, isSampleHit(inTid));
    emitScalarUpdate(smplsInteg, smplsDiscarded, tmpAcc, zero, false);
    EndIf();
    endConstructCodeForTID(kOutputFcn, inTid);
    startConstructCodeForTID(kOutputFcn, outTid);
    emitBeginIf(this, isSampleHit(outTid));
    // Before the first period has finished this reads the zero set by initialize().
    castAssign(tmpAcc, getIndexedVar(lastIntegVar, 0));
    castAssign(outputVar, constant(0), tmpAcc);
    EndIf();
    endConstructCodeForTID(kOutputFcn, outTid);
}

// With offset 2 and N = 3, samples 1 and 2 only raise the discard count and samples 3 to 5 are
// added. At sample 5 the count reaches 3, the sum moves to lastInteg, and both sum and count
// return to 0.
void ORVCGINTEGDUMP::emitScalarUpdate(CG::Var* smplsInteg, CG::Var* smplsDiscarded, CG::Var* tmpAcc, CG::Var* zero,
                                      bool outputRunningSum) {
    emitAssign(this, smplsDiscarded, getIndexedVar(offsetCntrVar, 0));
    emitAssign(this, smplsInteg, getIndexedVar(integCntrVar, 0));
    // Loaded before the branch, so that a discarded sample still has a defined running sum to
    // output, namely the initial zero.
    castAssign(tmpAcc, getIndexedVar(cumsumVar, 0));
    emitBeginIf(this, binary("<", smplsDiscarded, constant(offset)));
    increment(smplsDiscarded, 1);
    emitIndexedAssign(this, offsetCntrVar, 0, value(smplsDiscarded));
    Else();
    plusEq(tmpAcc, getIndexedVar(inputVar, 0));
    castAssign(cumsumVar, constant(0), tmpAcc);
    increment(smplsInteg, 1);
    emitIndexedAssign(this, integCntrVar, 0, value(smplsInteg));
    EndIf();
    // Has to precede the end-of-period reset; otherwise the Nth sample would show 0 instead of the
    // complete sum.
    if (outputRunningSum) {
        castAssign(outputVar, constant(0), tmpAcc);
    }
    // Tests the local count, which already includes this sample. The stored count was written
    // above and is replaced by 0 here.
    emitBeginIf(this, binary("==", smplsInteg, constant(N)));
    castAssign(lastIntegVar, constant(0), getIndexedVar(cumsumVar, 0));
    castAssign(cumsumVar, constant(0), zero);
    castAssign(tmpAcc, getIndexedVar(cumsumVar, 0));
    emitIndexedAssign(this, integCntrVar, 0, constant(0));
    EndIf();
}

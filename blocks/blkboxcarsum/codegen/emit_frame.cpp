// The step of frame input: per channel the counters are copied into
// locals, whole frames or the start of the first partial frame are
// discarded (their outputs 0), the rest is integrated, and the counters are
// written back.
#include "codegen/ORVCGINTEGDUMP.h"

namespace {

constexpr int kInt32 = 6;

}  // namespace

// Handles to variables of the generated code, not their values. The integration changes those
// variables when the generated code runs, and emitFrameIntegDump then stores the integration count
// back.
struct ORVCGINTEGDUMP::ChannelLocals {
    CG::Var* smplsInteg;
    CG::Var* thisChannelOffset;
    CG::Var* index_intmp;
    CG::Var* index_outtmp;
    CG::Var* index_last;
    CG::Var* currSize;
};

// The C++ here runs once, at generation; the loops and branches it emits run at each step. It uses
// the counter variables that initialize() stores in the members, so initialize() has to come
// first.
void ORVCGINTEGDUMP::emitFrameIntegDump() {
    outputVar = getOutputVar(0);
    CG::Var* zeroVar = accumulatorLocal("zeroVar");
    castAssign(zeroVar, constant(0));
    CG::Var* smplsInteg = createLocal("smplsInteg", kInt32);
    CG::Var* smplsDiscarded = createLocal("smplsDiscarded", kInt32);
    CG::Var* numMoreDelays = createLocal("numMoreDelays", kInt32);
    CG::Var* numFramesToDiscard = createLocal("numFramesToDiscard", kInt32);
    CG::Var* thisChannelOffset = createLocal("thisChannelOffset", kInt32);
    CG::Var* index_in = createLocal("index_in", kInt32);
    CG::Var* index_intmp = createLocal("index_intmp", kInt32);
    CG::Var* index_out = createLocal("index_out", kInt32);
    CG::Var* index_outtmp = createLocal("index_outtmp", kInt32);
    CG::Var* index_last = createLocal("index_last", kInt32);
    CG::Var* inFrameSize = createLocal("inFrameSize", kInt32);
    CG::Var* outFrameSize = createLocal("outFrameSize", kInt32);
    CG::Var* currSize = createLocal("currSize", kInt32);
    CG::Var* j = createLocal("j", kInt32);
    CG::Var* smplsToDiscard = createLocal("smplsToDiscard", kInt32);
    // These three hold the current channel's first input element, first output element and its
    // slot in the saved partial sums. They move only at the end of the channel loop.
    emitAssign(this, index_in, constant(0));
    emitAssign(this, index_out, constant(0));
    emitAssign(this, index_last, constant(0));

    beginFor(j, constant(channels), kCountedLoop);
    emitAssign(this, smplsDiscarded, getIndexedVar(offsetCntrVar, j));
    emitAssign(this, numFramesToDiscard, getIndexedVar(frameOffsetVar, j));
    emitAssign(this, smplsInteg, getIndexedVar(integCntrVar, j));
    emitAssign(this, numMoreDelays, getIndexedVar(samplesOffsetVar, j));
    emitAssign(this, thisChannelOffset, getIndexedVar(chanOffsetVar, j));
    emitAssign(this, inFrameSize, constant(inRows));
    emitAssign(this, currSize, constant(inRows));
    emitAssign(this, outFrameSize, constant(outRows));
    // Working copies, so that the next channel starts at its own first element however many
    // samples this one consumed or skipped.
    emitAssign(this, index_outtmp, value(index_out));
    emitAssign(this, index_intmp, value(index_in));

    // An offset of 10 with 4 rows gives 2 whole frames and 2 samples. Two steps take this branch
    // and bring smplsDiscarded to 8; the third takes the other branch, drops 2 more and integrates
    // the remaining 2.
    emitBeginIf(this, binary(">", numFramesToDiscard, constant(0)));
    increment(smplsDiscarded, inFrameSize);
    decrement(numFramesToDiscard, 1);
    // outFrameSize is used up as the loop counter, which is why it is set again for each channel.
    beginWhile();
    whileExpr(value(outFrameSize));
    castAssign(outputVar, index_outtmp, zeroVar);
    increment(index_outtmp, 1);
    decrement(outFrameSize, 1);
    endWhile();
    Else();
    // False once the offset has been reached, so later frames are integrated from their first
    // sample.
    emitBeginIf(this, binary("<", smplsDiscarded, thisChannelOffset));
    // The samples still to drop shorten currSize and move the input index by the same amount,
    // which keeps the integration inside this channel's frame.
    emitAssign(this, smplsToDiscard, value(thisChannelOffset));
    decrement(smplsToDiscard, smplsDiscarded);
    decrement(currSize, smplsToDiscard);
    increment(index_intmp, smplsToDiscard);
    increment(smplsDiscarded, smplsToDiscard);
    // numMoreDelays counts outputs, not input samples. It reaches 0 here and is stored as 0, so
    // these zeros are written once per channel.
    beginWhile();
    whileExpr(value(numMoreDelays));
    castAssign(outputVar, index_outtmp, zeroVar);
    increment(index_outtmp, 1);
    decrement(numMoreDelays, 1);
    endWhile();
    EndIf();
    // Sits after the inner branch but still inside the outer else: a partly discarded frame is
    // integrated in the same step, a wholly discarded one is not.
    emitChannelIntegration({smplsInteg, thisChannelOffset, index_intmp, index_outtmp, index_last, currSize});
    EndIf();

    // The locals changed above go back to the work vectors here; without this the next step would
    // discard and count from the old values again.
    assignElement(offsetCntrVar, j, smplsDiscarded);
    assignElement(frameOffsetVar, j, numFramesToDiscard);
    assignElement(integCntrVar, j, smplsInteg);
    assignElement(samplesOffsetVar, j, numMoreDelays);
    assignElement(chanOffsetVar, j, thisChannelOffset);
    // The bases advance by the full frame sizes, whichever branch ran.
    increment(index_in, inRows);
    increment(index_out, outRows);
    increment(index_last, 1);
    endFor(j, 1);
}

void ORVCGINTEGDUMP::emitChannelIntegration(const ChannelLocals& l) {
    inputVar = getInputRef(0);
    CG::Var* tmpAcc = accumulatorLocal("tmpAcc");
    CG::Var* i = createLocal("i", kInt32);
    emitAssign(this, i, constant(0));
    CG::Var* index_accum = createLocal("index_accum", kInt32);
    emitAssign(this, index_accum, constant(0));
    // Picks up the sum of a period that began in the previous frame; it is zero after
    // initialization.
    castAssign(tmpAcc, getIndexedVar(lastIntegVar, l.index_last));
    CG::Var* integSegs = createLocal("integSegs", kInt32);
    // Counts the periods that can be completed from this frame. With N = 4, 8 rows and offset 2,
    // the first frame has 6 samples left: one period completes and 2 samples remain.
    emitAssign(this, integSegs, binary("/", l.currSize, constant(N)));
    CG::Var* zero = accumulatorLocal("zero");
    castAssign(zero, constant(0));
    CG::Var* smplsNeeded = createLocal("smplsNeeded", kInt32);

    beginWhile();
    whileExpr(binary(">", integSegs, constant(0)));
    // Taken before the loop below raises smplsInteg. With 2 samples carried over and N = 4, the
    // first period needs only 2 more and later ones need 4.
    emitAssign(this, smplsNeeded, constant(N));
    decrement(smplsNeeded, l.smplsInteg);
    beginWhile();
    whileExpr(binary("<", l.smplsInteg, constant(N)));
    plusEq(tmpAcc, getIndexedVar(inputVar, l.index_intmp));
    // The running sums go to the cumsum vector first and are copied to the output after the period
    // is complete.
    castAssign(cumsumVar, index_accum, tmpAcc);
    increment(l.smplsInteg, 1);
    increment(l.index_intmp, 1);
    increment(index_accum, 1);
    decrement(l.currSize, 1);
    endWhile();
    if (onePerPeriod) {
        // index_accum is one past the last sum, so it steps back to read the full integral and
        // then forward again.
        decrement(index_accum, 1);
        castAssign(outputVar, l.index_outtmp, getIndexedVar(cumsumVar, index_accum));
        increment(l.index_outtmp, 1);
        increment(index_accum, 1);
    } else {
        // Goes back to the first sum of this period and outputs each one: with 2 samples needed,
        // the index returns from 2 to 0 and two sums are copied.
        decrement(index_accum, smplsNeeded);
        beginWhile();
        whileExpr(value(smplsNeeded));
        castAssign(outputVar, l.index_outtmp, getIndexedVar(cumsumVar, index_accum));
        increment(l.index_outtmp, 1);
        increment(index_accum, 1);
        decrement(smplsNeeded, 1);
        endWhile();
    }
    // Count, sum and cumsum index restart together, so each period reuses cumsum from its first
    // element.
    emitAssign(this, l.smplsInteg, constant(0));
    castAssign(tmpAcc, zero);
    decrement(integSegs, 1);
    emitAssign(this, index_accum, constant(0));
    endWhile();

    // Samples too few for a whole period start a new sum here. Nothing is emitted for them with
    // one output per period; the running-sum form outputs each partial sum.
    emitBeginIf(this, binary("!=", l.currSize, constant(0)));
    castAssign(tmpAcc, zero);
    CG::Var* index_accum_tmp = createLocal("index_accum_tmp", kInt32);
    emitAssign(this, index_accum_tmp, value(index_accum));
    beginFor(i, l.currSize, kCountedLoop);
    plusEq(tmpAcc, getIndexedVar(inputVar, l.index_intmp));
    castAssign(cumsumVar, index_accum_tmp, tmpAcc);
    increment(l.index_intmp, 1);
    increment(index_accum_tmp, 1);
    endFor(i, 1);
    // The count survives to the next frame, which then needs only N minus this many samples to
    // finish the period.
    increment(l.smplsInteg, l.currSize);
    if (!onePerPeriod) {
        CG::Var* j = createLocal("j", kInt32);
        emitAssign(this, index_accum_tmp, value(index_accum));
        beginFor(j, l.currSize, kCountedLoop);
        castAssign(tmpAcc, getIndexedVar(cumsumVar, index_accum_tmp));
        castAssign(outputVar, l.index_outtmp, tmpAcc);
        increment(l.index_outtmp, 1);
        increment(index_accum_tmp, 1);
        endFor(j, 1);
    }
    EndIf();

    CG::Var* remainder = createLocal("fmod", kInt32);
    emitFmodAssign(this, remainder, value(l.thisChannelOffset), constant(N));
    // An offset of 2 with N = 4 leaves a period open across frames, so its sum is saved in the
    // channel's slot. When the offset is a multiple of N the slot is left as it was.
    emitBeginIf(this, binary(">", remainder, constant(0)));
    castAssign(lastIntegVar, l.index_last, tmpAcc);
    castAssign(tmpAcc, zero);
    EndIf();
}

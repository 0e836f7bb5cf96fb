// CGCPMDemod::generateInitializeFcn: the buffers emptied, the phase offsets
// and the phase trellis of every index position built, the starting state
// from the prehistory, the path metrics reset and the decision delay put
// into the output buffer, as the simulation's initialisation does.
#include "codegen/CGCPMDemod.h"
#include "codegen/source_path.h"
#include "velshared/rtp.h"
#include "workvectors/work_vector_layout.h"

namespace {

// Emits the code that puts the demodulator into its starting condition, and the base-M conversions
// between bipolar symbols and state numbers. The prehistory is folded into a state number, which
// then decides which path metric starts ahead. Plain C++ conditions and loops here are settled
// while generating, whereas beginIf and beginCFor become branches and loops of the generated code.
// The buffer indices are cleared first, because the initial zeros go in through the ordinary
// buffer write, which starts at the stored index.
constexpr int kRtpPrehistory = 0;
// Starting metric of every state except the known one, which starts at 0 and so leads by 10000000.
constexpr double kFloorMetric = -10000000.0;

}  // namespace

void CGCPMDemod::generateInitializeFcn() {
    const char* p = kCpmDemodPath;
    IdxRef i = localIdxVar(sint32T(), "i");
    IdxRef startingState = localIdxVar(sint32T(), "startingState", int32Const(0), p, __LINE__);
    // This loop runs during generation and emits six separate assignments. For the output buffer,
    // Top is the write index, Bot the read index and DtAvail the fill.
    for (int counter : {kOutBuffTopIdx, kOutBuffBotIdx, kOutBuffDtAvail, kInBuffTopIdx, kInBuffBotIdx,
                        kInBuffDtAvail}) {
        append(getDWorkIdxRefAsMatrix(counter)[0] = 0, p, __LINE__);
    }
    append(IdxRef(toStaticSingletonMatrix(getDWorkIdxRef(kHCurrentIdx), 1))[0] = 0, p, __LINE__);
    createPhaseOffsets();
    IdxRef idxH = localIdxVar(sint32T(), "idx_h");
    beginCFor(idxH = 0, idxH < int32Const(modIndexCount), ++idxH, p, __LINE__);
    createPhaseTrellis(idxH);
    endCFor(p, __LINE__);
    // With a pulse length of 1 no prehistory is read, and startingState keeps the 0 of its
    // declaration.
    if (pulseLength > 1) {
        createPrehistoryIndex(startingState, true);
    }
    createMetricReset(startingState);
    NumRef zeros = getDWorkNumRefAsMatrix(kInitCondPtr);
    beginCFor(i = 0, i < int32Const(initialOutputCount), ++i, p, __LINE__);
    append(zeros[i] = int32Const(0), p, __LINE__);
    endCFor(p, __LINE__);
    // Moves only the write index and the fill, so the output stage reads these zeros before any
    // decision. With 16 zeros in a capacity of 20, the write index and the fill both become 16 and
    // the read index stays 0.
    createBufferWrite(getDWorkNumRefAsMatrix(kOutputBuff), zeros, initialOutputCount,
                      getDWorkIdxRefAsMatrix(kOutBuffTopIdx), getDWorkNumRefAsMatrix(kOutBuffDtAvail),
                      outputBufferLength);
}

void CGCPMDemod::createMetricReset(IdxRef startState) {
    const char* p = kCpmDemodPath;
    NumRef pathMemMetric = getDWorkNumRefAsMatrix(kPathMemMetric);
    NumRef tmpPMemMetric = getDWorkNumRefAsMatrix(kTmpPMemMetric);
    IdxRef stateIdx = localIdxVar(sint32T(), "stateIdx");
    NumRef defaultMetric = localNumVar(inputElementType, "defaultMetric");
    beginIf(startState == int32Const(-1), p, __LINE__);
    append(defaultMetric = realConst(0.0), p, __LINE__);
    beginElse(p, __LINE__);
    append(defaultMetric = realConst(kFloorMetric), p, __LINE__);
    endIf(p, __LINE__);
    beginCFor(stateIdx = 0, stateIdx < int32Const(trellisStateCount), ++stateIdx, p, __LINE__);
    append(pathMemMetric[stateIdx] = defaultMetric, p, __LINE__);
    append(tmpPMemMetric[stateIdx] = realConst(kFloorMetric), p, __LINE__);
    endCFor(p, __LINE__);
    // Must follow the loop, which would otherwise overwrite this 0 with the default. The test
    // keeps -1 from being used as an index.
    beginIf(startState != int32Const(-1), p, __LINE__);
    append(pathMemMetric[startState] = realConst(0.0), p, __LINE__);
    endIf(p, __LINE__);
    append(getDWorkIdxRefAsMatrix(kDecPathPos)[0] = int32Const(-1), p, __LINE__);
    append(getDWorkNumRefAsMatrix(kDecTBack)[0] = 0, p, __LINE__);
}

// Reads the prehistory from its last value to its first, so the last value is the lowest base-M
// digit. For M = 4 and a prehistory of 3, -1: -1 gives digit 1 and 3 gives digit 3, so the state
// is 1 + 3 * 4 = 13.
void CGCPMDemod::createPrehistoryIndex(IdxRef target, bool countFirst) {
    const char* p = kCpmDemodPath;
    const bool oneValue = VELSimCommon::GetRTPNumElements(block, kRtpPrehistory) == 1;
    NumRef prehistory = getParamNumRefAsMatrix(kRtpPrehistory);
    // (References are handles: each is made once, in the caller's order.)
    auto declare = [&](const char* name, std::int32_t value) {
        return localIdxVar(sint32T(), name, int32Const(value), p, __LINE__);
    };
    const IdxRef first = countFirst ? declare("count", memoryLength - 1) : declare("mtoi", 1);
    const IdxRef second = countFirst ? declare("outNum", 0) : declare("count", memoryLength - 1);
    const IdxRef third = countFirst ? declare("mtoi", 1) : declare("outNum", 0);
    // Maps the handles back to their roles, since countFirst changes only the order of declaration
    // and not the arithmetic.
    const IdxRef& count = countFirst ? first : second;
    const IdxRef& outNum = countFirst ? second : third;
    const IdxRef& mtoi = countFirst ? third : first;
    IdxRef i = localIdxVar(sint32T(), "i");
    beginCFor(i = 0, i < int32Const(memoryLength), ++i, p, __LINE__);
    {
        // One prehistory value stands for every prehistory symbol.
        createDigitAccumulate(oneValue ? ExprH(prehistory[0]) : ExprH(prehistory[count]), outNum, mtoi, count);
    }
    endCFor(p, __LINE__);
    append(target = outNum, p, __LINE__);
}

void CGCPMDemod::createDigitAccumulate(const ExprH& value, IdxRef outNum, IdxRef mtoi, IdxRef count) {
    const char* p = kCpmDemodPath;
    const std::int32_t m = maryNumber;
    IdxRef sym = localIdxVar(sint32T(), "sym");
    append(sym = shiftRightArith(cast(IdxVal(value) + int32Const(m - 1), sint32T()), int32Const(1)), p, __LINE__);
    // The remainder takes the sign of its dividend, so a negative value would give a negative
    // digit and state. For M = 4, the value -7 gives -4 >> 1 = -2, then 2.
    beginIf(sym < int32Const(0), p, __LINE__);
    append(sym = -sym, p, __LINE__);
    endIf(p, __LINE__);
    append(outNum = outNum + (sym % int32Const(m)) * mtoi, p, __LINE__);
    append(mtoi = mtoi * int32Const(m), p, __LINE__);
    append(--count, p, __LINE__);
}

// Undoes createDigitAccumulate: for M = 4, state 13 gives 13 % 4 = 1, hence -1, and the remaining
// 3 gives 3.
void CGCPMDemod::createMemoryDigit(IdxRef stData, const ExprH& index, IdxRef inNum, IdxRef count) {
    const char* p = kCpmDemodPath;
    const std::int32_t m = maryNumber;
    append(stData[index] = cast(inNum % int32Const(m), sint32T()), p, __LINE__);
    append(stData[index] = int32Const(2) * stData[index] - int32Const(m - 1), p, __LINE__);
    append(inNum = inNum / int32Const(m), p, __LINE__);
    // Comes last because createPhaseOffsets passes one variable as both index and count, and an
    // earlier decrement would shift the element being written.
    append(--count, p, __LINE__);
}

// Code generator of the CPM demodulator: the output function (input buffer,
// Viterbi search with traceback, decisions as integers or bits, each stage
// in its port's task) and the initialize function, on the block's own work
// vectors, so that generated code and simulation keep their state in the
// same places and decide alike.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

#include "callbackbridge/types.h"
#include "foundation/callback_export.h"

class CGCPMDemod : public SIGEMIT::CoreCtx {
public:
    CGCPMDemod(SysObjAdaptorSFun* block, void* context, std::int32_t maryNumber, std::uint8_t outputType,
               std::uint8_t mappingType, std::int32_t pulseLength, std::int32_t samplesPerSymbol,
               std::int32_t phaseStateCount, std::int32_t tracebackLength, std::int32_t bitsPerSymbol,
               std::int32_t modIndexCount);
    ~CGCPMDemod() override = default;

    void setImplementedFcns() override;
    void generateOutputFcn() override;
    void generateInitializeFcn() override;

    // buffer[(writeIndex[0] + i) mod capacity] = source[i] for i < count;
    // then the write index moves on and the fill grows by count.
    void createBufferWrite(NumRef buffer, NumRef source, int count, IdxRef writeIndex, IdxRef fill, int capacity);
    // destination[i] = buffer[(readIndex[0] + i) mod capacity] for i < count;
    // then the read index moves on and the fill shrinks by count.
    void createBufferRead(NumRef buffer, NumRef destination, int count, IdxRef readIndex, IdxRef fill, int capacity);
    // Every complete symbol waiting in "InputBuff" through one Viterbi step.
    void createViterbiDecode();

    // The reference modulator: symbols[symbolIndex] through the pulse filter
    // into "PhVect"; "PhVect" integrated into sps samples of output from
    // outputOffset on; the modulator cleared, primed with the L - 1 prehistory
    // values (oldest first) and its phase set to initialPhase (one element).
    void createPulseFilter(NumRef symbols, IdxRef symbolIndex);
    void createPhaseIntegration(NumRef output, IdxRef outputOffset);
    void createModulatorReset(NumRef prehistory, NumRef initialPhase);

    // The initialize function's pieces: the path metrics from a starting
    // state (-1: none); the phase offsets of the memory states; the phase
    // trellis of the index position held in position; x stepped by d through
    // a cycle of n.
    void createMetricReset(IdxRef startState);
    void createPhaseOffsets();
    void createPhaseTrellis(IdxRef position);
    void createIndexWrap(IdxRef x, IdxRef d, std::int32_t n);

private:
    IdxVal int32Const(std::int64_t v) const { return idxConst(v, sint32T()); }
    NumVal realConst(double v) const { return numConst(v, inputElementType); }
    void createOutputStage();
    // The memory state of "SYM_PREHIST" into target; the three locals are
    // declared as "count", "outNum", "mtoi" (countFirst) or as "mtoi",
    // "count", "outNum".
    void createPrehistoryIndex(IdxRef target, bool countFirst);
    // One base-M digit of a bipolar value into outNum (weight mtoi), as the
    // simulation's digitsToSymbol: |(value + M - 1) >> 1| mod M; mtoi times M,
    // count down by one.
    void createDigitAccumulate(const ExprH& value, IdxRef outNum, IdxRef mtoi, IdxRef count);
    // The lowest base-M digit of inNum as a bipolar value into stData[index];
    // inNum divided by M, count down by one.
    void createMemoryDigit(IdxRef stData, const ExprH& index, IdxRef inNum, IdxRef count);
    // One circular-buffer copy of count elements: into buffer at the index
    // (write) or out of it (read), the index moved on and the fill changed.
    void createBufferCopy(bool write, NumRef buffer, NumRef other, int count, IdxRef index, IdxRef fill, int capacity);
    // theta made non-negative by whole turns of twoPi, reduced first when
    // it lies beyond 2^20 turns (or is not finite), as in the simulation.
    void createNonNegativeWrap(NumRef theta, const ExprH& twoPi);

    std::int32_t maryNumber;
    std::uint8_t outputType;
    std::uint8_t mappingType;
    std::int32_t pulseLength;
    std::int32_t samplesPerSymbol;
    std::int32_t phaseStateCount;
    std::int32_t tracebackLength;
    std::int32_t bitsPerSymbol;
    std::int32_t modIndexCount;
    const CG::ScalarType* inputElementType;
    const CG::ScalarType* outputElementType;
    std::int32_t inputWidth;
    std::int32_t outputWidth;
    std::int32_t symbolsPerFrame;
    std::int32_t inputBufferLength;
    std::int32_t outputBufferLength;
    std::int32_t maxSymbolIndex;
    std::int32_t trellisStateCount;
    std::int32_t initialOutputCount;
    std::int32_t memoryLength;
    std::int32_t symbolMemoryStates;
    SysObjAdaptorSFun* block;
};

// Generates the demodulator's code (initialize and output functions).
FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context);

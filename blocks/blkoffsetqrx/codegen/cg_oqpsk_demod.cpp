// CGOQPSKDemod: its settings, the initialize function, the output function
// and its frame, input-rate and output-rate steps.
#include "callbackbridge/bs.h"
#include "codegen/CGOQPSKDemod.h"
#include "codegen/source_path.h"
#include "params/oqpsk_demod_params.h"

// Emits the demodulator's generated statements from settings fixed at construction. A single-rate
// block gets one loop over the frame's sample pairs. A multirate block gets an input-rate section
// that alternates between deciding and shifting, and an output-rate section that writes the
// decision held in work vectors. Three held sample parts carry over from one pair to the next, so
// the initialize code has to clear them before the output code first runs.
CGOQPSKDemod::CGOQPSKDemod(SysObjAdaptorSFun* block, void* context, const OqpskCodeSettings& s)
    : SIGEMIT::CoreCtx(context, FXP_ROUND_NEAREST, FXP_OVERFLOW_SATURATE, nullptr, nullptr),
      inputWidth(s.inputWidth),
      singleRate(s.singleRate),
      solverModeTwo(s.solverModeTwo),
      bitOutput(s.bitOutput),
      roundingMode(s.roundingMode),
      overflowMode(s.overflowMode),
      block(block) {
    inputType = CG::TypeTools::scalarBase(toStaticSingletonMatrix(getInputNumRef(0), 1).getValType());
    outputType = CG::TypeTools::scalarBase(toStaticSingletonMatrix(getOutputNumRef(0), 1).getValType());
    if (s.floatingTypes) {
        accumType = inputType;
        mappingType = inputType;
    } else {
        accumType = CG::Type::cast(getOrvBlock().getTypeForDataTypeId(s.accumTypeId, 1, false));
        mappingType = CG::Type::cast(getOrvBlock().getTypeForDataTypeId(s.mappingTypeId, 1, false));
    }
}

void CGOQPSKDemod::setImplementedFcns() {
    implementsFcn[BNCG::SystemFcnInitialize] = true;
    implementsFcn[BNCG::SystemFcnOutput] = true;
}

void CGOQPSKDemod::generateInitializeFcn() {
    const char* p = kOqpskDemodPath;
    append(dwork(kDWorkReUMean) = 0, p, 1710);
    append(dwork(kDWorkImUMean) = 0, p, 1711);
    append(dwork(kDWorkLookup) = 0, p, 1712);
    // At single rate each decision is written in the loop pass that makes it, so neither the bits
    // nor the position in the pair need state.
    if (singleRate) {
        return;
    }
    append(dwork(kDWorkIdxMSB) = 0, p, 1716);
    append(dwork(kDWorkIdxLSB) = 0, p, 1717);
    if (solverModeTwo) {
        append(dwork(kDWorkInpSampCount) = 0, p, 1720);
        append(dwork(kDWorkFirstInpHitFlag) = 0, p, 1721);
    } else {
        // The count is flipped before it is tested, so this 1 becomes 0 on the first hit, which
        // then closes a symbol from the cleared samples.
        append(dwork(kDWorkInpSampCount) = 1, p, 1723);
    }
}

void CGOQPSKDemod::generateOutputFcn() {
    const char* p = kOqpskDemodPath;
    if (singleRate) {
        emitFrameLoop();
        return;
    }
    const int inputTask = sysobj::bsGetSampleTimeTaskID(block, sysobj::bsGetInputPortSampleTimeIndex(block, 0));
    const int outputTask = sysobj::bsGetSampleTimeTaskID(block, sysobj::bsGetOutputPortSampleTimeIndex(block, 0));
    startCodeForTID(inputTask, p, 1850);
    if (solverModeTwo) {
        // The first input hit of a multitasking run only aligns the pairs.
        beginIf(dwork(kDWorkFirstInpHitFlag) == 0, p, 1853);
        append(dwork(kDWorkInpSampCount) = 1, p, 1854);
        append(dwork(kDWorkFirstInpHitFlag) = 1, p, 1855);
        beginElse(p, 1856);
        emitInputRateStep();
        endIf(p, 1858);
    } else {
        emitInputRateStep();
    }
    endCodeForTID(inputTask, p, 1862);
    // Emitted after the input section so that, where both run in one step, the output takes the
    // decision just made.
    startCodeForTID(outputTask, p, 1864);
    emitOutputRateStep();
    endCodeForTID(outputTask, p, 1866);
}

void CGOQPSKDemod::emitFrameLoop() {
    const char* p = kOqpskDemodPath;
    NumRef msb = localNumVar(sint8T(), "outMSB", numConst(0, sint8T()), p, 1760);
    NumRef lsb = localNumVar(sint8T(), "outLSB", numConst(0, sint8T()), p, 1761);
    IdxRef i = localIdxVar(sint32T(), "i", idxConst(0, sint32T()), p, 1762);
    beginCFor(i = 0, i < idxConst(inputWidth, sint32T()), i += idxConst(2, sint32T()), p, 1763);
    // The decision has to read the held parts before the shift replaces them. With width 4, the
    // pass at i = 0 leaves Re u[0], Re u[1] and Im u[1]; the pass at i = 2 then sums Re u[0] + Re
    // u[1] and Im u[1] + Im u[2].
    emitSymbolDecision(i, msb, lsb);
    // Reads u[i + 1] with no bound of its own, so the loop relies on an even input width.
    emitSampleShift(i + idxConst(1, sint32T()));
    emitOutputWrite(i, msb, lsb);
    endCFor(p, 1767);
}

void CGOQPSKDemod::emitInputRateStep() {
    const char* p = kOqpskDemodPath;
    NumRef count = dwork(kDWorkInpSampCount);
    append(count = 1 - count, p, 1800);
    beginIf(count == 0, p, 1801);
    emitSymbolDecision(idxConst(0, sint32T()), dwork(kDWorkIdxMSB), dwork(kDWorkIdxLSB));
    beginElse(p, 1803);
    emitSampleShift(idxConst(0, sint32T()));
    endIf(p, 1805);
}

void CGOQPSKDemod::emitOutputRateStep() {
    emitOutputWrite(idxConst(0, sint32T()), dwork(kDWorkIdxMSB), dwork(kDWorkIdxLSB));
}

// The reference modulator in generated code: the pulse filter, the phase
// integration and the reset with priming, with the arithmetic of the
// simulation's reference modulator on the same work vectors.
#include "callbackbridge/bs.h"
#include "codegen/CGCPMDemod.h"
#include "codegen/source_path.h"
#include "velshared/rtp.h"
#include "workvectors/work_vector_layout.h"

namespace {

constexpr int kRtpFilter = 1;
constexpr double kTwoPi = 6.283185307179586;

}  // namespace

// Emits an interpolating FIR filter: one symbol in, sps samples out. For each output sample the
// new symbol and the circular delay line are multiplied by the next group of taps + 1
// coefficients, so the coefficients must be stored group by group. The scaled samples end up in
// phVect for createPhaseIntegration, and the indices and delay line persist between calls.
void CGCPMDemod::createPulseFilter(NumRef symbols, IdxRef symbolIndex) {
    const char* p = kCpmDemodPath;
    const std::int32_t sps = samplesPerSymbol;
    // One coefficient of each group belongs to the new symbol, the rest to the delay line; 32
    // coefficients at 8 samples per symbol give taps = 3.
    const std::int32_t taps = VELSimCommon::GetRTPNumElements(block, kRtpFilter) / sps - 1;  // Q >= 1
    NumRef filter = getParamNumRefAsMatrix(kRtpFilter);
    NumRef tapLine = getDWorkNumRefAsMatrix(kTapDLineBuff);
    IdxRef tapIdx = getDWorkIdxRefAsMatrix(kTapIdx);
    NumRef outBuff = getDWorkNumRefAsMatrix(kOutBuff);
    IdxRef wrIdx = getDWorkIdxRefAsMatrix(kWrIdx);
    IdxRef rdIdx = getDWorkIdxRefAsMatrix(kRdIdx);
    NumRef phVect = getDWorkNumRefAsMatrix(kPhVect);

    IdxRef i = localIdxVar(sint32T(), "i");
    IdxRef memPtr = localIdxVar(sint32T(), "memPtr");
    IdxRef j = localIdxVar(sint32T(), "j");
    IdxRef curPhaseIdx = localIdxVar(sint32T(), "curPhaseIdx", int32Const(0), p, __LINE__);
    IdxRef curTapIdx = localIdxVar(sint32T(), "curTapIdx", int32Const(0), p, __LINE__);
    IdxRef filterCoefIdx = localIdxVar(sint32T(), "filterCoefIdx", int32Const(0), p, __LINE__);
    NumRef u = localNumVar(inputElementType, "u");
    NumRef sum = localNumVar(inputElementType, "sum");
    append(curTapIdx = tapIdx[0], p, __LINE__);
    append(u = symbols[symbolIndex], p, __LINE__);
    beginCFor(i = 0, i < int32Const(sps), ++i, p, __LINE__);
    append("Most recently saved input", p, __LINE__);
    append(memPtr = curTapIdx, p, __LINE__);
    append(sum = u * filter[filterCoefIdx], p, __LINE__);
    append(++filterCoefIdx, p, __LINE__);
    // Walks from the newest saved symbol down to slot 0. The part above curTapIdx holds the older
    // symbols and follows in the second loop.
    beginCFor(j = 0, j <= curTapIdx, ++j, p, __LINE__);
    append(sum = sum + tapLine[memPtr] * filter[filterCoefIdx], p, __LINE__);
    append(--memPtr, p, __LINE__);
    append(++filterCoefIdx, p, __LINE__);
    endCFor(p, __LINE__);
    // memPtr is -1 here, so adding taps puts it on the last slot. With taps = 3 and curTapIdx = 1
    // the slots are read as 1, 0, 2; if curTapIdx is already the last slot, the loop below does
    // nothing.
    append(memPtr = memPtr + int32Const(taps), p, __LINE__);
    beginWhile(j < int32Const(taps), p, __LINE__);
    append(sum = sum + tapLine[memPtr] * filter[filterCoefIdx], p, __LINE__);
    append(--memPtr, p, __LINE__);
    append(++filterCoefIdx, p, __LINE__);
    append(++j, p, __LINE__);
    endWhile(p, __LINE__);
    append(outBuff[wrIdx[0]] = sum, p, __LINE__);
    append(wrIdx[0] = wrIdx[0] + int32Const(1), p, __LINE__);
    append(++curPhaseIdx, p, __LINE__);
    endCFor(p, __LINE__);
    // curPhaseIdx has counted all sps samples by now, so it returns to 0 and the symbol is saved
    // once per call. Saving must wait until after the loop, as u has already been used directly.
    beginIf(curPhaseIdx >= int32Const(sps), p, __LINE__);
    append(curPhaseIdx = 0, p, __LINE__);
    endIf(p, __LINE__);
    beginIf(curPhaseIdx == int32Const(0), p, __LINE__);
    // The slot after the newest one holds the oldest symbol, which the new one replaces; with taps
    // = 3 slot 2 is followed by slot 0.
    append(++curTapIdx, p, __LINE__);
    beginIf(curTapIdx >= int32Const(taps), p, __LINE__);
    append(curTapIdx = 0, p, __LINE__);
    endIf(p, __LINE__);
    append("Save the current input value", p, __LINE__);
    append(tapLine[curTapIdx] = u, p, __LINE__);
    endIf(p, __LINE__);
    append(" Update stored indices", p, __LINE__);
    append(tapIdx[0] = curTapIdx, p, __LINE__);
    // The buffer holds two symbols, and each call writes one half. Wrapping after the loop is
    // enough because wrIdx starts at 0 or sps.
    beginIf(wrIdx[0] >= int32Const(2 * sps), p, __LINE__);
    append(wrIdx[0] = 0, p, __LINE__);
    endIf(p, __LINE__);
    IdxRef rIdx = localIdxVar(sint32T(), "rIdx", int32Const(0), p, __LINE__);
    beginCFor(i = 0, i < int32Const(sps), ++i, p, __LINE__);
    {
        NumRef tmp = localNumVar(inputElementType, "tmp");
        append(tmp = realConst(sps), p, __LINE__);
        // Reads back the half just written, as the read and write indices are reset together and
        // advance by the same amount. Dividing by sps turns filter output into the phase step of
        // one sample.
        append(phVect[i] = division(outBuff[rdIdx[0] + rIdx], tmp, inputElementType), p, __LINE__);
        append(++rIdx, p, __LINE__);
    }
    endCFor(p, __LINE__);
    append(rdIdx[0] = rdIdx[0] + int32Const(sps), p, __LINE__);
    beginIf(rdIdx[0] >= int32Const(2 * sps), p, __LINE__);
    append(rdIdx[0] = 0, p, __LINE__);
    endIf(p, __LINE__);
}

// Emits the running sum of the phase steps in phVect and writes the unit-amplitude waveform from
// outputOffset onwards. The steps are overwritten by the wrapped phases, so createPulseFilter has
// to run before each call.
void CGCPMDemod::createPhaseIntegration(NumRef output, IdxRef outputOffset) {
    const char* p = kCpmDemodPath;
    NumRef phVect = getDWorkNumRefAsMatrix(kPhVect);
    NumRef phState = getDWorkNumRefAsMatrix(kPhState);
    const CG::FcnHandle* remainder = CG::IntrinsicFcn::lookup(context(), 24, inputElementType);
    const CG::FcnHandle* cosine = CG::IntrinsicFcn::lookup(context(), 6, inputElementType);
    const CG::FcnHandle* sine = CG::IntrinsicFcn::lookup(context(), 7, inputElementType);

    IdxRef i = localIdxVar(sint32T(), "i");
    NumRef t = localNumVar(inputElementType, "T");
    NumRef st = localNumVar(inputElementType, "ST");
    append(st = phState[0], p, __LINE__);
    NumRef twoPi = localNumVar(inputElementType, "dsp_2_pi", realConst(kTwoPi), p, __LINE__);
    append("--- Integrate the output", p, __LINE__);
    beginCFor(i = 0, i < int32Const(samplesPerSymbol), ++i, p, __LINE__);
    append(t = phVect[i], p, __LINE__);
    // Each sample gets the phase before its own step is added: steps of 0.1 from phase 0 give
    // samples at 0 and 0.1 and leave 0.2 for the next symbol. The step must be saved in T before
    // this overwrites it.
    append(phVect[i] = st, p, __LINE__);
    append(st = phVect[i] + t, p, __LINE__);
    append("--- Ensure that phase is modulo 2*pi ", p, __LINE__);
    // Only the phase used for the output is reduced. ST was taken before this line and carries on
    // unreduced, so phState can grow beyond one turn.
    append(phVect[i] = callNumVal(remainder, phVect[i], twoPi), p, __LINE__);
    append("--- Assign complex output argument ", p, __LINE__);
    append(output[i + outputOffset] = complex(callNumVal(cosine, phVect[i]), callNumVal(sine, phVect[i])), p,
           __LINE__);
    endCFor(p, __LINE__);
    append("--- Update the state", p, __LINE__);
    append(phState[0] = st, p, __LINE__);
}

// Emits code that puts the modulator in a known state: cleared buffers, a delay line filled from
// prehistory and the given start phase. prehistory holds pulseLength - 1 symbols already scaled by
// their modulation indices, newest first.
void CGCPMDemod::createModulatorReset(NumRef prehistory, NumRef initialPhase) {
    const char* p = kCpmDemodPath;
    const std::int32_t sps = samplesPerSymbol;
    NumRef phVect = getDWorkNumRefAsMatrix(kPhVect);
    NumRef phState = getDWorkNumRefAsMatrix(kPhState);
    NumRef outBuff = getDWorkNumRefAsMatrix(kOutBuff);
    NumRef tapLine = getDWorkNumRefAsMatrix(kTapDLineBuff);
    IdxRef i = localIdxVar(sint32T(), "i");
    // Write and read index must be cleared together, since the filter relies on reading the half
    // it has just written.
    append(getDWorkIdxRefAsMatrix(kWrIdx)[0] = 0, p, __LINE__);
    append(getDWorkIdxRefAsMatrix(kTapIdx)[0] = 0, p, __LINE__);
    append(getDWorkIdxRefAsMatrix(kRdIdx)[0] = 0, p, __LINE__);
    beginCFor(i = 0, i < int32Const(sysobj::bsGetDWorkWidth(block, kOutBuff)), ++i, p, __LINE__);
    append(outBuff[i] = realConst(0.0), p, __LINE__);
    endCFor(p, __LINE__);
    beginCFor(i = 0, i < int32Const(sysobj::bsGetDWorkWidth(block, kTapDLineBuff)), ++i, p, __LINE__);
    append(tapLine[i] = realConst(0.0), p, __LINE__);
    endCFor(p, __LINE__);
    beginCFor(i = 0, i < int32Const(sps), ++i, p, __LINE__);
    append(phVect[i] = realConst(0.0), p, __LINE__);
    endCFor(p, __LINE__);
    if (pulseLength > 1) {
        // The priming starts from phase 0, as in the simulation, so that the
        // discarded samples in "ModOutVec" agree as well.
        append(phState[0] = realConst(0.0), p, __LINE__);
        NumRef modInVec = getDWorkNumRefAsMatrix(kModInVec);
        IdxRef sIdx = localIdxVar(sint32T(), "sIdx");
        IdxRef inputIdx = localIdxVar(sint32T(), "inputIdx");
        IdxRef zero = localIdxVar(sint32T(), "zero", int32Const(0), p, __LINE__);
        append("Fill the temp buffer", p, __LINE__);
        // Reverses the history so that the oldest symbol is modulated first; for pulseLength 3 the
        // order is prehistory[1], prehistory[0]. The newest symbol then ends in the newest delay
        // slot.
        append(sIdx = int32Const(pulseLength - 2), p, __LINE__);
        beginCFor(i = 0, i < int32Const(pulseLength - 1), ++i, p, __LINE__);
        append(modInVec[i] = prehistory[sIdx], p, __LINE__);
        append(--sIdx, p, __LINE__);
        endCFor(p, __LINE__);
        append("Modulate the data", p, __LINE__);
        append(inputIdx = 0, p, __LINE__);
        beginCFor(i = 0, i < int32Const(pulseLength - 1), ++i, p, __LINE__);
        // The two calls emit their code once, inside the loop. What matters afterwards is the
        // filled delay line; the waveform goes to a scratch vector that each pass overwrites.
        createPulseFilter(modInVec, inputIdx);
        createPhaseIntegration(getDWorkNumRefAsMatrix(kModOutVec), zero);
        append(inputIdx = inputIdx + int32Const(1), p, __LINE__);
        endCFor(p, __LINE__);
    }
    // Has to come last, because the priming integrates its own steps into phState.
    append(phState[0] = initialPhase, p, __LINE__);
}

// ORVCGCPMmod: the declared functions, the output function's two stages,
// the filter and output steps, and the initialize function.
#include "codegen/ORVCGCPMmod.h"

#include "callbackbridge/bs.h"
#include "runtime/CpmSFcnCache.h"
#include "workvectors/work_vector_layout.h"

namespace {

// Emits the modulator's C code statement by statement: append, beginCFor and beginIf add to the
// generated function, while plain C++ conditions decide at generation time what is emitted at all.
// A frame of input is mapped to symbols scaled by the modulation index, filtered into the ring
// kOutBuff at writeIndex, then read back at readIndex and integrated into a phase whose cosine and
// sine form the output. The initialize function reuses the filter and phase steps for the
// prehistory, so it must reset indices and buffers before that run.
constexpr const char* kPath = "toolbox/comm/src/sfun/sblkcontphasetx";
constexpr int kCos = 6;
constexpr int kSin = 7;
constexpr int kRemainder = 24;
constexpr int kBitInputType = 1;
constexpr int kGrayMappingType = 2;

}  // namespace

// The initialisers read the parameters rather than the members of the same name, so they do not
// depend on declaration order. With 24 coefficients, 8 samples per symbol and 4 symbols per frame,
// filterMemory is 24 / 8 - 1 = 2, ringLength 64 and samplesPerFrame 32. The integer division
// expects a whole number of coefficients per sample phase and a nonzero samplesPerSymbol.
ORVCGCPMmod::ORVCGCPMmod(SysObjAdaptorSFun* block, void* context, int32_t inputType, int32_t mappingType,
                         int32_t maryNumber, int32_t bitsPerSymbol, bool isMultirate, bool isMultitasking,
                         int32_t samplesPerSymbol, bool isSingleRate, int32_t symbolsPerFrame, int32_t outputWidth,
                         int32_t outBuffLength, int32_t tapDelayLength, int32_t /*symbolsPerFrameAgain*/,
                         int32_t /*outputWidthAgain*/, int32_t pulseLength, int32_t prehistoryCount,
                         int32_t /*phaseOffsetCount*/, int32_t coefficientCount, int32_t modIndexCount,
                         int32_t setInitialPhase)
    : SIGEMIT::CoreCtx(context, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP, nullptr, nullptr),
      inputType(inputType),
      mappingType(mappingType),
      maryNumber(maryNumber),
      bitsPerSymbol(bitsPerSymbol),
      isMultirate(isMultirate),
      isMultitasking(isMultitasking),
      samplesPerSymbol(samplesPerSymbol),
      isSingleRate(isSingleRate),
      symbolsPerFrame(symbolsPerFrame),
      outputWidth(outputWidth),
      outBuffLength(outBuffLength),
      tapDelayLength(tapDelayLength),
      pulseLength(pulseLength),
      prehistoryCount(prehistoryCount),
      coefficientCount(coefficientCount),
      modIndexCount(modIndexCount),
      setInitialPhase(setInitialPhase),
      filterMemory(coefficientCount / samplesPerSymbol - 1),
      ringLength(2 * symbolsPerFrame * samplesPerSymbol),
      samplesPerFrame(symbolsPerFrame * samplesPerSymbol),
      prehistoryFrames(static_cast<int32_t>(prehistoryFrameCount(symbolsPerFrame, pulseLength))),
      block(block) {
    // The local variables and the intrinsics are typed from this, so the generated arithmetic
    // follows the output port's precision.
    outputScalarType = CG::TypeTools::scalarBase(getOutputType(0));
}

void ORVCGCPMmod::setImplementedFcns() {
    implementsFcn[BNCG::SystemFcnInitialize] = true;
    implementsFcn[BNCG::SystemFcnOutput] = true;
}

const CG::FcnHandle* ORVCGCPMmod::intrinsic(int id) const {
    return CG::IntrinsicFcn::lookup(context(), id, outputScalarType);
}

void ORVCGCPMmod::generateOutputFcn() {
    const char* p = kPath;
    const int taskIn = sysobj::bsGetSampleTimeTaskID(block, sysobj::bsGetInputPortSampleTimeIndex(block, 0));
    const int taskOut = sysobj::bsGetSampleTimeTaskID(block, sysobj::bsGetOutputPortSampleTimeIndex(block, 0));

    // The two parts share no local variables, only work vectors: this one advances writeIndex and
    // the next advances readIndex, with the ring between them.
    startCodeForTID(taskIn, p, __LINE__);
    NumRef input = ref(getInputNumRef(0));
    NumRef symbols = ref(getDWorkNumRef(kBin2IntVector));
    NumRef modIdx = ref(getParamNumRef(kRtpModIdx));
    emitSymbolMapping(input, symbols, modIdx);
    IdxRef idxStart = localIdxVar(sint32T(), "idxStart");
    // The start is zero here because the symbol vector holds a single frame; the prehistory run
    // passes a moving start instead.
    append(idxStart = 0, p, __LINE__);
    emitFilterCode(symbols, idxStart);
    endCodeForTID(taskIn, p, __LINE__);

    startCodeForTID(taskOut, p, __LINE__);
    IdxRef outStart = localIdxVar(sint32T(), "idxStart");
    append(outStart = 0, p, __LINE__);
    emitPhaseCode(ref(getOutputNumRef(0)), outStart);
    endCodeForTID(taskOut, p, __LINE__);
}

// The position in the modulation indices is kept in kHCurrentIndex between calls, so the cycle
// does not restart at a frame edge. With 3 indices and 4 symbols per frame, one frame uses indices
// 0, 1, 2, 0 and the next begins at 1.
void ORVCGCPMmod::emitSymbolMapping(const NumRef& input, const NumRef& symbols, const NumRef& modIdx) {
    const char* p = kPath;
    IdxRef hIndex = idxRef(getDWorkIdxRef(kHCurrentIndex));
    IdxRef i = localIdxVar(sint32T(), "i");
    IdxRef bitIdx = localIdxVar(sint32T(), "bitIdx");
    IdxRef idx = localIdxVar(sint32T(), "idx");
    IdxRef symVal = localIdxVar(sint32T(), "symVal");
    IdxRef tmp = localIdxVar(sint32T(), "tmp");
    IdxRef idxH = localIdxVar(sint32T(), "idx_h");
    NumRef hCurrent = localNumVar(outputScalarType, "h_current");
    append(idxH = hIndex[0], p, __LINE__);
    append(hCurrent = modIdx[idxH], p, __LINE__);
    append(idx = 0, p, __LINE__);
    beginCFor(i = 0, i < int32Const(symbolsPerFrame), ++i, p, __LINE__);
    // Decided at generation time, so the emitted loop holds just one of the two branches.
    if (inputType == kBitInputType) {
        append(symVal = 0, p, __LINE__);
        // The first bit of a group is the most significant: 1, 1, 0 gives 6. idx is not reset per
        // symbol, so it walks through the whole frame's bits.
        beginCFor(bitIdx = 0, bitIdx < int32Const(bitsPerSymbol), ++bitIdx, p, __LINE__);
        append(symVal = shiftLeft(symVal, int32Const(1), nullptr), p, __LINE__);
        append(symVal = symVal + IdxVal(cast(input[idx], sint32T())), p, __LINE__);
        append(idx = idx + int32Const(1), p, __LINE__);
        endCFor(p, __LINE__);
        if (mappingType == kGrayMappingType) {
            // Converts the Gray code to its binary number by folding in shifts of 1, 2, 4 and so
            // on. For 3 bits, 6 (110) becomes 6 xor 3 = 5, then 5 xor 1 = 4.
            beginCFor(bitIdx = 1, bitIdx < int32Const(bitsPerSymbol), bitIdx = bitIdx + bitIdx, p, __LINE__);
            append(tmp = bitIdx, p, __LINE__);
            append(tmp = shiftRightArith(symVal, tmp), p, __LINE__);
            append(symVal = bitwiseXor(symVal, tmp), p, __LINE__);
            endCFor(p, __LINE__);
        }
        // Equals 2 * symVal - M + 1, which spreads 0 to M - 1 over odd levels centred on zero. For
        // M = 8, 0 gives -7, 4 gives 1 and 7 gives 7.
        append(symVal = symVal + (symVal - int32Const(maryNumber) + int32Const(1)), p, __LINE__);
        append(symbols[i] = cast(symVal, outputScalarType), p, __LINE__);
    } else {
        // Integer input is only cast, with neither the Gray step nor the level formula, so it must
        // already hold the levels.
        append(symbols[i] = cast(input[i], outputScalarType), p, __LINE__);
    }
    append(symbols[i] = symbols[i] * hCurrent, p, __LINE__);
    // Prepares the index for the next symbol; the first symbol's was loaded before the loop. The
    // value left after the last symbol is what the next frame starts from.
    append(idxH = (idxH + int32Const(1)) % int32Const(modIndexCount), p, __LINE__);
    append(hCurrent = modIdx[idxH], p, __LINE__);
    endCFor(p, __LINE__);
    append(hIndex[0] = idxH, p, __LINE__);
}

// Each symbol produces samplesPerSymbol filter outputs. The coefficients are read straight
// through, grouped by sample phase: for each sample one for the current symbol u, then
// filterMemory for earlier symbols, newest first. With filterMemory 2 and 8 samples per symbol
// that is 3 per sample, 24 per symbol, which is why filterIdx restarts at each symbol.
void ORVCGCPMmod::emitFilterCode(const NumRef& symbols, const IdxRef& start) {
    const char* p = kPath;
    NumRef outBuff = ref(getDWorkNumRef(kOutBuff));
    NumRef tapDelayBuff = ref(getDWorkNumRef(kTapDelayBuff));
    NumRef filterArg = ref(getParamNumRef(kRtpFilterArg));
    IdxRef writeIndex = idxRef(getDWorkIdxRef(kWriteIndex));
    IdxRef tapDelayIndex = idxRef(getDWorkIdxRef(kTapDelayIndex));
    IdxRef mOutBufIdx = localIdxVar(sint32T(), "mOutBufIdx");
    IdxRef i = localIdxVar(sint32T(), "i");
    IdxRef inIdx = localIdxVar(sint32T(), "inIdx");
    IdxRef m = localIdxVar(sint32T(), "m");
    IdxRef j = localIdxVar(sint32T(), "j");
    IdxRef filterIdx = localIdxVar(sint32T(), "filterIdx");
    IdxRef curTapIdx = localIdxVar(sint32T(), "curTapIdx");
    IdxRef curPhaseIdx = localIdxVar(sint32T(), "curPhaseIdx");
    IdxRef memIdx = localIdxVar(sint32T(), "memIdx");
    IdxRef tap0Idx = localIdxVar(sint32T(), "tap0Idx");
    NumRef sum = localNumVar(outputScalarType, "sum");
    NumRef u = localNumVar(outputScalarType, "u");
    const IdxVal one = int32Const(1);
    const IdxVal memory = int32Const(filterMemory);

    append(inIdx = start, p, __LINE__);
    append(curTapIdx = 0, p, __LINE__);
    append(tap0Idx = 0, p, __LINE__);
    append(mOutBufIdx = writeIndex[0], p, __LINE__);
    append(curTapIdx = tapDelayIndex[0], p, __LINE__);
    append(curPhaseIdx = 0, p, __LINE__);
    beginCFor(i = 0, i < int32Const(symbolsPerFrame), ++i, p, __LINE__);
    append(u = symbols[inIdx], p, __LINE__);
    append(inIdx = inIdx + one, p, __LINE__);
    append(filterIdx = 0, p, __LINE__);
    beginCFor(m = 0, m < int32Const(samplesPerSymbol), ++m, p, __LINE__);
    append(memIdx = tap0Idx + curTapIdx, p, __LINE__);
    append(sum = u * filterArg[filterIdx], p, __LINE__);
    append(filterIdx = filterIdx + one, p, __LINE__);
    // The delay line is circular and curTapIdx marks the newest entry. This loop walks down to
    // entry 0; adding filterMemory then jumps to the top, and the second loop covers the older
    // rest. With filterMemory 3 and curTapIdx 1, the entries are read in the order 1, 0, 2.
    beginCFor(j = 0, j <= curTapIdx, ++j, p, __LINE__);
    append(sum = sum + tapDelayBuff[memIdx] * filterArg[filterIdx], p, __LINE__);
    append(memIdx = memIdx - one, p, __LINE__);
    append(filterIdx = filterIdx + one, p, __LINE__);
    endCFor(p, __LINE__);
    append(memIdx = memIdx + memory, p, __LINE__);
    beginCFor(j = curTapIdx + one, j < memory, ++j, p, __LINE__);
    append(sum = sum + tapDelayBuff[memIdx] * filterArg[filterIdx], p, __LINE__);
    append(filterIdx = filterIdx + one, p, __LINE__);
    append(memIdx = memIdx - one, p, __LINE__);
    endCFor(p, __LINE__);
    append(outBuff[mOutBufIdx] = sum, p, __LINE__);
    append(mOutBufIdx = mOutBufIdx + one, p, __LINE__);
    append(writeIndex[0] = writeIndex[0] + one, p, __LINE__);
    append(curPhaseIdx = curPhaseIdx + one, p, __LINE__);
    endCFor(p, __LINE__);
    // The inner loop has just counted curPhaseIdx up to samplesPerSymbol, so it is reset here and
    // the symbol is stored.
    beginIf(curPhaseIdx >= int32Const(samplesPerSymbol), p, __LINE__);
    append(curPhaseIdx = 0, p, __LINE__);
    endIf(p, __LINE__);
    beginIf(curPhaseIdx == int32Const(0), p, __LINE__);
    append(curTapIdx = curTapIdx + one, p, __LINE__);
    beginIf(curTapIdx >= memory, p, __LINE__);
    append(curTapIdx = 0, p, __LINE__);
    endIf(p, __LINE__);
    // Stored only after the symbol's samples are computed: u already has its own coefficient in
    // the sum, so storing it earlier would count it twice and lose the oldest entry too soon. The
    // index moves first, so the new symbol replaces the oldest.
    append(tapDelayBuff[tap0Idx + curTapIdx] = u, p, __LINE__);
    endIf(p, __LINE__);
    endCFor(p, __LINE__);
    append(tap0Idx = tap0Idx + memory, p, __LINE__);
    append(tapDelayIndex[0] = curTapIdx, p, __LINE__);
    // One check per frame is enough, since a call writes samplesPerFrame values and the ring holds
    // exactly two such frames. With 32 samples per frame, writeIndex goes 0, 32, then 64 and back
    // to 0, and no frame straddles the end.
    beginIf(writeIndex[0] >= int32Const(ringLength), p, __LINE__);
    append(writeIndex[0] = 0, p, __LINE__);
    endIf(p, __LINE__);
}

// Accumulates filter outputs into a phase and writes one complex sample per step. The phase is
// output before the current increment is added, so a call starting from phaseState 0 outputs 1 +
// 0j first.
void ORVCGCPMmod::emitPhaseCode(const NumRef& output, const IdxRef& /*start*/) {
    const char* p = kPath;
    NumRef outBuff = ref(getDWorkNumRef(kOutBuff));
    NumRef phaseState = ref(getDWorkNumRef(kPhaseState));
    NumRef phaseVector = ref(getDWorkNumRef(kPhaseVector));
    IdxRef readIndex = idxRef(getDWorkIdxRef(kReadIndex));
    IdxRef mOutBufIdx = localIdxVar(sint32T(), "mOutBufIdx");
    IdxRef i = localIdxVar(sint32T(), "i");
    NumRef t = localNumVar(outputScalarType, "T");
    NumRef st = localNumVar(outputScalarType, "ST");
    IdxRef idx = localIdxVar(sint32T(), "idx");
    IdxRef mOutBufIdx0 = localIdxVar(sint32T(), "moutBufIdx0");
    NumRef twoPi = localNumVar(outputScalarType, "dsp_2_pi");
    const IdxVal one = int32Const(1);

    append(twoPi = 6.283185307179586, p, __LINE__);
    append(mOutBufIdx = 0, p, __LINE__);
    beginIf(readIndex[0] >= int32Const(samplesPerFrame), p, __LINE__);
    append(mOutBufIdx = int32Const(samplesPerFrame - samplesPerFrame), p, __LINE__);
    endIf(p, __LINE__);
    append(idx = 0, p, __LINE__);
    append(mOutBufIdx = mOutBufIdx + readIndex[0], p, __LINE__);
    append(mOutBufIdx0 = mOutBufIdx + idx, p, __LINE__);
    // st carries the phase of the next sample to be written, which lets the waveform continue
    // smoothly from one call to the next.
    append(st = phaseState[0], p, __LINE__);
    beginCFor(i = 0, i < int32Const(outputWidth), ++i, p, __LINE__);
    // Spreads the filter value over the symbol: a constant value of pi at 8 samples per symbol
    // advances the phase by pi / 8 per sample, and by pi over the whole symbol.
    append(t = division(outBuff[mOutBufIdx0], numConst(samplesPerSymbol, outputScalarType), outputScalarType), p,
           __LINE__);
    append(mOutBufIdx0 = mOutBufIdx0 + one, p, __LINE__);
    // The phase reduced at every sample, the next advancing from it, as in
    // the simulation.
    append(phaseVector[idx] = callNumVal(intrinsic(kRemainder), st, twoPi), p, __LINE__);
    append(st = phaseVector[idx] + t, p, __LINE__);
    const NumVal sine = callNumVal(intrinsic(kSin), phaseVector[idx]);
    append(output[idx] = complex(callNumVal(intrinsic(kCos), phaseVector[idx]), sine), p, __LINE__);
    append(idx = idx + one, p, __LINE__);
    endCFor(p, __LINE__);
    // The running phase is kept reduced, sign and all, as in the simulation.
    append(phaseState[0] = callNumVal(intrinsic(kRemainder), st, twoPi), p, __LINE__);
    // The wrap is tested only after the whole step, so outputWidth must divide ringLength. With a
    // ring of 64, an outputWidth of 32 wraps after 2 calls and one of 4 after 16.
    append(readIndex[0] = readIndex[0] + int32Const(outputWidth), p, __LINE__);
    beginIf(readIndex[0] >= int32Const(ringLength), p, __LINE__);
    append(readIndex[0] = 0, p, __LINE__);
    endIf(p, __LINE__);
}

void ORVCGCPMmod::generateInitializeFcn() {
    const char* p = kPath;
    NumRef outBuff = ref(getDWorkNumRef(kOutBuff));
    NumRef tapDelayBuff = ref(getDWorkNumRef(kTapDelayBuff));
    NumRef phaseState = ref(getDWorkNumRef(kPhaseState));
    IdxRef writeIndex = idxRef(getDWorkIdxRef(kWriteIndex));
    IdxRef tapDelayIndex = idxRef(getDWorkIdxRef(kTapDelayIndex));
    IdxRef readIndex = idxRef(getDWorkIdxRef(kReadIndex));
    IdxRef hIndex = idxRef(getDWorkIdxRef(kHCurrentIndex));

    append(writeIndex[0] = 0, p, __LINE__);
    append(tapDelayIndex[0] = 0, p, __LINE__);
    // With several rates and tasks the reader starts one output step behind the writer. For a ring
    // of 64 and an outputWidth of 4 it starts at 60, and wraps to 0 after its first step.
    if (isMultirate && isMultitasking) {
        append(readIndex[0] = int32Const(ringLength - outputWidth), p, __LINE__);
    } else {
        append(readIndex[0] = 0, p, __LINE__);
    }
    IdxRef i = localIdxVar(sint32T(), "i");
    beginCFor(i = 0, i < int32Const(outBuffLength), ++i, p, __LINE__);
    append(outBuff[i] = 0.0, p, __LINE__);
    endCFor(p, __LINE__);
    beginCFor(i = 0, i < int32Const(tapDelayLength), ++i, p, __LINE__);
    append(tapDelayBuff[i] = 0.0, p, __LINE__);
    endCFor(p, __LINE__);

    IdxRef j = localIdxVar(sint32T(), "j");
    IdxRef idx = localIdxVar(sint32T(), "idx");
    IdxRef frameOffset = localIdxVar(sint32T(), "frameOffset");
    append(frameOffset = int32Const(-outputWidth), p, __LINE__);
    append(frameOffset = frameOffset + int32Const(outputWidth), p, __LINE__);
    append(idx = frameOffset, p, __LINE__);
    beginCFor(j = 0, j < int32Const(outputWidth), ++j, p, __LINE__);
    append(idx = idx + int32Const(1), p, __LINE__);
    endCFor(p, __LINE__);
    append(phaseState[0] = 0.0, p, __LINE__);

    // A pulse one symbol long does not reach into later symbols, so there is no earlier symbol to
    // replay and the cleared delay line stands.
    if (pulseLength > 1) {
        emitPrehistoryRun();
    }
    // The prehistory run has advanced phaseState. Setting it afterwards makes the first real
    // output start at the phase offset, whatever the prehistory contributed.
    if (setInitialPhase == 1) {
        append(phaseState[0] = ref(getParamNumRef(kRtpPhaseOffset))[0], p, __LINE__);
    }
    // The first real symbol uses the first modulation index; the prehistory run counts with its
    // own local index and leaves this one alone.
    append(hIndex[0] = 0, p, __LINE__);
}

// Scales the prehistory symbols by their modulation indices, then passes them through the ordinary
// filter and phase steps, which leaves the delay line filled as if they had been sent. The samples
// go to kTmpOut, not to the output port.
void ORVCGCPMmod::emitPrehistoryRun() {
    const char* p = kPath;
    NumRef prehistory = ref(getDWorkNumRef(kPrehistory));
    NumRef modIdx = ref(getParamNumRef(kRtpModIdx));
    NumRef initialFilterData = ref(getParamNumRef(kRtpInitialFilterData));
    const int32_t width = sysobj::bsGetDWorkWidth(block, kPrehistory);
    const IdxVal nh = int32Const(modIndexCount);

    IdxRef idxH = localIdxVar(sint32T(), "idx_h");
    IdxRef i = localIdxVar(sint32T(), "i");
    // Chooses the starting index so that the cycle ends just before index 0, where the real
    // symbols begin. With 3 indices and a width of 4 it starts at -1, is raised to 2, and the
    // symbols use 2, 0, 1, 2.
    append(idxH = int32Const(modIndexCount - width), p, __LINE__);
    beginCFor(i = 0, idxH < int32Const(0), ++i, p, __LINE__);
    append(idxH = nh + idxH, p, __LINE__);
    endCFor(p, __LINE__);
    NumRef hPrev = localNumVar(outputScalarType, "h_prev");
    append(hPrev = modIdx[idxH], p, __LINE__);
    IdxRef sIdx = localIdxVar(sint32T(), "sIdx");
    append(sIdx = int32Const(prehistoryCount - 1), p, __LINE__);
    beginCFor(i = 0, i < int32Const(width), ++i, p, __LINE__);
    append(prehistory[i] = initialFilterData[sIdx] * hPrev, p, __LINE__);
    append(idxH = (idxH + int32Const(1)) % nh, p, __LINE__);
    append(hPrev = modIdx[idxH], p, __LINE__);
    // The prehistory is read from its last element backwards, and the early symbols of a frame
    // repeat that element as padding. With 4 symbols per frame, pulse length 3, 2 prehistory
    // values and a width of 4, the elements used are 1, 1, 1, 0. A scalar prehistory emits a zero
    // mask, so sIdx stays at 0 throughout.
    beginIf(bitwiseAnd(cast((i % int32Const(symbolsPerFrame)) >= int32Const(symbolsPerFrame - pulseLength + 1),
                            sint32T()),
                       int32Const(prehistoryCount > 1 ? 1 : 0)),
            p, __LINE__);
    append(sIdx = sIdx - int32Const(1), p, __LINE__);
    endIf(p, __LINE__);
    endCFor(p, __LINE__);

    IdxRef idxStart = localIdxVar(sint32T(), "idxStart");
    IdxRef tmpOutIdx = localIdxVar(sint32T(), "tmpOutIdx");
    IdxRef k = localIdxVar(sint32T(), "k");
    // Starts one frame early because the loop adds a frame before using it, giving 0, N, 2N and so
    // on.
    append(idxStart = int32Const(-symbolsPerFrame), p, __LINE__);
    append(tmpOutIdx = 0, p, __LINE__);
    NumRef tmpOut = ref(getDWorkNumRef(kTmpOut));
    beginCFor(i = 0, i < int32Const(prehistoryFrames), ++i, p, __LINE__);
    append(idxStart = idxStart + int32Const(symbolsPerFrame), p, __LINE__);
    emitFilterCode(prehistory, idxStart);
    // The reader has to consume what the filter has just written. In single-rate mode one phase
    // step takes the frame; otherwise it is repeated per sample, so at 4 symbols per frame and 8
    // samples per symbol, 8 steps of outputWidth 4 take the 32 samples.
    if (isSingleRate) {
        emitPhaseCode(tmpOut, tmpOutIdx);
    } else {
        beginCFor(k = 0, k < int32Const(samplesPerSymbol), ++k, p, __LINE__);
        emitPhaseCode(tmpOut, tmpOutIdx);
        endCFor(p, __LINE__);
    }
    endCFor(p, __LINE__);
}

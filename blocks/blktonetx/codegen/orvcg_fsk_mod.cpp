// ORVCGFSKmod: the declared functions, the symbol indices with their tests,
// the tone samples, the three output forms and the initialize function.
#include "codegen/ORVCGFSKmod.h"

#include "callbackbridge/bs.h"
#include "params/fsk_mod_params.h"
#include "runtime/fsk_phase_increments.h"
#include "runtime/fsk_work_vectors.h"

namespace {

// Passed with the line number to the emitting calls as the source position of a generated
// statement.
constexpr const char* kPath = "toolbox/comm/src/sfun/sblktonetx";
// These three ids go through intrinsic(), which looks them up for the output's element type.
constexpr int kCos = 6;
constexpr int kSin = 7;
constexpr int kRemainder = 24;
constexpr int kCheck = 2;  // library function: records an error when its two values differ
constexpr double kTwoPi = 6.283185307179586;

}  // namespace

ORVCGFSKmod::ORVCGFSKmod(SysObjAdaptorSFun* block, void* context, int32_t inputType, int32_t mappingType,
                         int32_t maryNumber, double freqSeparation, int32_t samplesPerSymbol, bool singleRate,
                         int32_t symbolsPerFrame, int32_t outputWidth, bool continuousPhase, int32_t bitsPerSymbol)
    : SIGEMIT::CoreCtx(context, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP, nullptr, nullptr),
      inputType(inputType),
      mappingType(mappingType),
      maryNumber(maryNumber),
      freqSeparation(freqSeparation),
      samplesPerSymbol(samplesPerSymbol),
      singleRate(singleRate),
      continuousPhase(continuousPhase),
      bitsPerSymbol(bitsPerSymbol),
      symbolsPerFrame(symbolsPerFrame),
      outputWidth(outputWidth),
      block(block) {
    // Must be set before the symbol period below, because outputIsSingle() compares this pointer
    // to choose the precision.
    outputElementType = CG::TypeTools::scalarBase(ref(getOutputNumRef(0)).getValType());
    // The symbol period as the simulation forms it for its table.
    const double period = sysobj::bsGetInputPortSampleTime(block, 0);
    const int32_t inputWidth = sysobj::bsGetInputPortWidth(block, 0);
    const bool bitInput = inputType == kFskBitInput;
    // Formed in the output's precision: a period worked out in double for a single output could
    // round differently and give phase increments that differ from the simulation's.
    symbolPeriod = outputIsSingle()
                       ? fskSymbolPeriod<float>(period, singleRate, inputWidth, bitInput, bitsPerSymbol)
                       : fskSymbolPeriod<double>(period, singleRate, inputWidth, bitInput, bitsPerSymbol);
}

bool ORVCGFSKmod::outputIsSingle() const { return outputElementType == singleT(); }

void ORVCGFSKmod::setImplementedFcns() {
    implementsFcn[BNCG::SystemFcnInitialize] = true;
    implementsFcn[BNCG::SystemFcnOutput] = true;
}

// The lookup uses the output's element type, so sine, cosine and remainder work in the same
// precision as the phases they are given.
const CG::FcnHandle* ORVCGFSKmod::intrinsic(int id) const {
    return CG::IntrinsicFcn::lookup(context(), id, outputElementType);
}

// Two levels of control run through these methods. A plain C++ if decides while code is being
// generated, so only the chosen form is emitted; beginIf, beginCFor and append emit branches,
// loops and statements that run later in the generated code. The three forms share the work
// vectors that generateInitializeFcn sets up.
void ORVCGFSKmod::generateOutputFcn() {
    if (!singleRate) {
        createMultirateOutputFcn();
    } else if (continuousPhase) {
        createSingleRateContinuous();
    } else {
        createSingleRateDiscontinuous();
    }
}

// Phase and position are variables of the generated code that the emitted loop updates. After it
// the caller finds the phase of the sample that would come next and the first free place in the
// buffer, which is how consecutive symbols join up.
void ORVCGFSKmod::createToneSamples(const NumRef& outputs, const NumRef& phase, const NumRef& increment,
                                    const IdxRef& position, const NumRef& twoPi) {
    const char* p = kPath;
    IdxRef i = localIdxVar(sint32T(), "i");
    beginCFor(i = 0, i < int32Const(samplesPerSymbol), ++i, p, __LINE__);
    // Making the sine call in its own statement fixes its place before the cosine call; as two
    // arguments of complex() their order would be left open by C++.
    const NumVal sine = callNumVal(intrinsic(kSin), phase);
    append(outputs[position] = complex(callNumVal(intrinsic(kCos), phase), sine), p, __LINE__);
    append(position = position + int32Const(1), p, __LINE__);
    // The advance comes after the sample is stored, so a symbol's first sample has exactly the
    // starting phase. Reducing at each sample keeps the phase small, so that adding the increment
    // does not lose precision over a long run.
    append(phase = callNumVal(intrinsic(kRemainder), phase + increment, twoPi), p, __LINE__);
    endCFor(p, __LINE__);
}

// Emits the loop that decodes one frame into inputLookup. The caller must set valid to 1
// beforehand, because this code only clears it. The input is viewed twice: u as an index for the
// arithmetic, uValue as its own type for the tests, so that a fraction is seen before a cast drops
// it.
void ORVCGFSKmod::createSymbolIndices(const IdxRef& valid) {
    const char* p = kPath;
    IdxRef u = IdxRef(ref(getInputNumRef(0)));
    NumRef uValue = ref(getInputNumRef(0));
    IdxRef inputLookup = idxRef(getDWorkIdxRef(kInputLookup));
    IdxRef i = localIdxVar(sint32T(), "i");
    IdxRef k = localIdxVar(sint32T(), "k");
    IdxRef m = localIdxVar(sint32T(), "m");
    IdxRef symbIdx = localIdxVar(sint32T(), "symbIdx");
    const bool floatingInput = CG::TypeTools::scalarBase(uValue.getValType())->isFloat();
    // k counts input bits over the whole frame and is not reset per symbol, unlike m; integer
    // input does not use it.
    append(k = 0, p, __LINE__);
    beginCFor(i = 0, i < int32Const(symbolsPerFrame), ++i, p, __LINE__);
    if (inputType == 2) {
        append(symbIdx = cast(u[i], sint32T()), p, __LINE__);
        // An index outside 0 .. M - 1, or a value that is not an integer.
        ExprH bad = (symbIdx < int32Const(0)) || (symbIdx >= int32Const(maryNumber));
        // Casting back exposes a fraction: 2.5 becomes 2, and 2 differs from 2.5. An integer input
        // has no fraction, so the test is not emitted for it.
        if (floatingInput) {
            bad = bad || (uValue[i] != cast(symbIdx, CG::TypeTools::scalarBase(uValue.getValType())));
        }
        beginIf(bad, p, __LINE__);
        append(valid = 0, p, __LINE__);
        // Decoding goes on after a bad value, so the index is put back in range for the statements
        // that follow.
        append(symbIdx = 0, p, __LINE__);
        endIf(p, __LINE__);
    } else {
        append(symbIdx = 0, p, __LINE__);
        // The first bit is the most significant: the bits 1, 1, 0 take symbIdx through 1, 3 and 6.
        beginCFor(m = 0, m < int32Const(bitsPerSymbol), ++m, p, __LINE__);
        append(symbIdx = shiftLeft(symbIdx, idxConst(1, uint32T()), sint32T()), p, __LINE__);
        // Compared before the cast, as 0.5 would otherwise pass as a 0 bit.
        beginIf((uValue[k] != 0.0) && (uValue[k] != 1.0), p, __LINE__);
        append(valid = 0, p, __LINE__);
        endIf(p, __LINE__);
        append(symbIdx = symbIdx + cast(u[k], sint32T()), p, __LINE__);
        append(k = k + int32Const(1), p, __LINE__);
        endCFor(p, __LINE__);
        // A bad bit never indexes a table: the index is clamped to 0.
        beginIf(valid == int32Const(0), p, __LINE__);
        append(symbIdx = 0, p, __LINE__);
        endIf(p, __LINE__);
    }
    // Turns a Gray-coded index into the plain tone index by folding in shifts of 1, 2, 4 and so
    // on, below the bit count. With 3 bits, 6 (110) becomes 110 ^ 011 = 101, then 101 ^ 001 = 100,
    // which is tone 4. With one bit the loop body does not run and the index stays as it is.
    if (mappingType == 2) {
        IdxRef tmp = localIdxVar(sint32T(), "tmp");
        IdxRef bitIdx = localIdxVar(sint32T(), "bitIdx");
        beginCFor(bitIdx = 1, bitIdx < int32Const(bitsPerSymbol), bitIdx = bitIdx + bitIdx, p, __LINE__);
        append(tmp = shiftRightLogic(symbIdx, bitIdx, sint32T()), p, __LINE__);
        append(symbIdx = symbIdx ^ tmp, p, __LINE__);
        endCFor(p, __LINE__);
    }
    // As in the simulation, the indices before a bad value are kept and the
    // rest of the frame's are left as they were.
    beginIf(valid != int32Const(0), p, __LINE__);
    append(inputLookup[i] = symbIdx, p, __LINE__);
    endIf(p, __LINE__);
    endCFor(p, __LINE__);
}

// With valid at 1 the two arguments agree and nothing is recorded. The call does not guard the
// writes that follow; the output forms emit their own test of valid after it.
void ORVCGFSKmod::createValidityCheck(const IdxRef& valid) {
    const CG::FcnHandle* check = CG::LibraryFcn::lookup(context(), kCheck, sint32T());
    append(callIdxVal(check, valid, int32Const(1)), kPath, __LINE__);
}

// Tones that were not sent advance too, so a tone's phase depends on the time elapsed and not on
// how often it was used. The whole symbol is added in one step: with 8 samples and an increment of
// pi/4 the phase gains 2 pi, which the remainder takes off again. It must follow the read of the
// symbol's starting phase.
void ORVCGFSKmod::createToneAdvance(const NumRef& twoPi) {
    const char* p = kPath;
    NumRef phase = ref(getDWorkNumRef(kFskModPhase));
    NumRef inc = ref(getDWorkNumRef(kFskModPhInc));
    IdxRef i = localIdxVar(sint32T(), "i");
    beginCFor(i = 0, i < int32Const(maryNumber), ++i, p, __LINE__);
    append(phase[i] = phase[i] + inc[i] * numConst(samplesPerSymbol, outputElementType), p, __LINE__);
    append(phase[i] = callNumVal(intrinsic(kRemainder), phase[i], twoPi), p, __LINE__);
    endCFor(p, __LINE__);
}

// A single phase, phase[0], is shared by the tones. A change of tone alters only the increment, so
// the waveform runs on without a jump between symbols and between frames.
void ORVCGFSKmod::createSingleRateContinuous() {
    const char* p = kPath;
    NumRef phase = ref(getDWorkNumRef(kFskModPhase));
    NumRef inc = ref(getDWorkNumRef(kFskModPhInc));
    NumRef samples = ref(getDWorkNumRef(kOutputLookup));
    IdxRef inputLookup = idxRef(getDWorkIdxRef(kInputLookup));
    NumRef y = ref(getOutputNumRef(0));
    NumRef initPhase = localNumVar(outputElementType, "initPhase");
    NumRef phaseInc = localNumVar(outputElementType, "phase_inc");
    IdxRef i = localIdxVar(sint32T(), "i");
    IdxRef j = localIdxVar(sint32T(), "j");
    IdxRef k = localIdxVar(sint32T(), "k");
    IdxRef valid = localIdxVar(sint32T(), "valid", 1, p, __LINE__);
    NumRef twoPi = localNumVar(outputElementType, "dsp_2_pi", kTwoPi, p, __LINE__);
    append("Single Rate FSK Modulator, Continuous Phase", p, __LINE__);
    createSymbolIndices(valid);
    createValidityCheck(valid);
    // Samples, stored phase and output all lie under this test, so a frame with one bad value
    // leaves them as they were.
    beginIf(valid != int32Const(0), p, __LINE__);
    append(initPhase = phase[0], p, __LINE__);
    // k is set once per frame and moved on by the tone loop: with 4 samples per symbol, symbol 2
    // fills places 8 to 11.
    append(k = 0, p, __LINE__);
    beginCFor(j = 0, j < int32Const(symbolsPerFrame), ++j, p, __LINE__);
    append(phaseInc = inc[inputLookup[j]], p, __LINE__);
    createToneSamples(samples, initPhase, phaseInc, k, twoPi);
    endCFor(p, __LINE__);
    // The phase runs in a local variable and is stored once, after the last symbol, as the start
    // of the next frame.
    append(phase[0] = initPhase, p, __LINE__);
    // Copies outputWidth samples, while the loops above fill symbolsPerFrame times
    // samplesPerSymbol; the two counts must agree.
    beginCFor(i = 0, i < int32Const(outputWidth), ++i, p, __LINE__);
    append(y[i] = samples[i], p, __LINE__);
    endCFor(p, __LINE__);
    endIf(p, __LINE__);
}

// Each tone has its own stored phase. A symbol starts from the phase of its tone, so the waveform
// may jump where the tone changes.
void ORVCGFSKmod::createSingleRateDiscontinuous() {
    const char* p = kPath;
    NumRef phase = ref(getDWorkNumRef(kFskModPhase));
    NumRef inc = ref(getDWorkNumRef(kFskModPhInc));
    NumRef samples = ref(getDWorkNumRef(kOutputLookup));
    IdxRef inputLookup = idxRef(getDWorkIdxRef(kInputLookup));
    NumRef y = ref(getOutputNumRef(0));
    NumRef initPhase = localNumVar(outputElementType, "initPhase");
    NumRef phaseInc = localNumVar(outputElementType, "phase_inc");
    IdxRef i = localIdxVar(sint32T(), "i");
    IdxRef j = localIdxVar(sint32T(), "j");
    IdxRef k = localIdxVar(sint32T(), "k", 0, p, __LINE__);
    NumRef twoPi = localNumVar(outputElementType, "dsp_2_pi", kTwoPi, p, __LINE__);
    IdxRef valid = localIdxVar(sint32T(), "valid", 1, p, __LINE__);
    append("Single Rate FSK Modulator, Discontinuous Phase", p, __LINE__);
    createSymbolIndices(valid);
    createValidityCheck(valid);
    beginIf(valid != int32Const(0), p, __LINE__);
    beginCFor(j = 0, j < int32Const(symbolsPerFrame), ++j, p, __LINE__);
    // A copy is taken because createToneSamples moves the variable it is given. Running on phase[]
    // itself would advance the sent tone twice, here and in createToneAdvance.
    append(initPhase = phase[inputLookup[j]], p, __LINE__);
    append(phaseInc = inc[inputLookup[j]], p, __LINE__);
    createToneSamples(samples, initPhase, phaseInc, k, twoPi);
    // Inside the symbol loop, so that the next symbol of the same frame starts from phases one
    // symbol later.
    createToneAdvance(twoPi);
    endCFor(p, __LINE__);
    beginCFor(i = 0, i < int32Const(outputWidth), ++i, p, __LINE__);
    append(y[i] = samples[i], p, __LINE__);
    endCFor(p, __LINE__);
    endIf(p, __LINE__);
}

// The input task decodes a symbol and fills the sample buffer; the output task sends one sample
// per hit. The flag is declared ahead of both sections, so it starts at 1 in a step where only the
// output task runs, and the copy goes on.
void ORVCGFSKmod::createMultirateOutputFcn() {
    const char* p = kPath;
    const int tIn = sysobj::bsGetSampleTimeTaskID(block, sysobj::bsGetInputPortSampleTimeIndex(block, 0));
    const int tOut = sysobj::bsGetSampleTimeTaskID(block, sysobj::bsGetOutputPortSampleTimeIndex(block, 0));
    // Cleared by a bad input value: the output stage of that step is skipped.
    IdxRef valid = localIdxVar(sint32T(), "valid", 1, p, __LINE__);
    // The input section is emitted first: in a step where both tasks run, the buffer must hold the
    // new symbol before the output section reads from it.
    startCodeForTID(tIn, p, __LINE__);
    createSymbolIndices(valid);
    createValidityCheck(valid);
    beginIf(valid != int32Const(0), p, __LINE__);
    if (continuousPhase) {
        createMultirateContinuousInput();
    } else {
        createMultirateDiscontinuousInput();
    }
    endIf(p, __LINE__);
    endCodeForTID(tIn, p, __LINE__);
    startCodeForTID(tOut, p, __LINE__);
    beginIf(valid != int32Const(0), p, __LINE__);
    createMultirateOutputCopy();
    endIf(p, __LINE__);
    endCodeForTID(tOut, p, __LINE__);
}

// Handles one symbol per input hit, so only inputLookup[0] is read. Position k starts at 0, and
// the new samples replace those of the previous symbol. The phase is kept in phase[0], as in the
// single-rate form.
void ORVCGFSKmod::createMultirateContinuousInput() {
    const char* p = kPath;
    NumRef phase = ref(getDWorkNumRef(kFskModPhase));
    NumRef inc = ref(getDWorkNumRef(kFskModPhInc));
    NumRef samples = ref(getDWorkNumRef(kOutputLookup));
    IdxRef inputLookup = idxRef(getDWorkIdxRef(kInputLookup));
    NumRef initPhase = localNumVar(outputElementType, "initPhase");
    NumRef phaseInc = localNumVar(outputElementType, "phase_inc");
    IdxRef k = localIdxVar(sint32T(), "k");
    NumRef twoPi = localNumVar(outputElementType, "dsp_2_pi", kTwoPi, p, __LINE__);
    append(initPhase = phase[0], p, __LINE__);
    append(k = 0, p, __LINE__);
    append(phaseInc = inc[inputLookup[0]], p, __LINE__);
    createToneSamples(samples, initPhase, phaseInc, k, twoPi);
    append(phase[0] = initPhase, p, __LINE__);
}

void ORVCGFSKmod::createMultirateDiscontinuousInput() {
    const char* p = kPath;
    NumRef phase = ref(getDWorkNumRef(kFskModPhase));
    NumRef inc = ref(getDWorkNumRef(kFskModPhInc));
    NumRef samples = ref(getDWorkNumRef(kOutputLookup));
    IdxRef inputLookup = idxRef(getDWorkIdxRef(kInputLookup));
    NumRef initPhase = localNumVar(outputElementType, "initPhase");
    NumRef phaseInc = localNumVar(outputElementType, "phase_inc");
    IdxRef k = localIdxVar(sint32T(), "k");
    NumRef twoPi = localNumVar(outputElementType, "dsp_2_pi", kTwoPi, p, __LINE__);
    // The starting phase is read before createToneAdvance moves the stored phases on at the end.
    append(initPhase = phase[inputLookup[0]], p, __LINE__);
    append(k = 0, p, __LINE__);
    append(phaseInc = inc[inputLookup[0]], p, __LINE__);
    createToneSamples(samples, initPhase, phaseInc, k, twoPi);
    createToneAdvance(twoPi);
}

// The position lives in a work vector and so lasts from one step to the next. With 4 samples per
// symbol it runs 0, 1, 2, 3 and back to 0.
void ORVCGFSKmod::createMultirateOutputCopy() {
    const char* p = kPath;
    NumRef samples = ref(getDWorkNumRef(kOutputLookup));
    IdxRef outputIdx = idxRef(getDWorkIdxRef(kOutputIdx));
    NumRef y = ref(getOutputNumRef(0));
    append(y[0] = samples[outputIdx[0]], p, __LINE__);
    append(outputIdx[0] = outputIdx[0] + int32Const(1), p, __LINE__);
    // Wrapping right after the increment keeps the stored index below samplesPerSymbol for the
    // next read.
    beginIf(outputIdx[0] >= int32Const(samplesPerSymbol), p, __LINE__);
    append(outputIdx[0] = 0, p, __LINE__);
    endIf(p, __LINE__);
}

// Must run before the output function, which reads the phases, the increments and the output
// position set here.
void ORVCGFSKmod::generateInitializeFcn() {
    const char* p = kPath;
    NumRef phase = ref(getDWorkNumRef(kFskModPhase));
    NumRef inc = ref(getDWorkNumRef(kFskModPhInc));
    IdxRef outputIdx = idxRef(getDWorkIdxRef(kOutputIdx));
    IdxRef i = localIdxVar(sint32T(), "i");
    // The table in double from pi in the output's precision, each element
    // rounded once when stored: the operations of fskPhaseIncrement.
    NumRef pi = localNumVar(doubleT(), "dsp_pi", outputIsSingle() ? kFskPi<float> : kFskPi<double>, p, __LINE__);
    NumRef tmpFact = localNumVar(doubleT(), "tmpFact");
    NumRef tmpVal = localNumVar(doubleT(), "tmpVal");
    // Continuous phase uses only element 0; discontinuous phase needs one start value per tone.
    if (continuousPhase) {
        append(phase[0] = 0.0, p, __LINE__);
    } else {
        beginCFor(i = 0, i < int32Const(maryNumber), ++i, p, __LINE__);
        append(phase[i] = 0.0, p, __LINE__);
        endCFor(p, __LINE__);
    }
    // The order of the factors matters, since a different grouping could round differently from
    // the simulation's table.
    append(tmpFact = numConst(freqSeparation, doubleT()) * pi * numConst(symbolPeriod, doubleT()), p, __LINE__);
    // The multipliers start at 1 - M and go up by 2, placing the tones evenly about zero: M = 4
    // gives -3, -1, 1, 3. If tmpFact is pi and there are 8 samples per symbol, the increments are
    // -3pi/8, -pi/8, pi/8 and 3pi/8.
    append(tmpVal = numConst(1.0 - maryNumber, doubleT()), p, __LINE__);
    beginCFor(i = 0, i < int32Const(maryNumber), ++i, p, __LINE__);
    append(inc[i] = division(tmpVal * tmpFact, numConst(samplesPerSymbol, doubleT()), doubleT()), p, __LINE__);
    append(tmpVal = tmpVal + numConst(2.0, doubleT()), p, __LINE__);
    endCFor(p, __LINE__);
    append(outputIdx[0] = 0, p, __LINE__);
}

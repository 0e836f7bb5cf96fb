// ORVCGPNSeq: the generated register. Every statement carries the block's
// source tag and the line number given with it here.
#include "codegen/ORVCGPNSeq.h"

#include "callbackbridge/bs.h"
#include "params/pn_params.h"
#include "seqgen/size_check_code.h"
#include "velshared/rtp.h"

using namespace pnseq;

namespace {

constexpr const char* kPath = "toolbox/comm/src/sfun/sblkshiftreg";

}  // namespace

ORVCGPNSeq::ORVCGPNSeq(SysObjAdaptorSFun* block, void* context, int32_t registerLength, bool initialStatesFromPort,
                       bool maskFromPort, bool variableSize, bool hasReset, int32_t samplesPerFrame, bool packed,
                       int32_t bitsPerWord, bool signedOutput)
    : SIGEMIT::CoreCtx(context, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP, nullptr, nullptr),
      block(block),
      registerLength(registerLength),
      initialStatesFromPort(initialStatesFromPort),
      maskFromPort(maskFromPort),
      variableSize(variableSize),
      hasReset(hasReset),
      samplesPerFrame(samplesPerFrame),
      packed(packed),
      bitsPerWord(bitsPerWord),
      signedOutput(signedOutput) {}

// Only the initialize and output functions are declared; the output-size code is produced
// separately through constructOutputDimsCode.
void ORVCGPNSeq::setImplementedFcns() {
    implementsFcn[BNCG::SystemFcnInitialize] = true;
    implementsFcn[BNCG::SystemFcnOutput] = true;
}

void ORVCGPNSeq::generateInitializeFcn() {
    if (initialStatesFromPort) return;  // loaded at every step instead
    const IdxRef idx = localIdxVar(sint32T(), "idx");
    emitLoadInitialStates(ref(getDWorkNumRef(kDWorkShiftReg)), idx);
}

// Emits the loop that copies the initial-state parameter into the register. The caller supplies
// the counter, so a reload inside a frame can reuse the loop variable it already has.
// Initialization and the reset reloads both come through here.
void ORVCGPNSeq::emitLoadInitialStates(const NumRef& target, const IdxRef& counter) {
    const int rtp = getIniStateRtpIndex(block);
    const NumRef iniState = ref(getParamNumRef(rtp));
    beginCFor(counter = 0, counter < int32Const(registerLength), ++counter, kPath, 2602);
    // Decided while generating, so the emitted loop holds a single assignment without a branch. A
    // parameter of another length is taken as a scalar, and its first element fills the whole
    // register.
    if (VELSimCommon::GetRTPNumElements(block, rtp) == registerLength) {
        append(target[counter] = iniState[counter], kPath, 2605);
    } else {
        append(target[counter] = iniState[0], kPath, 2607);
    }
    endCFor(kPath, 2608);
}

void ORVCGPNSeq::generateOutputDimsFcn() {
    // With a maximum size from the dialog the size is instead checked and set inside the output
    // function, see emitSizeChecksAndFrame.
    if (!variableSize || isMaxSizeFromDialog(block)) return;
    const IdxRef inDim0 = localIdxVar(sint32T(), "inDim0");
    append(inDim0 = getInputDimSizeIdxRef(getSizePortIndex(block), 0), kPath, 2628);
    append(getOutputDimSizeIdxRef(0, 0) = inDim0, kPath, 2631);
    // The output is a column: the number of rows follows the reference input and the second
    // dimension is fixed at 1.
    append(getOutputDimSizeIdxRef(0, 1) = int32Const(1), kPath, 2635);
}

void ORVCGPNSeq::generateOutputFcn() {
    if (variableSize && isMaxSizeFromDialog(block)) {
        emitSizeChecksAndFrame();
    } else {
        emitFrame();
    }
}

// A failing size calls the agreement check at its own line; the step then
// sets no size and emits no frame.
void ORVCGPNSeq::emitSizeChecksAndFrame() {
    const int port = getSizePortIndex(block);
    // Leaves a conditional open in the generated code; the endIf below closes it, so the frame
    // runs only for an accepted size.
    seqgen::beginCheckedOutputSize(*this, ref(getInputNumRef(port)), ref(getParamNumRef(getMaxOutSizeRtpIndex(block))),
                                   sysobj::bsGetOutputPortWidth(block, 0), sysobj::bsGetInputPortWidth(block, port) == 2,
                                   kPath, {2870, 2878, 2887});
    // Has to come after the size is set, because emitFrameStart reads the frame length back from
    // the current output size.
    emitFrame();
    endIf(kPath, 2895);
}

void ORVCGPNSeq::emitFrame() {
    // States from a port are copied in at the start of each step, so the register does not carry
    // over from the previous step. This is also why generateInitializeFcn emits nothing in that
    // case.
    if (initialStatesFromPort) {
        const IdxRef idx = localIdxVar(uint32T(), "idx");
        const NumRef shiftReg = ref(getDWorkNumRef(kDWorkShiftReg));
        const NumRef states = ref(getInputNumRef(0));
        beginCFor(idx = 0, idx < idxConst(registerLength, uint32T()), ++idx, kPath, 2843);
        // As with the parameter, a port width other than the register length means one value
        // spread over the whole register.
        if (sysobj::bsGetInputPortWidth(block, 0) == registerLength) {
            append(shiftReg[idx] = states[idx], kPath, 2846);
        } else {
            append(shiftReg[idx] = states[0], kPath, 2848);
        }
        endCFor(kPath, 2849);
    }
    if (packed) {
        emitPackedFrame();
    } else {
        emitBitFrame();
    }
}

void ORVCGPNSeq::emitConditionalReload(const ExprH& index, const IdxRef& counter, int openLine, int closeLine) {
    const NumRef reset = ref(getInputNumRef(getResetPortIndex(block)));
    // Any nonzero reset value triggers the reload, negative ones included. The index is 0 for a
    // reset read once per step and the sample or word index otherwise.
    beginIf(reset[index] != constE(0.0), kPath, openLine);
    emitLoadInitialStates(ref(getDWorkNumRef(kDWorkShiftReg)), counter);
    endIf(kPath, closeLine);
}

ORVCGPNSeq::NumRef ORVCGPNSeq::maskRef() {
    return maskFromPort ? ref(getInputNumRef(getMaskPortIndex(block))) : ref(getParamNumRef(getMaskRtpIndex(block)));
}

// Feedback and output bits are both taken from the register before it shifts. With n = 3,
// polynomial {1,1,0,1}, mask {0,0,1} and register {0,0,1}, the feedback sum is 0 + 0 + 1 = 1 and
// the output bit is 1, and the register becomes {1,0,0}. The next step gives feedback 1, output 0
// and register {1,1,0}. The loop variable i is overwritten, so a caller must not use it as its own
// frame counter.
void ORVCGPNSeq::emitRegisterStep(const NumRef& target, const IdxRef& i, const NumRef& tmp, const NumRef& tmp2,
                                  int firstLine) {
    const int n = registerLength;
    // register bits, taps and mask bits: their products are counted by C's
    // integer rules, as bits and not signal values
    const IdxRef shiftReg = ref(getDWorkNumRef(kDWorkShiftReg));
    const IdxRef polynomial = ref(getParamNumRef(kRtpPolynomial));
    const IdxRef mask = maskRef();
    const IdxVal one = int32Const(1);
    append(tmp = 0, kPath, firstLine);
    // Coefficient i belongs to register element i - 1, so the loop runs from 1 to n inclusive and
    // coefficient 0 is not read.
    beginCFor(i = 1, i <= int32Const(n), ++i, kPath, firstLine + 1);
    // tmp is an unsigned 8-bit variable and the generator is set to wrap. Wrapping modulo 256
    // keeps the lowest bit, the only one used: a sum of 300 becomes 44, still even. Saturating at
    // 255 would make it odd.
    append(tmp += polynomial[i] * shiftReg[i - one], kPath, firstLine + 2);
    endCFor(kPath, firstLine + 3);
    // The lowest bit of the sum is its parity, which equals the exclusive or of the tapped bits.
    append(tmp = tmp & one, kPath, firstLine + 4);
    append(tmp2 = 0, kPath, firstLine + 7);
    beginCFor(i = 0, i < int32Const(n), ++i, kPath, firstLine + 8);
    // A mask from a port can hold any value at run time, so it is reduced to 0 or 1 by the
    // comparison. A parameter mask is multiplied as it is and must already consist of bits.
    if (maskFromPort) {
        append(tmp2 += shiftReg[i] * (mask[i] != constE(0.0)), kPath, firstLine + 10);
    } else {
        append(tmp2 += shiftReg[i] * mask[i], kPath, firstLine + 12);
    }
    endCFor(kPath, firstLine + 13);
    append(target = tmp2 & one, kPath, firstLine + 15);
    // Runs from the high end down so each element is read before it is overwritten. Going upward
    // would copy element 0 into the whole register.
    beginCFor(i = int32Const(n - 1), i > int32Const(0), --i, kPath, firstLine + 18);
    append(shiftReg[i] = shiftReg[i - one], kPath, firstLine + 19);
    endCFor(kPath, firstLine + 20);
    // Element 0 is written last, since the shift still needs its old value for element 1.
    append(shiftReg[0] = tmp, kPath, firstLine + 21);
}

ORVCGPNSeq::FrameLocals ORVCGPNSeq::emitFrameStart(const IdxRef& i, int reloadLine, int outLenLine) {
    const int resetWidth = hasReset ? sysobj::bsGetInputPortWidth(block, getResetPortIndex(block)) : 0;
    // A one-element reset is tested once, ahead of the frame loop, so the reload affects the first
    // sample of this step. Wider resets are left to the loops through resetPerSample.
    if (hasReset && resetWidth == 1) emitConditionalReload(int32Const(0), i, reloadLine, reloadLine + 2);
    FrameLocals locals{localNumVar(CG::TypeFactory::intT(false, 8), "tmp"),
                       localNumVar(CG::TypeFactory::intT(false, 8), "tmp2"), localIdxVar(sint32T(), "outLen"),
                       hasReset && resetWidth > 1};
    // The length counts output elements, so for packed output it is a number of words and not of
    // bits.
    if (variableSize) {
        append(locals.outLen = getOutputDimSizeIdxRef(0, 0), kPath, outLenLine);
    } else {
        append(locals.outLen = int32Const(samplesPerFrame), kPath, outLenLine + 2);
    }
    return locals;
}

void ORVCGPNSeq::emitBitFrame() {
    const IdxRef idx = localIdxVar(sint32T(), "idx");
    const IdxRef i = localIdxVar(sint32T(), "i");
    const FrameLocals f = emitFrameStart(i, 2659, 2672);
    const NumRef out = ref(getOutputNumRef(0));
    beginCFor(idx = 0, idx < f.outLen, ++idx, kPath, 2678);
    // The reload comes before the register step, so a reset at sample idx already shapes the
    // output of that same sample.
    if (f.resetPerSample) emitConditionalReload(idx, i, 2685, 2687);
    emitRegisterStep(out[idx], i, f.tmp, f.tmp2, 2692);
    endCFor(kPath, 2714);
}

// Each output word takes two passes: the register is stepped b times into the pnBits work vector,
// then the bits are assembled into dataWord. A per-element reset is tested once per word, before
// its first bit.
void ORVCGPNSeq::emitPackedFrame() {
    const IdxRef idx = localIdxVar(sint32T(), "idx");
    const IdxRef bitIdx = localIdxVar(sint32T(), "bitIdx");
    const IdxRef i = localIdxVar(sint32T(), "i");
    const FrameLocals f = emitFrameStart(i, 2738, 2751);
    const NumRef out = ref(getOutputNumRef(0));
    const NumRef pnBits = ref(getDWorkNumRef(kDWorkPnBits));
    const int b = bitsPerWord;
    beginCFor(idx = 0, idx < f.outLen, ++idx, kPath, 2757);
    if (f.resetPerSample) emitConditionalReload(idx, i, 2764, 2766);
    beginCFor(bitIdx = 0, bitIdx < int32Const(b), ++bitIdx, kPath, 2771);
    emitRegisterStep(pnBits[bitIdx], i, f.tmp, f.tmp2, 2774);
    endCFor(kPath, 2796);

    const CG::Type* wordType = CG::TypeTools::scalarBase(getOutputType(0));
    // Shifts and ors need an integer, so a floating-point output is assembled in a 32-bit integer
    // of the chosen signedness and converted by the final assignment.
    if (CG::TypeTools::scalarBase(wordType)->isFloat()) wordType = signedOutput ? sint32T() : uint32T();
    const NumRef dataWord = localNumVar(wordType, "dataWord");
    const IdxVal unsignedOne = idxConst(1, uint32T());
    append(dataWord = 0, kPath, 2807);
    beginCFor(bitIdx = 0, bitIdx < int32Const(b), ++bitIdx, kPath, 2808);
    // The shift precedes the or, so the first generated bit ends up most significant and the last
    // stays in place 0. For b = 4 and bits 1, 0, 1, 1 the word goes 1, 2, 5, 11.
    append(dataWord = shiftLeft(dataWord, unsignedOne, wordType), kPath, 2810);
    beginIf(pnBits[bitIdx] != constE(0.0), kPath, 2811);
    append(dataWord = dataWord | unsignedOne, kPath, 2812);
    endIf(kPath, 2813);
    endCFor(kPath, 2814);
    if (signedOutput) {
        // Every bit from b - 1 up: built on an unsigned 32-bit constant, so
        // 32-bit words need no shift beyond the word.
        const uint32_t signBits = 0xFFFFFFFFu << (b - 1);
        // pnBits[0] is the top bit of the word and so its sign. For b = 4 the mask is 0xFFFFFFF8,
        // and a word of 11 becomes 0xFFFFFFFB, which is -5 in 32 bits.
        beginIf(pnBits[0] != constE(0.0), kPath, 2817);
        append(dataWord = dataWord | cast(idxConst(signBits, uint32T()), wordType), kPath, 2823);
        endIf(kPath, 2824);
    }
    append(out[idx] = dataWord, kPath, 2829);
    endCFor(kPath, 2830);
}

// CGFreqOffset. Every statement, loop and comment carries the block's source
// tag and the line number given with it here.
#include "codegen/CGFreqOffset.h"

#include "cgctx/commCGCtx.h"
#include "params/offset_params.h"
#include "runtime/offset_classify.h"

namespace {

constexpr const char* kPath = "toolbox/comm/src/sfun/sblkcarriershift";
constexpr double kTwoPi = 6.283185307179586;
// Ids in the numbering of IntrinsicFcn::lookup, used by emitRotation.
constexpr int kSine = 7;
constexpr int kCosine = 6;
constexpr int kRemainder = 24;

}  // namespace

// The base context gets floor rounding and wrapping overflow. The block is kept as a plain pointer
// for the queries made during generation and is not owned.
CGFreqOffset::CGFreqOffset(SysObjAdaptorSFun* block, void* context, double sampleStep, std::int32_t numChannels,
                           std::int32_t numRows)
    : SIGEMIT::CoreCtx(context, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP, nullptr, nullptr),
      block(block),
      sampleStep(sampleStep),
      numChannels(numChannels),
      numRows(numRows) {}

// Each flag set here goes with a generate function of this class: initialize with
// generateInitializeFcn, output with generateOutputFcn.
void CGFreqOffset::setImplementedFcns() {
    implementsFcn[BNCG::SystemFcnInitialize] = true;
    implementsFcn[BNCG::SystemFcnOutput] = true;
}

void CGFreqOffset::generateInitializeFcn() { getOrvBlock().assignDWorkConst(0, createConstNode(this, 0)); }

// The layouts are settled while the code is generated. The branches on shape and layout that
// follow are therefore taken here, and the emitted code holds just the chosen path.
void CGFreqOffset::generateOutputFcn() {
    const OffsetLayout phase = layoutOf(classifyParamOffset(block, numRows, numChannels, kParamPhase));
    const OffsetLayout freq = layoutOf(classifyFreqOffset(block, numRows, numChannels));
    emitFreqOffsetOutput(numChannels == 1, numRows == 1, phase, freq, freqFromPort(block));
}

void CGFreqOffset::emitFreqOffsetOutput(bool oneColumn, bool oneRow, OffsetLayout phase, OffsetLayout freq,
                                        bool fromPort) {
    const NumRef Y = toStaticSingletonMatrix(getOutputNumRef(0), 1);
    const NumRef U = toStaticSingletonMatrix(getInputNumRef(0), 1);
    const NumRef P = toStaticSingletonMatrix(getParamNumRef(kRtpPhase), 1);
    // The frequency comes from the second input port or from the run-time parameter. Both end up
    // in L, so the code below does not need to know the source.
    const NumRef L = toStaticSingletonMatrix(fromPort ? getInputNumRef(1) : getParamNumRef(kRtpFreq), 1);
    const NumRef W = toStaticSingletonMatrix(getDWorkNumRef(0), 1);
    const IdxRef freqIdx = localIdxVar(sint32T(), "freqIdx", 0, kPath, 2637);
    const IdxRef phsIdx = localIdxVar(sint32T(), "phsIdx", 0, kPath, 2638);
    const IdxRef spfIdx = localIdxVar(sint32T(), "spfIdx", 0, kPath, 2639);
    const IdxVal R = idxConst(numRows, sint32T());

    // A single element needs no loop: spfIdx is never advanced, and one accumulator serves the
    // only channel.
    if (oneColumn && oneRow) {
        emitRotation(U[spfIdx], Y[spfIdx], L[spfIdx], P[spfIdx], W[0]);
        return;
    }
    if (oneColumn) {
        beginCFor(spfIdx = 0, spfIdx < R, ++spfIdx, kPath, 2649);
        // With one channel there are just two cases: a scalar stays at element 0, and every other
        // layout moves with the row.
        if (phase == OffsetLayout::scalar) {
            append(phsIdx = 0, kPath, 2651);
        } else {
            append(phsIdx = spfIdx, kPath, 2653);
        }
        if (freq == OffsetLayout::scalar) {
            append(freqIdx = 0, kPath, 2657);
        } else {
            append(freqIdx = spfIdx, kPath, 2659);
        }
        emitRotation(U[spfIdx], Y[spfIdx], L[freqIdx], P[phsIdx], W[0]);
        endCFor(kPath, 2665);
        return;
    }

    const IdxRef chIdx = localIdxVar(sint32T(), "chIdx");
    const IdxRef ioIdxOffset = localIdxVar(sint32T(), "ioIdxOffset");
    const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx");
    beginCFor(chIdx = 0, chIdx < idxConst(numChannels, sint32T()), ++chIdx, kPath, 2673);
    // A single row needs no row loop. The channel number is also the element index, and each
    // channel has its own accumulator.
    if (oneRow) {
        // A scalar value is element 0 for every channel, as in the kernels.
        const NumRef p = phase == OffsetLayout::scalar ? P[0] : P[chIdx];
        const NumRef f = freq == OffsetLayout::scalar ? L[0] : L[chIdx];
        emitRotation(U[chIdx], Y[chIdx], f, p, W[chIdx]);
    } else {
        // Channels lie one after another in memory. With 4 rows, channel 2 starts at 8 and its row
        // 1 is element 9.
        append(ioIdxOffset = R * chIdx, kPath, 2682);
        beginCFor(spfIdx = 0, spfIdx < R, ++spfIdx, kPath, 2683);
        append(ioIdx = ioIdxOffset + spfIdx, kPath, 2684);
        // Indexed by the numeric value of OffsetLayout: element 0, the channel, the row, or the
        // full element index. The order of this array and of the two line tables must match the
        // enumerators, so a change to that enum has to be made here too.
        const ExprH byLayout[] = {idxConst(0, sint32T()), chIdx, spfIdx, ioIdx};
        static constexpr int phaseLines[] = {2686, 2688, 2690, 2692};
        static constexpr int freqLines[] = {2696, 2698, 2700, 2702};
        const int pl = static_cast<int>(phase);
        const int fl = static_cast<int>(freq);
        append(phsIdx = byLayout[pl], kPath, phaseLines[pl]);
        append(freqIdx = byLayout[fl], kPath, freqLines[fl]);
        // The accumulator is chosen by channel and not by row, so the phase runs on from one row
        // to the next and into the next call.
        emitRotation(U[ioIdx], Y[ioIdx], L[freqIdx], P[phsIdx], W[chIdx]);
        endCFor(kPath, 2708);
    }
    endCFor(kPath, 2710);
}

void CGFreqOffset::emitRotation(const NumRef& u, const NumRef& y, const NumRef& f, const NumRef& p,
                                const NumRef& w) {
    // The real type beneath a possibly complex input; the angle, sine, cosine and accumulator are
    // all computed in it.
    const CG::Type* elementType = CG::TypeTools::scalarBase(getInputType(0));
    append("Compute (w*t + phi) argument for calls to cos and sin below", kPath, 2720);
    const NumRef arg = localNumVar(elementType, "omegaT_plus_phi");
    // The accumulator counts turns and is scaled to radians here, while the phase is added
    // unscaled and so has to be in radians already. With w = 0.25 and p = 0 the angle is pi/2, and
    // the input is multiplied by j.
    append(arg = multiply(constE(kTwoPi), w, elementType) + p, kPath, 2723);
    const NumVal s = callNumVal(CG::IntrinsicFcn::lookup(context(), kSine, elementType), arg);
    const NumVal c = callNumVal(CG::IntrinsicFcn::lookup(context(), kCosine, elementType), arg);
    // The output is formed before the accumulator advances, so the first element after
    // initialization is turned by the phase alone.
    append(y = multiply(u, complex(c, s), elementType), kPath, 2733);
    // The accumulator drops whole turns (fmod by 1, sign kept), as in the kernels.
    const NumVal advanced = add(w, multiply(f, constE(sampleStep), elementType), elementType);
    // Example: w = 0.9, f = 100 and a step of 0.002 give 0.9 + 0.2 = 1.1, stored as 0.1. Whole
    // turns do not change sine or cosine, and keeping the value below 1 in magnitude stops
    // precision from fading over a long run.
    append(w = callNumVal(CG::IntrinsicFcn::lookup(context(), kRemainder, elementType), advanced,
                          numConst(1.0, elementType)),
           kPath, 2734);
}

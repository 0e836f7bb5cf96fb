/*
 * Emits the code for a filter that has shrunk to one multiplication per sample, output = input x
 * b0/a0, with no states. The constructor records where the coefficients come from and whether they
 * hold for a frame, and generateOutputFcn turns that into either one flat loop or a channel and
 * sample nest. On the float path emitGain first puts the quotient into a local variable; on the
 * fixed-point path the numerator coefficient is the multiplier itself.
 */
#include "codegen/ORVCGIir_scalarGain.h"

#include <optional>

#include "callbackbridge/bs.h"
#include "diffeq/filter_params.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

namespace {

constexpr const char* kPath = "toolbox/dsp/include/diffeqcore_scalargain_cg";

}  // namespace

ORVCGIir_scalarGain::ORVCGIir_scalarGain(SysObjAdaptorSFun* block, void* context, bool dialogCoeffs, bool a0IsOne,
                                         int32_t accumTypeId, int32_t prodTypeId, int roundingMode,
                                         int overflowMode)
    : SIGEMIT::CoreCtx(context, static_cast<fxpModeRounding_tag>(roundingMode),
                       static_cast<fxpModeOverflow_tag>(overflowMode), nullptr, nullptr),
      block(block), dialogCoeffs(dialogCoeffs), a0IsOne(a0IsOne), accumTypeId(accumTypeId), prodTypeId(prodTypeId) {
    // Decides the loop shape in generateOutputFcn: a single coefficient for the whole output, or
    // one per sample of the frame.
    frameConstantCoeffs = coeffsFromDialog(block) || coeffsConstantPerFrame(block);
}

ORVCGIir_scalarGain::~ORVCGIir_scalarGain() = default;

// Only the output function is declared, as there is no state to initialize.
void ORVCGIir_scalarGain::setImplementedFcns() {
    implementsFcn[BNCG::SystemFcnOutput] = true;
}

// A null type is handed back as null and a real type unchanged; a complex one is reduced to its
// base.
const CG::Type* ORVCGIir_scalarGain::realBaseTypeOf(const NumRef& ref) const {
    const CG::Type* t = ref.getValType();
    if (t != nullptr && isComplex(t)) return baseT(t);
    return t;
}

// Assigns num[j]/den[j] to gain. The form depends on the type of gain, which the caller makes
// complex exactly when the coefficients are.
void ORVCGIir_scalarGain::emitGain(const NumRef& gain, const NumRef& num, const NumRef& den, const ExprH& j) {
    if (a0IsOne) {
        append(gain = num[j], kPath, __LINE__);
    } else if (isComplex(gain.getValType())) {
        // Dividing by the squared magnitude keeps the divisor real; multiplying by the conjugate
        // then completes the quotient. For 6/(1+i), the first statement gives 6/2 = 3 and the
        // second 3 x (1-i) = 3-3i.
        append(gain = division(num[j], normSq(den[j], nullptr, nullptr), realBaseTypeOf(den[j])), kPath, __LINE__);
        append(gain = gain * complexConjugate(den[j]), kPath, __LINE__);
    } else {
        append(gain = division(num[j], den[j], gain.getValType()), kPath, __LINE__);
    }
}

void ORVCGIir_scalarGain::generateOutputFcn() {
    const NumRef input = toStaticSingletonMatrix(getInputNumRef(0), 1);
    const NumRef output = toStaticSingletonMatrix(getOutputNumRef(0), 1);
    const NumRef num = toStaticSingletonMatrix(dialogCoeffs ? getParamNumRef(1) : getInputNumRef(1), 1);
    const NumRef den = toStaticSingletonMatrix(dialogCoeffs ? getParamNumRef(2) : getInputNumRef(2), 1);

    const bool coeffsComplex = coeffsFromDialog(block) ? VELSimCommon::GetRTPIsComplex(block, 1)
                                                       : VELSimCommon::isInputComplex(block, 1);
    const int width = sysobj::bsGetOutputPortWidth(block, 0);
    const int numChannels = getNumChannels(block);
    const int frameLength = getFrameLength(block);

    const IdxRef ioIdx = localIdxVar(sint32T(), "ioIdx", 0, kPath, __LINE__);
    ORVCG::CGIR_Block_IF& blockIf = getOrvBlock();
    const bool floatPath = canUseFloatFastPath(block, 0);

    // Holds a value on the float path only. Its presence is what later decides whether emitGain
    // runs and what multiplier returns.
    std::optional<NumRef> gain;
    if (floatPath) {
        gain.emplace(localNumVar(
            blockIf.getTypeForDataTypeId(sysobj::bsGetOutputPortDataType(block, 0), 1, coeffsComplex), "gain"));
    } else {
        setDefaultProdType(blockIf.getTypeForDataTypeId(prodTypeId, 1, false));
        // The default accumulator is complex if either factor is, since it has to take the product
        // of coefficient and input.
        setDefaultAccumType(
            blockIf.getTypeForDataTypeId(accumTypeId, 1, coeffsComplex || VELSimCommon::isInputComplex(block, 0)));
    }
    // The multiplier of sample j's input: the gain, or b0 itself.
    auto multiplier = [&](const ExprH& j) -> ExprH { return gain ? ExprH(*gain) : ExprH(num[j]); };

    if (frameConstantCoeffs) {
        // Emitted ahead of the loop, so the division runs once and not for every sample.
        if (gain) emitGain(*gain, num, den, 0);
        // One loop over the full port width covers all channels, because the multiplier does not
        // depend on the position.
        beginCFor(ioIdx = 0, ioIdx < width, ++ioIdx, kPath, __LINE__);
        append(output[ioIdx] = input[ioIdx] * multiplier(0), kPath, __LINE__);
        endCFor(kPath, __LINE__);
        return;
    }
    const IdxRef k = localIdxVar(sint32T(), "k");
    const IdxRef i = localIdxVar(sint32T(), "i");
    beginCFor(k = 0, k < numChannels, ++k, kPath, __LINE__);
    beginCFor(i = 0, i < frameLength, ++i, kPath, __LINE__);
    // Recomputed per sample, before the output statement that reads it. The index is i and not
    // ioIdx, so all channels share the frame's coefficients: with frame length 4, sample 2 of
    // channel 1 uses num[2] but input[6].
    if (gain) emitGain(*gain, num, den, i);
    append(output[ioIdx] = input[ioIdx] * multiplier(i), kPath, __LINE__);
    append(++ioIdx, kPath, __LINE__);
    endCFor(kPath, __LINE__);
    endCFor(kPath, __LINE__);
}

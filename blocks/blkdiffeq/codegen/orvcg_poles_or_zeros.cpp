// ORVCG_POLES_OR_ZEROS: settings, declared functions, the output dispatch by
// filter type and structure, the initialization and the a0 normalization.
#include "codegen/ORVCG_POLES_OR_ZEROS.h"

#include "callbackbridge/bs.h"
#include "codegen/generator_args.h"
#include "diffeq/filter_params.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

using namespace diffeq;

// Emits the code of filters that have a single coefficient set, either FIR or all-pole, in direct,
// lattice or symmetric structures. runPolesOrZerosGenerator checks the combination with
// hasOutputEmitter, builds the generator and starts it; the output and initialize methods then
// choose statements from the settings the constructor stored. The value statesPerChannel ties them
// together, serving as the stride of the state vector and also as the stride of per-sample
// coefficients in the a0 division.
ORVCG_POLES_OR_ZEROS::ORVCG_POLES_OR_ZEROS(SysObjAdaptorSFun* block, void* context, bool dialogCoeffs,
                                           bool normalizeByA0, int32_t accId, int32_t prodId, int32_t tapSumId,
                                           int32_t numChannels, int32_t frameLength, int roundingMode,
                                           int overflowMode, int32_t filterType, int32_t structure)
    : SIGEMIT::CoreCtx(context, static_cast<fxpModeRounding_tag>(roundingMode),
                       static_cast<fxpModeOverflow_tag>(overflowMode), nullptr, nullptr),
      block(block), dialogCoeffs(dialogCoeffs), normalizeByA0(normalizeByA0), frameLength(frameLength),
      numChannels(numChannels), filterType(filterType), structure(structure), tapSumTypeId(tapSumId) {
    // No channels: no division, and every loop has the bound 0.
    const int width = sysobj::bsGetDWorkWidth(block, 0);
    // The state vector holds the channels one after another in equal parts: a width of 12 with 3
    // channels gives 4 states each.
    statesPerChannel = numChannels > 0 && width > 0 ? width / numChannels : 0;
    // Read from the same parameter or port 1 that supplies the coefficients in generateOutputFcn;
    // it selects the real or complex form of the a0 division.
    coeffsComplex = coeffsFromDialog(block) ? VELSimCommon::GetRTPIsComplex(block, 1)
                                            : VELSimCommon::isInputComplex(block, 1);
    frameConstantCoeffs = coeffsFromDialog(block) || coeffsConstantPerFrame(block);
    ORVCG::CGIR_Block_IF& blockIf = getOrvBlock();
    // The accumulator follows the complexity of the output, products are requested as real, and
    // accumRealType is the real twin of the accumulator.
    accumType = blockIf.getTypeForDataTypeId(accId, 1, VELSimCommon::isOutputComplex(block, 0));
    prodType = blockIf.getTypeForDataTypeId(prodId, 1, false);
    accumRealType = blockIf.getTypeForDataTypeId(accId, 1, false);
}

ORVCG_POLES_OR_ZEROS::~ORVCG_POLES_OR_ZEROS() = default;

// Lists the combinations that generateOutputFcn can serve: the symmetric structures for FIR alone,
// the direct, transposed and lattice ones for both filter types. A new emitter has to be added in
// both places, or the generator is never started for it.
bool ORVCG_POLES_OR_ZEROS::hasOutputEmitter(int32_t filterType, int32_t structure) {
    if (filterType == kFir && (structure == kSymmetric || structure == kAntisymmetric)) return true;
    return (filterType == kFir || filterType == kAllPole) &&
           (structure == kDirectForm || structure == kDirectFormTransposed || structure == kLattice);
}

void ORVCG_POLES_OR_ZEROS::setImplementedFcns() {
    implementsFcn[BNCG::SystemFcnOutput] = true;
    // The initialize function is declared only when the block asks for its state to be set, so
    // generateInitializeFcn must not be relied on for anything else.
    if (getOrvBlock().isStateInitRequired(0)) implementsFcn[BNCG::SystemFcnInitialize] = true;
}

// Coefficients come from parameter 1 or input port 1, and work vector 0 holds the states for all
// structures.
void ORVCG_POLES_OR_ZEROS::generateOutputFcn() {
    const NumRef input = toStaticSingletonMatrix(getInputNumRef(0), 1);
    const NumRef output = toStaticSingletonMatrix(getOutputNumRef(0), 1);
    const NumRef states = toStaticSingletonMatrix(getDWorkNumRef(0), 1);
    const NumRef coeffs = toStaticSingletonMatrix(dialogCoeffs ? getParamNumRef(1) : getInputNumRef(1), 1);
    if (filterType == kFir) {
        if (structure == kDirectForm) {
            emitFirDFOutput(input, output, states, coeffs);
        } else if (structure == kDirectFormTransposed) {
            emitFirDFTOutput(input, output, states, coeffs);
        } else if (structure == kLattice) {
            emitFirLatticeOutput(input, output, states, coeffs);
        } else if (structure == kSymmetric || structure == kAntisymmetric) {
            emitFirSymmetricOutput(input, output, states, coeffs);
        }
        return;
    }
    // Whatever is not FIR is treated as all-pole from here on; the check in hasOutputEmitter keeps
    // other filter types from getting this far.
    if (structure == kDirectForm) {
        // Direct form is the one structure whose float and fixed-point code is split at this
        // level.
        if (canUseFloatFastPath(block, 0)) {
            emitAllPoleDFOutputFloat(input, output, states, coeffs);
        } else {
            emitAllPoleDFOutput(input, output, states, coeffs);
        }
    } else if (structure == kDirectFormTransposed) {
        emitAllPoleDFTOutput(input, output, states, coeffs);
    } else if (structure == kLattice) {
        emitAllPoleLatticeOutput(input, output, states, coeffs);
    }
}

void ORVCG_POLES_OR_ZEROS::generateInitializeFcn() {
    // These three structures keep an index in work vector 1, which starts at 0. The transposed and
    // lattice forms have none to reset.
    if (structure == kDirectForm || structure == kSymmetric || structure == kAntisymmetric) {
        append(getDWorkIdxRef(1) = 0, kPath, __LINE__);
    }
    const bool direct = structure == kDirectForm || structure == kDirectFormTransposed;
    // The two direct forms have one state per channel more than there are initial conditions. With
    // statesPerChannel 4, n is 3 and the fourth state is zeroed; the other structures fill all 4.
    emitInitialConditions(direct ? statesPerChannel - 1 : statesPerChannel, direct);
}

// Fills n states in each channel and, if asked, clears the one after them. The number of initial
// conditions is known during generation, so the loop body receives just one of the three
// assignments.
void ORVCG_POLES_OR_ZEROS::emitInitialConditions(int32_t n, bool zeroLast) {
    const NumRef states = toStaticSingletonMatrix(getDWorkNumRef(0), 1);
    const NumRef ic = toStaticSingletonMatrix(getParamNumRef(0), 1);
    const IdxRef i = localIdxVar(sint32T(), "i");
    const IdxRef j = localIdxVar(sint32T(), "j", 0, kPath, __LINE__);
    const int32_t icCount = VELSimCommon::GetRTPNumElements(block, 0);
    beginCFor(i = 0, i < numChannels, ++i, kPath, __LINE__);
    beginCFor(j = 0, j < n, ++j, kPath, __LINE__);
    // A single value goes to all n states of all channels. This test comes first, so a count of 1
    // is a scalar even when n is 1 too.
    if (icCount == 1) {
        append(states[j + statesPerChannel * i] = ic[0], kPath, __LINE__);
    } else if (icCount == n) {
        // One channel's worth of values, reused for each channel because the source index leaves
        // out i.
        append(states[j + statesPerChannel * i] = ic[j], kPath, __LINE__);
    } else {
        // Separate values per channel. The source is packed with stride n while the states have
        // stride statesPerChannel: for n = 3 and 4 states, channel 1 with j = 2 copies ic[5] to
        // states[6].
        append(states[j + statesPerChannel * i] = ic[j + n * i], kPath, __LINE__);
    }
    endCFor(kPath, __LINE__);
    // Stands after the inner loop but inside the channel loop, because it needs i to reach the
    // last state of the current channel.
    if (zeroLast) append(states[n + statesPerChannel * i] = 0, kPath, __LINE__);
    endCFor(kPath, __LINE__);
}

// Divides value by a0 in place; whether to normalize at all is for the caller to decide.
void ORVCG_POLES_OR_ZEROS::emitA0Normalization(const NumRef& value, const IdxRef& sampleIdx,
                                               const NumRef& coefficients) {
    // Per-sample coefficient sets are taken to be as long as a channel's states, so with 4 states
    // sample 2 finds its a0 at index 8. Changing the state count without the coefficient count
    // would break this.
    const NumRef a0 = frameConstantCoeffs ? coefficients[0] : coefficients[sampleIdx * statesPerChannel];
    const CG::Type* t = value.getValType();
    if (isComplex(t)) t = baseT(t);
    if (!coeffsComplex) {
        append(value = division(value, a0, t), kPath, __LINE__);
        return;
    }
    // Divides by the real |a0|^2 and then multiplies by the conjugate. For value 50 and a0 = 3+4i
    // this gives 50/25 = 2, then 2 x (3-4i) = 6-8i.
    append(value = division(value, normSq(a0, nullptr, nullptr), t), kPath, __LINE__);
    append(value = value * complexConjugate(a0), kPath, __LINE__);
}

namespace diffeq {

// A combination without an emitter returns before a generator exists and produces no code, with no
// error raised here. Otherwise the generator is a local object that lives just for the
// constructCode call.
void runPolesOrZerosGenerator(SysObjAdaptorSFun* block, void* context, const PolesOrZerosArgs& args) {
    if (!ORVCG_POLES_OR_ZEROS::hasOutputEmitter(args.filterType, args.structure)) return;
    ORVCG_POLES_OR_ZEROS generator(block, context, args.dialogCoeffs, args.normalizeByA0, args.accId, args.prodId,
                                   args.tapSumId, args.numChannels, args.frameLength, args.roundingMode,
                                   args.overflowMode, args.filterType, args.structure);
    generator.constructCode();
}

}  // namespace diffeq

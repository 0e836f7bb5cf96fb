// ORVCGIIR: settings, declared functions, the output dispatch by structure,
// the initialization and the a0 normalization.
#include "codegen/ORVCGIIR.h"

#include <algorithm>

#include "callbackbridge/bs.h"
#include "codegen/denominator_width_error.h"
#include "diffeq/filter_params.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

using namespace diffeq;

// Emits the code of a filter with numerator and denominator coefficients, which come either from
// dialog parameters or from input ports. The constructor settles types, orders and whether the
// coefficients hold for a whole frame; generateOutputFcn and generateInitializeFcn then choose
// emitters by structure and by float or fixed-point arithmetic. Both must agree on which work
// vector holds what, since one writes the states that the other reads. The remaining methods are
// small building blocks that emit coefficient indexing, index wrapping and division by a0.
ORVCGIIR::ORVCGIIR(SysObjAdaptorSFun* block, void* context, bool dialogCoeffs, bool normalizeByA0, int32_t accNumId,
                   int32_t prodNumId, int32_t accDenId, int32_t prodDenId, int32_t multiplicandTypeId,
                   int32_t numOrder, int32_t denOrder, int32_t numChannels, int32_t frameLength, int roundingMode,
                   int overflowMode, int32_t structure)
    : SIGEMIT::CoreCtx(context, static_cast<fxpModeRounding_tag>(roundingMode),
                       static_cast<fxpModeOverflow_tag>(overflowMode), nullptr, nullptr),
      block(block), multiplicandTypeId(multiplicandTypeId), dialogCoeffs(dialogCoeffs), normalizeByA0(normalizeByA0),
      frameLength(frameLength), numChannels(numChannels), numOrder(numOrder), denOrder(denOrder),
      delayLineLength(std::max(numOrder, denOrder) + 1), minOrder(std::min(numOrder, denOrder)),
      structure(structure) {
    // The flag is read from parameter 2 or input port 2, the same places generateOutputFcn takes
    // the denominator from. It selects the form of division in emitA0Normalization.
    denCoeffsComplex = coeffsFromDialog(block) ? VELSimCommon::GetRTPIsComplex(block, 2)
                                               : VELSimCommon::isInputComplex(block, 2);
    // Dialog coefficients count as constant over a frame; port coefficients do so only if the
    // block says so. When false, the index helpers step through one coefficient set per sample.
    frameConstantCoeffs = coeffsFromDialog(block) || coeffsConstantPerFrame(block);
    const bool outputComplex = VELSimCommon::isOutputComplex(block, 0);
    ORVCG::CGIR_Block_IF& blockIf = getOrvBlock();
    numAccumType = blockIf.getTypeForDataTypeId(accNumId, 1, outputComplex);
    numProdType = blockIf.getTypeForDataTypeId(prodNumId, 1, false);
    denAccumType = blockIf.getTypeForDataTypeId(accDenId, 1, outputComplex);
    denProdType = blockIf.getTypeForDataTypeId(prodDenId, 1, false);
    // The real variants serve as default accumulator types in the two switches below; numAccumType
    // and denAccumType may be complex.
    numAccumRealType = blockIf.getTypeForDataTypeId(accNumId, 1, false);
    denAccumRealType = blockIf.getTypeForDataTypeId(accDenId, 1, false);
}

ORVCGIIR::~ORVCGIIR() = default;

// Changes the defaults for the statements built after it, so it has to be called before the
// numerator expressions are formed. The flag records which setting is in force, and
// useDenominatorTypes is its mirror image.
void ORVCGIIR::useNumeratorTypes() {
    setDefaultProdType(numProdType);
    setDefaultAccumType(numAccumRealType);
    denominatorStatements = false;
}

void ORVCGIIR::useDenominatorTypes() {
    setDefaultProdType(denProdType);
    setDefaultAccumType(denAccumRealType);
    denominatorStatements = true;
}

void ORVCGIIR::setImplementedFcns() {
    implementsFcn[BNCG::SystemFcnInitialize] = true;
    implementsFcn[BNCG::SystemFcnOutput] = true;
}

// DF1 and DF1T return early because their emitters are not handed any states. The DF2 forms share
// work vector 0, fetched once below, and a structure outside the four emits nothing.
void ORVCGIIR::generateOutputFcn() {
    const NumRef input = toStaticSingletonMatrix(getInputNumRef(0), 1);
    const NumRef output = toStaticSingletonMatrix(getOutputNumRef(0), 1);
    const NumRef num = toStaticSingletonMatrix(dialogCoeffs ? getParamNumRef(1) : getInputNumRef(1), 1);
    const NumRef den = toStaticSingletonMatrix(dialogCoeffs ? getParamNumRef(2) : getInputNumRef(2), 1);
    const bool floatPath = canUseFloatFastPath(block, 0);
    if (structure == kDF1) {
        if (floatPath) {
            emitDF1OutputFloat(input, output, num, den);
        } else {
            emitDF1Output(input, output, num, den);
        }
        return;
    }
    if (structure == kDF1T) {
        if (floatPath) {
            emitDF1TOutputFloat(input, output, num, den);
        } else {
            emitDF1TOutput(input, output, num, den);
        }
        return;
    }
    if (structure != kDF2 && structure != kDF2T) return;
    // (The facade's CG::Type::cast gives scalar types only; a complex state
    // type is used as the block interface gives it.)
    const CG::Type* stateType = getOrvBlock().getTypeForDataTypeId(
        sysobj::bsGetDWorkDataType(block, 0), 1, sysobj::bsGetDWorkComplexSignal(block, 0) != 0);
    const NumRef states = toStaticSingletonMatrix(getDWorkNumRef(0), 1);
    // DF2T has one emitter for both kinds of arithmetic, so it is tested before floatPath.
    if (structure == kDF2T) {
        emitDF2TOutput(input, output, states, num, den);
    } else if (floatPath) {
        emitDF2OutputFloat(input, output, states, stateType, num, den);
    } else {
        emitDF2Output(input, output, states, stateType, num, den);
    }
}

// Resets the position entries first and then fills the delay lines. The work vector and parameter
// numbers depend on the structure, the arithmetic and the coefficient source.
void ORVCGIIR::generateInitializeFcn() {
    const bool floatPath = canUseFloatFastPath(block, 0);
    if (structure == kDF1) {
        // The two circ entries live in work vector 1 on the float path and in vector 2 on the
        // fixed-point path, where vector 1 is taken by a second set of states.
        const IdxRef circ = getDWorkIdxRef(floatPath ? 1 : 2);
        append(circ[0] = 0, kPath, __LINE__);
        append(circ[1] = 0, kPath, __LINE__);
    }
    if (structure == kDF2) {
        append(getDWorkIdxRef(1) = 0, kPath, __LINE__);
    }
    switch (structure) {
        case kDF2T:
            emitDelayLineInitialConditions(0, 0, delayLineLength, VELSimCommon::GetRTPNumElements(block, 0), true);
            return;
        case kDF2:
            emitDelayLineInitialConditions(0, 0, delayLineLength, VELSimCommon::GetRTPNumElements(block, 0),
                                           floatPath);
            return;
        case kDF1:
        case kDF1T: {
            // With dialog coefficients, parameters 1 and 2 hold numerator and denominator, which
            // pushes the second set of initial conditions to 3. With port coefficients it follows
            // parameter 0 directly.
            const int denIcParam = coeffsFromDialog(block) ? 3 : 1;
            if (floatPath) {
                emitNumDenInitialConditions(0, 0, denIcParam);
            } else {
                emitZeroPoleInitialConditions(0, 1, 0, denIcParam, structure == kDF1T);
            }
            return;
        }
        default:
            return;
    }
}

// Per-sample coefficients lie one set after another, order + 1 values each. Sample 3 of an order 2
// polynomial starts at index 9.
ORVCGIIR::NumRef ORVCGIIR::firstCoefficient(const NumRef& coeffs, const IdxRef& i, int32_t order) const {
    if (frameConstantCoeffs) return coeffs[0];
    return coeffs[i * (order + 1)];
}

// Coefficients that hold for the frame are reused, so the indices go back to 1, just past the
// leading coefficient. Otherwise they move one step from where the sample's code left them, so
// that code must stop directly before the wanted element.
void ORVCGIIR::emitNextSampleCoefficientIndices(const IdxRef& numIdx, const IdxRef& denIdx, int line) {
    if (frameConstantCoeffs) {
        append(numIdx = 1, kPath, line);
        append(denIdx = 1, kPath, line);
    } else {
        append(++numIdx, kPath, line);
        append(++denIdx, kPath, line);
    }
}

// The bound itself is a legal index: with bound 4 and reset 0, 4 stays and 5 becomes 0. The index
// is set to a fixed value and not reduced by a modulus, so this suits steps of one.
void ORVCGIIR::emitWrapAbove(const IdxRef& idx, int32_t bound, int32_t reset, int line) {
    beginIf(idx > bound, kPath, line);
    append(idx = reset, kPath, line);
    endIf(kPath, line);
}

// The same for an index that counts down: with reset 4, 0 stays and -1 becomes 4. The index needs
// a signed type for the test to work.
void ORVCGIIR::emitWrapBelowZero(const IdxRef& idx, int32_t reset, int line) {
    beginIf(idx < 0, kPath, line);
    append(idx = reset, kPath, line);
    endIf(kPath, line);
}

// Uses the same layout as firstCoefficient with the denominator's order: at denOrder 3, sample 2
// finds its a0 at index 8.
ORVCGIIR::NumRef ORVCGIIR::a0Of(const NumRef& den, const IdxRef& sampleIdx) const {
    if (frameConstantCoeffs) return den[0];
    return den[sampleIdx * (denOrder + 1)];
}

// Divides value by a0 in place. The normalizeByA0 setting is not consulted here, so the decision
// rests with the caller.
void ORVCGIIR::emitA0Normalization(const NumRef& value, const IdxRef& sampleIdx, const NumRef& den) {
    const NumRef a0 = a0Of(den, sampleIdx);
    const CG::Type* t = value.getValType();
    // The quotient type is the real base type, because the divisor in both forms below is real.
    if (isComplex(t)) t = baseT(t);
    if (!denCoeffsComplex) {
        append(value = division(value, a0, t), kPath, __LINE__);
        return;
    }
    // Uses 1/a0 = conj(a0)/|a0|^2, which needs only a real divisor. For value 10 and a0 = 1+2i,
    // the first statement gives 10/5 = 2 and the second 2 x (1-2i) = 2-4i. The second reads the
    // result of the first, so their order matters.
    append(value = division(value, normSq(a0, nullptr, nullptr), t), kPath, __LINE__);
    append(value = value * complexConjugate(a0), kPath, __LINE__);
}

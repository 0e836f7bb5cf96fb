// mdlORVCG of the filter block: reads the settings, decides the path and
// the data types of the generated code, and builds and runs the one
// generator of the filter type and structure. A structure the filter
// objects refuse is refused here with the same message, so that a run that
// only generates code fails as a simulation would; a setting that leaves
// no usable coefficients or formats builds no generator.
#include <climits>
#include <new>
#include <string>

#include "callbackbridge/bs.h"
#include "codegen/fixpt_width_error.h"
#include "codegen/ORVCGIIR.h"
#include "codegen/ORVCGIir_scalarGain.h"
#include "codegen/codegen_type_ids.h"
#include "codegen/denominator_width_error.h"
#include "codegen/generator_args.h"
#include "codegen/tap_sum_width_error.h"
#include "diffeq/filter_params.h"
#include "diffeq/fltpt_a0.h"
#include "foundation/callback_export.h"
#include "foundation/message_values.h"
#include "messages/messages.h"
#include "velshared/errors.h"
#include "velshared/params.h"

using namespace diffeq;

namespace {

bool errorPending(SysObjAdaptorSFun* block) {
    return sysobj::bsGetErrorStatus(block) != nullptr;
}

// The structures the filter objects of the type accept; the message their
// factories raise for the others.
bool structureAccepted(SysObjAdaptorSFun* block, int type, int structure) {
    switch (type) {
        case kIir:
            if (structure >= kDF1 && structure <= kDF2T) return true;
            refuseStructureForType(block);
            return false;
        case kSos:
            if (structure >= kDF1 && structure <= kDF2T) return true;
            refuseStructureForType(block);
            return false;
        case kAllPole:
            if (structure == kDirectForm || structure == kDirectFormTransposed || structure == kLattice) return true;
            refuseStructureForType(block);
            return false;
        case kFir:
            if (structure == kDirectForm || structure == kDirectFormTransposed || structure == kLattice ||
                structure == kSymmetric || structure == kAntisymmetric) {
                return true;
            }
            refuseStructureForType(block);
            return false;
        default:
            VELSimCommon::dspError(block, dsp::system::invalidFilterType());
            return false;
    }
}

struct Common {
    int structure;
    int rounding;
    int overflow;
    int numChannels;
    int frameLength;
};

void generateIir(SysObjAdaptorSFun* block, void* context, const Common& c) {
    const bool dialogCoeffs = coeffsFromDialog(block);
    bool a0IsOne = true;
    if (!readA0IsOne(block, readFltptSetup(block), &a0IsOne)) return;
    if (!canUseFloatFastPath(block, 0)) a0IsOne = true;  // the block accepts only a0 = 1 there
    const FilterCoefficientLengths lengths = getFilterCoefficientLengths(block);
    if (lengths.numerator < 1 || lengths.denominator < 1 || lengths.numerator > INT_MAX ||
        lengths.denominator > INT_MAX) {
        VELSimCommon::dspError(block, dsp::system::emptyFilterCoeffs());
        return;
    }
    CodegenTypeIds ids;
    if (!codegenTypeIds(block, kIir, c.structure, &ids)) return;
    // One coefficient each: a gain on the floating-point path. The
    // fixed-point objects run the structure's kernel even then (its
    // accumulators, multiplicand and states quantize the gain's product),
    // and so does the structure's code.
    if (lengths.numerator == 1 && lengths.denominator == 1 && canUseFloatFastPath(block, 0)) {
        ORVCGIir_scalarGain generator(block, context, dialogCoeffs, a0IsOne, ids.accNum, ids.prodNum, c.rounding,
                                      c.overflow);
        generator.constructCode();
        return;
    }
    ORVCGIIR generator(block, context, dialogCoeffs, !a0IsOne, ids.accNum, ids.prodNum, ids.accDen, ids.prodDen,
                       ids.multiplicand, static_cast<int32_t>(lengths.numerator - 1),
                       static_cast<int32_t>(lengths.denominator - 1), c.numChannels, c.frameLength, c.rounding,
                       c.overflow, c.structure);
    constructCodeNamingDenominator(block, generator, {ids.prodNum, ids.accNum, ids.prodDen, ids.accDen},
                                   c.structure == kDF1T);
}

void generatePolesOrZeros(SysObjAdaptorSFun* block, void* context, int type, const Common& c) {
    CodegenTypeIds ids;
    if (!codegenTypeIds(block, type, c.structure, &ids)) return;
    bool a0IsOne = true;
    if (type == kAllPole && c.structure != kLattice && canUseFloatFastPath(block, 0)) {
        if (!readA0IsOne(block, readFltptSetup(block), &a0IsOne)) return;
    }
    const PolesOrZerosArgs args{coeffsFromDialog(block), !a0IsOne, ids.acc, ids.prod, ids.tapSum,
                                c.numChannels, c.frameLength, c.rounding, c.overflow, type, c.structure};
    runPolesOrZerosGenerator(block, context, args);
}

void generateBiquad(SysObjAdaptorSFun* block, void* context, const Common& c) {
    const VELSimCommon::dspParam sos(block, VELSimCommon::ProductPrefix::dsp, kParamSosMatrix,
                                     dspshared::systemmessagefragment::mapBlkSosMatrix());
    if (errorPending(block)) return;
    CodegenTypeIds ids;
    if (!codegenTypeIds(block, kSos, c.structure, &ids)) return;
    const BiquadArgs args{ids.accNum, ids.prodNum, ids.accDen, ids.prodDen, ids.sectionIn, ids.sectionOut,
                          ids.multiplicand, sos.getNumberOfColumns(), c.numChannels, c.frameLength, c.rounding,
                          c.overflow, c.structure};
    runBiquadGenerator(block, context, args);
}

void generateFilterCode(SysObjAdaptorSFun* block, void* context) {
    const int type = readFilterMode(block, kParamFilterType);
    const int structure = readFilterMode(block, kParamStructure);
    if (!structureAccepted(block, type, structure)) return;
    const Common c{structure, getRoundingMode(block), getOverflowMode(block), getNumChannels(block),
                   getFrameLength(block)};
    switch (type) {
        case kIir:
            generateIir(block, context, c);
            return;
        case kFir:
        case kAllPole:
            generatePolesOrZeros(block, context, type, c);
            return;
        default:
            generateBiquad(block, context, c);
            return;
    }
}

// A sum of the input's values with the formats named, whose exact value
// needs `bits` bits: the simulation computes it exactly in its fixed-point
// library, generated code holds exact intermediates of 256 bits.
void raiseTooWide(SysObjAdaptorSFun* block, const std::string& formats, int bits) {
    VELSimCommon::dspError(block, dsp::system::fixptCodeTooWide(portTypeText(block, PortSide::input, 0) +
                                                                     ", and its values meet " + formats,
                                                                 std::to_string(bits)));
}

// "the denominator's product output T and accumulator U (parameters 31
// and 32)", with its state V and parameter 33 where the states take it.
std::string denominatorFormatsText(SysObjAdaptorSFun* block, const DenominatorWidthError& e) {
    const std::string prod = dataTypeText(block, e.prodTypeId());
    const std::string accum = dataTypeText(block, e.accumTypeId());
    if (e.stateTypeId() == kNoTypeId) {
        return "the denominator's product output " + prod + " and accumulator " + accum + " (parameters 31 and 32)";
    }
    return "the denominator's product output " + prod + ", accumulator " + accum + " and state " +
           dataTypeText(block, e.stateTypeId()) + " (parameters 31 to 33)";
}

}  // namespace

FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context) {
    // The refusal texts allocate too: the outer handler covers them.
    try {
        try {
            generateFilterCode(block, context);
        } catch (const TapSumWidthError& e) {
            const std::string format = "the tap-sum format " + dataTypeText(block, e.tapSumTypeId());
            raiseTooWide(block, format + " (parameters 19 to 21)", e.bits());
        } catch (const DenominatorWidthError& e) {
            raiseTooWide(block, denominatorFormatsText(block, e), e.bits());
        } catch (const CG::FixptWidthError& e) {
            raiseTooWide(block, "the product output, accumulator and state formats (parameters 37 to 45)", e.bits());
        }
    } catch (const std::bad_alloc&) {
        VELSimCommon::dspError(block, dspshared::system::memoryAllocationFailed());
    }
}

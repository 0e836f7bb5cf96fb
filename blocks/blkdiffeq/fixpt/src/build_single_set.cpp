// The builders of the filters with one coefficient set: FIR direct,
// transposed, symmetric and antisymmetric forms, the all-pole direct and
// transposed forms, and both lattices.
#include <optional>

#include "builder_steps.h"
#include "callbackbridge/bs.h"
#include "diffeq/allpole_fixpt_caches.h"
#include "diffeq/filter_attributes.h"
#include "diffeq/filter_params.h"
#include "diffeq/fir_fixpt_caches.h"
#include "diffeq/fixpt_construction.h"
#include "diffeq/lattice_fixpt_cache.h"
#include "messages/messages.h"
#include "value_set.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"

using namespace diffeq;
using VELDSPFixpt::DSPDataAttributesHandle;
using VELDSPFixpt::Fixpt;

namespace {

// The values every single-set object holds, made after the last handle.
struct SingleSetValues {
    Fixpt* input = nullptr;
    Fixpt* coeffs = nullptr;
    Fixpt* states = nullptr;
    Fixpt* output = nullptr;
    Fixpt* accum = nullptr;
    Fixpt* tapSum = nullptr;
};

// Sizes, coefficient source and handles (each tested), then the values.
// False, with an error pending, when any step fails; the values made so far
// are then freed with `made`.
bool buildSingleSet(SysObjAdaptorSFun* block, const char* coeffLabel, int accumCount, bool withTapSum,
                    FilterSizes* sizes, CoefficientSource* source, ValueSet* made, SingleSetValues* v) {
    *sizes = readFilterSizes(block);
    if (!readCoefficientSource(block, 1, 1, source)) return false;
    const DSPDataAttributesHandle coeffs = coefficientAttributes(block, *source, coeffLabel);
    if (errorPending(block)) return false;
    const DSPDataAttributesHandle input = inputAttributes(block);
    if (errorPending(block)) return false;
    const DSPDataAttributesHandle output = outputAttributes(block);
    if (errorPending(block)) return false;
    const DSPDataAttributesHandle states = dworkAttributes(block, 0, "State");
    if (errorPending(block)) return false;
    const DSPDataAttributesHandle accum =
        makeAccumulatorAttributes(block, VELSimCommon::isOutputComplex(block, 0) ? 1 : 0);
    if (errorPending(block)) return false;
    std::optional<DSPDataAttributesHandle> tapSum;
    if (withTapSum) {
        tapSum.emplace(makeTapSumAttributes(block));
        if (errorPending(block)) return false;
    }
    v->input = made->view(input, inputData(block), inputWidth(block));
    v->output = made->view(output, outputData(block), outputWidth(block));
    v->states = made->view(states, dworkData(block, 0), dworkWidth(block, 0));
    v->coeffs = made->view(coeffs, source->data, source->count);
    v->accum = made->own(accum, accumCount);
    if (withTapSum) v->tapSum = made->own(*tapSum, 1);
    if (!made->complete()) {
        reportNoMemory(block);
        return false;
    }
    return true;
}

// Stores the object as the user data; the values now belong to it.
void keep(SysObjAdaptorSFun* block, TunableDSPSFcnCache* object, ValueSet* made) {
    made->release();
    sysobj::bsSetUserData(block, object);
}

}  // namespace

void createFirFixptCache(SysObjAdaptorSFun* block) {
    const int structure = readFilterMode(block, kParamStructure);
    if (structure == kLattice) {
        createLatticeFixptCache(block);
        return;
    }
    const bool symmetric = structure != kDirectForm && structure != kDirectFormTransposed;
    FilterSizes n;
    CoefficientSource source;
    ValueSet made;
    SingleSetValues v;
    if (!buildSingleSet(block, "Numerator coefficients", 1, symmetric, &n, &source, &made, &v)) return;
    if (structure == kDirectForm) {
        keep(block,
             new FilterFixptFIRDFSFcnCache<Fixpt>(v.input, v.coeffs, v.states, v.output, v.accum, n.statesPerChannel,
                                                  n.frameLength, n.numChannels, n.coeffsConstant,
                                                  circularIndex(block, 1)),
             &made);
    } else if (structure == kDirectFormTransposed) {
        keep(block,
             new FilterFixptFIRTDFSFcnCache<Fixpt>(v.input, v.coeffs, v.states, v.output, v.accum, n.statesPerChannel,
                                                   n.frameLength, n.numChannels, n.coeffsConstant),
             &made);
    } else {
        // The dialog checks refuse every FIR structure but 0, 1, 6, 7 and 8,
        // so the symmetric object always finds a kernel; one without would
        // never be kept.
        if (FilterFixptFIRDFSymSFcnCache<Fixpt>::chooseKernel(source.count, structure) == nullptr) {
            refuseStructureForType(block);
            return;
        }
        keep(block,
             new FilterFixptFIRDFSymSFcnCache<Fixpt>(v.input, v.coeffs, v.states, v.output, v.tapSum, v.accum,
                                                     n.frameLength, n.numChannels, source.count,
                                                     circularIndex(block, 1), structure),
             &made);
    }
}

void createAllPoleFixptCache(SysObjAdaptorSFun* block) {
    const int structure = readFilterMode(block, kParamStructure);
    if ((structure < 0 || structure > 1) && structure != kLattice) {
        refuseStructureForType(block);
        return;
    }
    if (structure == kLattice) {
        createLatticeFixptCache(block);
        return;
    }
    FilterSizes n;
    CoefficientSource source;
    ValueSet made;
    SingleSetValues v;
    if (!buildSingleSet(block, "Denominator coefficients", 1, false, &n, &source, &made, &v)) return;
    if (structure == kDirectForm) {
        keep(block,
             new FilterFixptAllPoleDFSFcnCache<Fixpt>(v.input, v.coeffs, v.states, v.output, v.accum,
                                                      n.statesPerChannel, n.frameLength, n.numChannels, source.count,
                                                      n.coeffsConstant, circularIndex(block, 1)),
             &made);
    } else {
        keep(block,
             new FilterFixptAllPoleTDFSFcnCache<Fixpt>(v.input, v.coeffs, v.states, v.output, v.accum,
                                                       n.statesPerChannel, n.frameLength, n.numChannels,
                                                       source.count, n.coeffsConstant),
             &made);
    }
}

void createLatticeFixptCache(SysObjAdaptorSFun* block) {
    // Both lattices label their reflection coefficients as a numerator.
    FilterSizes n;
    CoefficientSource source;
    ValueSet made;
    SingleSetValues v;
    if (!buildSingleSet(block, "Numerator coefficients", 2, false, &n, &source, &made, &v)) return;
    const std::int32_t latticeMode = readFilterMode(block, kParamFilterType) == kFir ? 0 : 1;
    // One set: every coefficient, or one sample's share of a port that
    // brings a set for every sample of the frame.
    const std::int32_t setLength =
        n.coeffsConstant || n.frameLength <= 0 ? source.count : source.count / n.frameLength;
    auto* object = new FilterFixptLatticeSFcnCache<Fixpt>(v.input, v.coeffs, v.states, v.output, v.accum,
                                                          n.frameLength, n.numChannels, source.count, latticeMode,
                                                          n.coeffsConstant, setLength);
    made.release();
    if (!object->complete()) {
        delete object;
        reportNoMemory(block);
        return;
    }
    sysobj::bsSetUserData(block, object);
}

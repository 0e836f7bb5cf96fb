// The second-order-section builders: direct forms I, I transposed, II and
// II transposed, always from the split run-time parameters 1 to 3.
#include <optional>

#include "builder_steps.h"
#include "callbackbridge/bs.h"
#include "diffeq/filter_attributes.h"
#include "diffeq/filter_params.h"
#include "diffeq/fixpt_construction.h"
#include "diffeq/sos_fixpt_caches.h"
#include "diffeq/sos_int_caches.h"
#include "messages/messages.h"
#include "value_set.h"
#include "velnumeric/FixptLog.h"
#include "velshared/errors.h"
#include "velshared/params.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

using namespace diffeq;
using VELDSPFixpt::DSPDataAttributesHandle;
using VELDSPFixpt::Fixpt;

namespace {

// The two results of minMaxLoggingMode under which the integer kernel may run; with any other
// result the general kernels stay in use, so that the statistics are gathered.
constexpr int kLoggingOff = 0;
constexpr int kLoggingForcedOff = 3;

// Carries the pointers from buildSos to the constructors. Null marks a value the structure does
// without: states1 is set for kDF1 and kDF1T, multiplicand for kDF1T alone and stateTemp for kDF2
// alone. The struct owns nothing.
struct SosValues {
    Fixpt* input = nullptr;
    Fixpt* output = nullptr;
    Fixpt* numCoeffs = nullptr;
    Fixpt* denCoeffs = nullptr;
    Fixpt* scaleValues = nullptr;
    Fixpt* states0 = nullptr;  // zero states, or the states
    Fixpt* states1 = nullptr;  // pole states (direct forms I)
    Fixpt* multiplicand = nullptr;
    Fixpt* stateTemp = nullptr;
    Fixpt* sectionIn = nullptr;
    Fixpt* sectionOut = nullptr;
    Fixpt* numAccum = nullptr;
    Fixpt* denAccum = nullptr;
};

// Makes every attribute handle first, testing for a pending error after each, and only then the
// values, so an unsupported type is reported before anything is added to the set. On false an
// error is pending and the caller just returns; whatever the set holds is freed with it.
bool buildSos(SysObjAdaptorSFun* block, int structure, ValueSet* made, SosValues* v) {
    int accWord = 0, accNum = 0, accDen = 0, prodWord = 0, prodNum = 0, prodDen = 0;
    getAccumulatorNumDenFracLengths(block, &accWord, &accNum, &accDen);
    getProductOutputNumDenFracLengths(block, &prodWord, &prodNum, &prodDen);
    const DSPDataAttributesHandle inputH = inputAttributes(block);
    if (errorPending(block)) return false;
    const DSPDataAttributesHandle outputH = outputAttributes(block);
    if (errorPending(block)) return false;
    std::optional<DSPDataAttributesHandle> multiplicandH;
    if (structure == kDF1T) {
        multiplicandH.emplace(makeMultiplicandAttributes(block));
        if (errorPending(block)) return false;
    }
    const bool df1 = structure == kDF1 || structure == kDF1T;
    const DSPDataAttributesHandle states0H = dworkAttributes(block, 0, structure == kDF1 ? "Input state" : "State");
    if (errorPending(block)) return false;
    std::optional<DSPDataAttributesHandle> states1H;
    if (df1) {
        states1H.emplace(dworkAttributes(block, 1, structure == kDF1 ? "Output state" : "State"));
        if (errorPending(block)) return false;
    }
    // The numerator and denominator calls pass the same product and accumulator word lengths but
    // their own fraction lengths; swapping prodNum with prodDen or accNum with accDen would still
    // compile and would give the wrong formats. The scale values pass zeros for all four.
    const DSPDataAttributesHandle numH =
        makeFilterRtpAttributes(block, 1, "Numerator coefficients", prodWord, prodNum, accWord, accNum,
                                "Product output", "Accumulator", 0, 3, 2);
    if (errorPending(block)) return false;
    const DSPDataAttributesHandle denH =
        makeFilterRtpAttributes(block, 2, "Denominator coefficients", prodWord, prodDen, accWord, accDen,
                                "Product output", "Accumulator", 0, 3, 2);
    if (errorPending(block)) return false;
    const DSPDataAttributesHandle scaleH =
        makeFilterRtpAttributes(block, 3, "Scale values", 0, 0, 0, 0, "Product output", "Accumulator", 0, 3, 2);
    if (errorPending(block)) return false;
    const DSPDataAttributesHandle sectionInH = makeSectionIOAttributes(block, 0);
    if (errorPending(block)) return false;
    const DSPDataAttributesHandle sectionOutH = makeSectionIOAttributes(block, 1);
    if (errorPending(block)) return false;
    const int outputComplex = VELSimCommon::isOutputComplex(block, 0) ? 1 : 0;
    const DSPDataAttributesHandle numAccH = makeNumDenAccumulatorAttributes(block, 0, outputComplex);
    if (errorPending(block)) return false;
    const DSPDataAttributesHandle denAccH = makeNumDenAccumulatorAttributes(block, 1, outputComplex);
    if (errorPending(block)) return false;

    v->input = made->view(inputH, inputData(block), inputWidth(block));
    v->output = made->view(outputH, outputData(block), outputWidth(block));
    // These views start on the run-time parameters' present data. A refresh later points the
    // coefficients and scale values at new data, so their addresses must not be taken as fixed for
    // the life of the object.
    v->numCoeffs = made->view(numH, static_cast<const void*>(VELSimCommon::GetRTPDataPtr(block, 1)),
                              VELSimCommon::GetRTPNumElements(block, 1));
    v->denCoeffs = made->view(denH, static_cast<const void*>(VELSimCommon::GetRTPDataPtr(block, 2)),
                              VELSimCommon::GetRTPNumElements(block, 2));
    v->scaleValues = made->view(scaleH, static_cast<const void*>(VELSimCommon::GetRTPDataPtr(block, 3)),
                                VELSimCommon::GetRTPNumElements(block, 3));
    v->states0 = made->view(states0H, dworkData(block, 0), dworkWidth(block, 0));
    if (df1) v->states1 = made->view(*states1H, dworkData(block, 1), dworkWidth(block, 1));
    if (multiplicandH) v->multiplicand = made->own(*multiplicandH, 1);
    // The temporary is made from the state handle, so it has the type of a stored state and a
    // value can pass between the two without a change of format.
    if (structure == kDF2) v->stateTemp = made->own(states0H, 1);
    // One element each, whatever the frame length, channel count or number of sections: these are
    // working values, reused from one step to the next.
    v->sectionIn = made->own(sectionInH, 1);
    v->sectionOut = made->own(sectionOutH, 1);
    v->numAccum = made->own(numAccH, 1);
    v->denAccum = made->own(denAccH, 1);
    // Tested once for all the values above, before any pointer reaches a constructor.
    if (!made->complete()) {
        reportNoMemory(block);
        return false;
    }
    return true;
}

// Keeps the object when its own values were made too.
template <class Cache>
void keep(SysObjAdaptorSFun* block, Cache* object, ValueSet* made) {
    // Ownership moves to the object before its check. If the check fails, deleting the object
    // frees the values with it; were the set still holding them, they would be freed a second time
    // when it goes out of scope.
    made->release();
    if (!object->complete()) {
        delete object;
        reportNoMemory(block);
        return;
    }
    sysobj::bsSetUserData(block, object);
}

}  // namespace

// Checks the structure, reads the section count and sizes, has buildSos make the values, then
// creates the object for that structure. Each early return leaves the user data unset with an
// error reported on the block.
void createSosFixptCache(SysObjAdaptorSFun* block) {
    const int structure = readFilterMode(block, kParamStructure);
    if (structure < kDF1 || structure > kDF2T) {
        refuseStructureForType(block);
        return;
    }
    // The matrix parameter is read only for its shape; the coefficients themselves come from
    // run-time parameters 1 to 3 in buildSos.
    const VELSimCommon::dspParam sos(block, VELSimCommon::ProductPrefix::dsp, kParamSosMatrix,
                                     dspshared::systemmessagefragment::mapBlkSosMatrix());
    if (errorPending(block)) return;
    // Each column counts as one section, so a matrix with 4 columns gives 4 sections.
    const std::int32_t sections = sos.getNumberOfColumns();
    const FilterSizes n = readFilterSizes(block);
    ValueSet made;
    SosValues v;
    if (!buildSos(block, structure, &made, &v)) return;
    // The integer kernel leaves the values' statistics alone.
    const int logging = VELDSPFixpt::minMaxLoggingMode(block);
    // This is a permission, not a decision: with true, the object still falls back to the general
    // kernel when its values are incomplete or SosIntKernel::make gives null for the filter. The
    // choice is made in the constructor and is not revisited for later frames.
    const bool integer = logging == kLoggingOff || logging == kLoggingForcedOff;
    // The first argument goes to the wrapper and the rest are forwarded to the section object.
    // Their order differs by structure: the multiplicand stands before sectionIn for kDF1T, while
    // stateTemp follows sectionOut for kDF2. All are Fixpt pointers, so the compiler does not
    // catch a swap.
    switch (structure) {
        case kDF1:
            keep(block,
                 new SosWithIntegerKernel<FilterFixptSOSDF1SFcnCache<Fixpt>>(
                     integer, v.input, v.numCoeffs, v.denCoeffs, v.scaleValues, v.states0, v.states1, v.output,
                     v.sectionIn, v.sectionOut, v.numAccum, v.denAccum, sections, n.frameLength, n.numChannels),
                 &made);
            break;
        case kDF1T:
            keep(block,
                 new SosWithIntegerKernel<FilterFixptSOSDF1TSFcnCache<Fixpt>>(
                     integer, v.input, v.numCoeffs, v.denCoeffs, v.scaleValues, v.states0, v.states1, v.output,
                     v.multiplicand, v.sectionIn, v.sectionOut, v.numAccum, v.denAccum, sections, n.frameLength,
                     n.numChannels),
                 &made);
            break;
        case kDF2:
            keep(block,
                 new SosWithIntegerKernel<FilterFixptSOSDF2SFcnCache<Fixpt>>(
                     integer, v.input, v.numCoeffs, v.denCoeffs, v.scaleValues, v.states0, v.output, v.sectionIn,
                     v.sectionOut, v.stateTemp, v.numAccum, v.denAccum, sections, n.frameLength, n.numChannels),
                 &made);
            break;
        // Stands for kDF2T, the one structure left after the range test; it takes a single state
        // vector and no extra working value.
        default:
            keep(block,
                 new SosWithIntegerKernel<FilterFixptSOSDF2TSFcnCache<Fixpt>>(
                     integer, v.input, v.numCoeffs, v.denCoeffs, v.scaleValues, v.states0, v.output, v.sectionIn,
                     v.sectionOut, v.numAccum, v.denAccum, sections, n.frameLength, n.numChannels),
                 &made);
    }
}

// The IIR builders: direct forms I, I transposed, II and II transposed.
#include <optional>

#include "builder_steps.h"
#include "callbackbridge/bs.h"
#include "diffeq/filter_attributes.h"
#include "diffeq/filter_params.h"
#include "diffeq/fixpt_construction.h"
#include "diffeq/iir_fixpt_caches.h"
#include "messages/messages.h"
#include "value_set.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"

using namespace diffeq;
using VELDSPFixpt::DSPDataAttributesHandle;
using VELDSPFixpt::Fixpt;

namespace {

// Holds the pointers that buildIir fills and createIirFixptCache passes to a constructor. A member
// stays null when the structure has no such value: states1 is set only for kDF1 and kDF1T,
// multiplicand only for kDF1T. Nothing is freed through this struct; the ValueSet answers for the
// values until its release.
struct IirValues {
    Fixpt* input = nullptr;
    Fixpt* output = nullptr;
    Fixpt* numCoeffs = nullptr;
    Fixpt* denCoeffs = nullptr;
    Fixpt* states0 = nullptr;  // zero states, or the states
    Fixpt* states1 = nullptr;  // pole states (direct forms I)
    Fixpt* multiplicand = nullptr;
    Fixpt* numAccum = nullptr;
    Fixpt* denAccum = nullptr;
};

// The two lengths count the coefficients of one set, so they can be smaller than the width of the
// coefficient views, which span the whole source.
struct IirSizes {
    FilterSizes n;
    std::int32_t numLength = 0;
    std::int32_t denLength = 0;
};

// One set's length: the whole source, or one sample's share of a port that
// brings a set for every sample.
std::int32_t setLength(const FilterSizes& n, const CoefficientSource& s) {
    // With a frame length of 4 and 12 coefficients from a port that brings a set per sample, one
    // set is 12 / 4 = 3 long; constant coefficients give 12. The test on the frame length also
    // keeps the division away from zero.
    if (n.coeffsConstant || n.frameLength <= 0) return s.count;
    return s.count / n.frameLength;
}

// The common builder steps of the four structures; false with an error
// pending when one fails.
bool buildIir(SysObjAdaptorSFun* block, int structure, IirSizes* sizes, ValueSet* made, IirValues* v) {
    // The sizes come first because setLength below needs the frame length and the constant flag.
    sizes->n = readFilterSizes(block);
    CoefficientSource num;
    CoefficientSource den;
    if (!readCoefficientSource(block, 1, 1, &num)) return false;
    if (!readCoefficientSource(block, 2, 2, &den)) return false;
    sizes->numLength = setLength(sizes->n, num);
    sizes->denLength = setLength(sizes->n, den);

    // Numerator and denominator share one word length for the accumulator and one for the product,
    // but each has its own fraction length.
    int accWord = 0, accNum = 0, accDen = 0, prodWord = 0, prodNum = 0, prodDen = 0;
    getAccumulatorNumDenFracLengths(block, &accWord, &accNum, &accDen);
    getProductOutputNumDenFracLengths(block, &prodWord, &prodNum, &prodDen);
    // The attribute calls return a handle even when they fail and leave the error on the block, so
    // each call is followed by its own test. All handles are ready before the first value is made,
    // so a refused type leaves the value set empty.
    const DSPDataAttributesHandle numH =
        coefficientAttributes(block, num, "Numerator coefficients", prodWord, prodNum, accWord, accNum);
    if (errorPending(block)) return false;
    const DSPDataAttributesHandle denH =
        coefficientAttributes(block, den, "Denominator coefficients", prodWord, prodDen, accWord, accDen);
    if (errorPending(block)) return false;
    const DSPDataAttributesHandle inputH = inputAttributes(block);
    if (errorPending(block)) return false;
    const DSPDataAttributesHandle outputH = outputAttributes(block);
    if (errorPending(block)) return false;
    // Optional because not every structure makes each handle; whether multiplicandH is filled
    // later decides if a multiplicand value is made.
    std::optional<DSPDataAttributesHandle> multiplicandH;
    std::optional<DSPDataAttributesHandle> states0H;
    std::optional<DSPDataAttributesHandle> states1H;
    if (structure == kDF1T) {
        multiplicandH.emplace(makeMultiplicandAttributes(block));
        if (errorPending(block)) return false;
    }
    const bool df1 = structure == kDF1 || structure == kDF1T;
    // Only kDF1 names its two state vectors apart in messages; the other structures call them
    // plain "State".
    states0H.emplace(dworkAttributes(block, 0, structure == kDF1 ? "Input state" : "State"));
    if (errorPending(block)) return false;
    if (df1) {
        states1H.emplace(dworkAttributes(block, 1, structure == kDF1 ? "Output state" : "State"));
        if (errorPending(block)) return false;
    }
    // The accumulators are made complex exactly when the output is.
    const int outputComplex = VELSimCommon::isOutputComplex(block, 0) ? 1 : 0;
    const DSPDataAttributesHandle numAccH = makeNumDenAccumulatorAttributes(block, 0, outputComplex);
    if (errorPending(block)) return false;
    const DSPDataAttributesHandle denAccH = makeNumDenAccumulatorAttributes(block, 1, outputComplex);
    if (errorPending(block)) return false;

    // The coefficient views cover the whole source: with a set for every
    // sample the kernels reach the later sets through them.
    v->input = made->view(inputH, inputData(block), inputWidth(block));
    v->output = made->view(outputH, outputData(block), outputWidth(block));
    v->numCoeffs = made->view(numH, num.data, num.count);
    v->denCoeffs = made->view(denH, den.data, den.count);
    v->states0 = made->view(*states0H, dworkData(block, 0), dworkWidth(block, 0));
    // Dereferencing states1H is sound only under the same df1 test that filled it above.
    if (df1) v->states1 = made->view(*states1H, dworkData(block, 1), dworkWidth(block, 1));
    // The multiplicand and the accumulators are single working elements with no block storage
    // behind them, so they are owned rather than laid over block data as the views are.
    if (multiplicandH) v->multiplicand = made->own(*multiplicandH, 1);
    v->numAccum = made->own(numAccH, 1);
    v->denAccum = made->own(denAccH, 1);
    // One test after the last value covers every view and owned value above, so none is tested
    // singly.
    if (!made->complete()) {
        reportNoMemory(block);
        return false;
    }
    return true;
}

}  // namespace

// Builds the values for the chosen structure, wraps them in the matching object and stores that as
// the block's user data. On a refused structure or a failed build it returns with no user data
// set, and the values made so far are freed with the local set.
void createIirFixptCache(SysObjAdaptorSFun* block) {
    const int structure = readFilterMode(block, kParamStructure);
    if (structure < kDF1 || structure > kDF2T) {
        refuseStructureForType(block);
        return;
    }
    IirSizes s;
    ValueSet made;
    IirValues v;
    if (!buildIir(block, structure, &s, &made, &v)) return;
    const FilterSizes& n = s.n;
    TunableDSPSFcnCache* object = nullptr;
    switch (structure) {
        // The structures with a circular index pass the number after their state vectors: 2 here,
        // after states 0 and 1, and 1 for kDF2, which has one state vector. The transposed forms
        // take none.
        case kDF1:
            object = new FilterFixptIIRDF1SFcnCache<Fixpt>(v.input, v.numCoeffs, v.denCoeffs, v.states0, v.states1,
                                                           v.output, v.numAccum, v.denAccum, n.frameLength,
                                                           n.numChannels, s.numLength, s.denLength, n.coeffsConstant,
                                                           circularIndex(block, 2));
            break;
        case kDF1T:
            object = new FilterFixptIIRDF1TSFcnCache<Fixpt>(v.input, v.numCoeffs, v.denCoeffs, v.states0, v.states1,
                                                            v.output, v.multiplicand, v.numAccum, v.denAccum,
                                                            n.frameLength, n.numChannels, s.numLength, s.denLength,
                                                            n.coeffsConstant);
            break;
        case kDF2:
            object = new FilterFixptIIRDF2SFcnCache<Fixpt>(v.input, v.numCoeffs, v.denCoeffs, v.states0, v.output,
                                                           v.numAccum, v.denAccum, n.statesPerChannel, n.frameLength,
                                                           n.numChannels, s.numLength, s.denLength, n.coeffsConstant,
                                                           circularIndex(block, 1));
            break;
        // Only kDF2T can arrive here, since the range test at the top has turned away everything
        // outside kDF1 to kDF2T.
        default:
            object = new FilterFixptIIRDF2TSFcnCache<Fixpt>(v.input, v.numCoeffs, v.denCoeffs, v.states0, v.output,
                                                            v.numAccum, v.denAccum, n.statesPerChannel,
                                                            n.frameLength, n.numChannels, s.numLength, s.denLength,
                                                            n.coeffsConstant);
    }
    // The release must follow the construction and come before the return: until then the set
    // still frees the values, and afterwards they belong to the object, which would otherwise be
    // left with dangling pointers.
    made.release();
    sysobj::bsSetUserData(block, object);
}

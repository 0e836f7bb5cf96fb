// The fixed-point second-order sections: direct forms I, I transposed, II
// and II transposed. Per channel the sections run in order, each with two
// states (elements 2i and 2i+1 of the channel's block), numerator b[3i..3i+2]
// and denominator a[2i], a[2i+1]; the coefficient or scale value is the left
// operand of every product. A sample begins with sectionIn <- g[0] x, each
// section ends with sectionIn <- g[i+1] sectionOut, and the output is
// g[M] sectionOut formed anew; with no section the output is g[0] x.
#pragma once

#include <cstdint>
#include <memory>

#include "diffeq/fixpt_cache_base.h"
#include "velnumeric/FixptFactory.h"

namespace diffeq {

// Re-reads the section matrix and the scale values into the split layout
// the object was built with: the numerators into run-time parameter 1, the
// denominators into 2, the scale values into 3, re-pointing the views. A
// matrix with another number of sections raises
// dsp::system::sosSectionCountChanged and moves nothing; so does a failed
// split.
void refreshSectionViews(SysObjAdaptorSFun* block, std::int32_t numSections, VELDSPFixpt::Fixpt* numCoeffs,
                         VELDSPFixpt::Fixpt* denCoeffs, VELDSPFixpt::Fixpt* scaleValues);

// The sample loop every section form shares; Section(i, stateBase) runs one
// section from sectionIn to sectionOut and its states.
template <class T, class Section>
void runSections(T& x, T& g, T& y, T& sectionIn, T& sectionOut, std::int32_t numSections, std::int32_t frameLength,
                 std::int32_t numChannels, Section&& section) {
    for (int ch = 0; ch < numChannels; ++ch) {
        // Two states for each section, so with 3 sections channel 1 starts at element 6 and its
        // section 2 owns elements 10 and 11.
        const int base = ch * 2 * numSections;
        for (int j = 0; j < frameLength; ++j) {
            const int el = ch * frameLength + j;
            // Without sections sectionOut would never be set, so the output comes straight from
            // the input; no state is touched.
            if (numSections == 0) {
                y[el] = g[0] * x[el];
                continue;
            }
            // g must hold numSections + 1 values. With two sections the order is: in = g[0] x,
            // section 0, in = g[1] out, section 1, in = g[2] out, y = g[2] out.
            sectionIn = g[0] * x[el];
            for (int i = 0; i < numSections; ++i) {
                section(i, base + 2 * i);
            }
            // The last section has already put this product in sectionIn, but that copy is rounded
            // to sectionIn's format. Forming it again from sectionOut lets it go to the output's
            // format directly; the copy is overwritten by the next sample.
            y[el] = g[numSections] * sectionOut;
        }
    }
}

}  // namespace diffeq

// Each section keeps its last two inputs and last two outputs. They are shifted rather than kept
// circular, and the shift reads through a cursor, a second value over the same state data.
template <class T>
class FilterFixptSOSDF1SFcnCache : public TunableDSPSFcnCache {
public:
    // The arguments become the object's to delete only once construction succeeds: if making a
    // cursor throws, the destructor does not run and they are still the caller's.
    FilterFixptSOSDF1SFcnCache(T* input, T* numCoeffs, T* denCoeffs, T* scaleValues, T* zeroStates, T* poleStates,
                               T* output, T* sectionIn, T* sectionOut, T* numAccum, T* denAccum,
                               std::int32_t numSections, std::int32_t frameLength, std::int32_t numChannels)
        : input(input), numCoeffs(numCoeffs), denCoeffs(denCoeffs), scaleValues(scaleValues), zeroStates(zeroStates),
          zeroStatesCursor(nullptr), poleStates(poleStates), poleStatesCursor(nullptr), output(output),
          sectionIn(sectionIn), sectionOut(sectionOut), numAccum(numAccum), denAccum(denAccum),
          numSections(numSections), frameLength(frameLength), numChannels(numChannels) {
        // owned until both are made: memory that runs out part way frees the first
        std::unique_ptr<T> zero(VELDSPFixpt::FixptFactory::createFixpt(*zeroStates, VELDSPFixpt::copyShareData));
        std::unique_ptr<T> pole(VELDSPFixpt::FixptFactory::createFixpt(*poleStates, VELDSPFixpt::copyShareData));
        zeroStatesCursor = zero.release();
        poleStatesCursor = pole.release();
    }
    // The cursors are deleted along with the values whose data they share; nothing may use either
    // after that.
    ~FilterFixptSOSDF1SFcnCache() override { diffeq::releaseValues(*this, kMembers); }

    // The cursors were made (the value library may refuse them).
    bool complete() const { return zeroStatesCursor != nullptr && poleStatesCursor != nullptr; }

    void outputs() override {
        T& b = *numCoeffs;
        T& a = *denCoeffs;
        T& g = *scaleValues;
        T& z = *zeroStates;
        T& zc = *zeroStatesCursor;
        T& p = *poleStates;
        T& pc = *poleStatesCursor;
        T& in = (*sectionIn)[0];
        T& out = (*sectionOut)[0];
        T& num = (*numAccum)[0];
        T& den = (*denAccum)[0];
        diffeq::runSections(*input, g, *output, in, out, numSections, frameLength, numChannels, [&](int i, int s) {
            // The feedforward sum is complete in num before it moves to den, so the numerator part
            // rounds in one accumulator format and the feedback part in the other.
            num = b[3 * i] * in;
            num += b[3 * i + 1] * z[s];
            num += b[3 * i + 2] * z[s + 1];
            den = num;
            // a holds no leading 1, so section i has a1 at 2i and a2 at 2i + 1, while b keeps all
            // three values.
            den -= a[2 * i] * p[s];
            den -= a[2 * i + 1] * p[s + 1];
            out = den;
            // The older state must take the newer one before that is replaced. The source is read
            // through zc so that the two sides of the copy are indexed from separate objects.
            // sectionIn is still this section's input here, which is why the scaling for the next
            // section has to come after.
            z[s + 1] = zc[s];
            z[s] = in;
            p[s + 1] = pc[s];
            // Stores the section output after rounding to sectionOut's format, not den, so
            // feedback works on the value that is passed on.
            p[s] = out;
            in = g[i + 1] * out;
        });
    }

    // The section count the object was built with goes along so that a matrix of another size is
    // refused. The states and their cursors are left alone, so filtering continues from the
    // present history.
    void refreshRunTimeParams(SysObjAdaptorSFun* block) override {
        diffeq::refreshSectionViews(block, numSections, numCoeffs, denCoeffs, scaleValues);
    }

    T* input;
    T* numCoeffs;
    T* denCoeffs;
    T* scaleValues;
    T* zeroStates;
    // Shares the data of zeroStates and has no elements of its own; code that pointed zeroStates
    // at other data would have to move this one too. The same holds for poleStatesCursor.
    T* zeroStatesCursor;
    T* poleStates;
    T* poleStatesCursor;
    T* output;
    // One element that carries the signal between sections; each section overwrites it with its
    // scaled output.
    T* sectionIn;
    T* sectionOut;
    T* numAccum;
    T* denAccum;
    std::int32_t numSections;
    std::int32_t frameLength;
    std::int32_t numChannels;

    using Self = FilterFixptSOSDF1SFcnCache;
    // The cursors are listed with no walk because the states they duplicate are already walked,
    // yet they must stay in the list, which is also what gets them deleted.
    static constexpr diffeq::ValueMember<Self, T> kMembers[] = {
        {&Self::input, diffeq::LogWalk::childrenOnly},      {&Self::numCoeffs, diffeq::LogWalk::childrenOnly},
        {&Self::denCoeffs, diffeq::LogWalk::childrenOnly},  {&Self::scaleValues, diffeq::LogWalk::childrenOnly},
        {&Self::zeroStates, diffeq::LogWalk::childrenOnly}, {&Self::zeroStatesCursor, diffeq::LogWalk::none},
        {&Self::poleStates, diffeq::LogWalk::childrenOnly}, {&Self::poleStatesCursor, diffeq::LogWalk::none},
        {&Self::output, diffeq::LogWalk::whole},            {&Self::sectionIn, diffeq::LogWalk::whole},
        {&Self::sectionOut, diffeq::LogWalk::whole},        {&Self::numAccum, diffeq::LogWalk::whole},
        {&Self::denAccum, diffeq::LogWalk::whole},
    };
};

// Each section applies its poles first, w = in - p[s], and then its zeros, out = b0 w + z[s]. The
// states hold partial sums of products with w, so they need no shifting copy and the class has no
// cursors.
template <class T>
class FilterFixptSOSDF1TSFcnCache : public TunableDSPSFcnCache {
public:
    FilterFixptSOSDF1TSFcnCache(T* input, T* numCoeffs, T* denCoeffs, T* scaleValues, T* zeroStates, T* poleStates,
                                T* output, T* multiplicand, T* sectionIn, T* sectionOut, T* numAccum, T* denAccum,
                                std::int32_t numSections, std::int32_t frameLength, std::int32_t numChannels)
        : input(input), numCoeffs(numCoeffs), denCoeffs(denCoeffs), scaleValues(scaleValues), zeroStates(zeroStates),
          poleStates(poleStates), output(output), multiplicand(multiplicand), sectionIn(sectionIn),
          sectionOut(sectionOut), numAccum(numAccum), denAccum(denAccum), numSections(numSections),
          frameLength(frameLength), numChannels(numChannels) {}
    ~FilterFixptSOSDF1TSFcnCache() override { diffeq::releaseValues(*this, kMembers); }

    // The constructor creates nothing that could be refused; the method matches the check of the
    // forms that do make cursors.
    bool complete() const { return true; }

    void outputs() override {
        T& b = *numCoeffs;
        T& a = *denCoeffs;
        T& g = *scaleValues;
        T& z = *zeroStates;
        T& p = *poleStates;
        T& w = (*multiplicand)[0];
        T& in = (*sectionIn)[0];
        T& out = (*sectionOut)[0];
        T& num = (*numAccum)[0];
        T& den = (*denAccum)[0];
        diffeq::runSections(*input, g, *output, in, out, numSections, frameLength, numChannels, [&](int i, int s) {
            den = in;
            den -= p[s];
            // The remaining products of the section use w and none uses sectionIn, so sectionIn
            // can be given the next section's input before the states are updated.
            w = den;
            num = b[3 * i] * w;
            num += z[s];
            out = num;
            in = g[i + 1] * out;
            // z[s + 1] has to be read before it is replaced below. The first state becomes the old
            // second one plus b1 w, and the second is just b2 w.
            num = z[s + 1];
            num += b[3 * i + 1] * w;
            z[s] = num;
            num = b[3 * i + 2] * w;
            z[s + 1] = num;
            // The pole states follow the same pattern with a1 and a2. They are added with a plus
            // sign because the whole sum is subtracted from the section input on the next sample.
            den = p[s + 1];
            den += a[2 * i] * w;
            p[s] = den;
            den = a[2 * i + 1] * w;
            p[s + 1] = den;
        });
    }

    void refreshRunTimeParams(SysObjAdaptorSFun* block) override {
        diffeq::refreshSectionViews(block, numSections, numCoeffs, denCoeffs, scaleValues);
    }

    T* input;
    T* numCoeffs;
    T* denCoeffs;
    T* scaleValues;
    T* zeroStates;
    T* poleStates;
    T* output;
    // One element holding w, the value all five products of a section share; its format decides
    // how the result of the pole part is rounded.
    T* multiplicand;
    T* sectionIn;
    T* sectionOut;
    T* numAccum;
    T* denAccum;
    std::int32_t numSections;
    std::int32_t frameLength;
    std::int32_t numChannels;

    using Self = FilterFixptSOSDF1TSFcnCache;
    static constexpr diffeq::ValueMember<Self, T> kMembers[] = {
        {&Self::input, diffeq::LogWalk::childrenOnly},     {&Self::numCoeffs, diffeq::LogWalk::childrenOnly},
        {&Self::denCoeffs, diffeq::LogWalk::childrenOnly}, {&Self::scaleValues, diffeq::LogWalk::childrenOnly},
        {&Self::zeroStates, diffeq::LogWalk::whole},       {&Self::poleStates, diffeq::LogWalk::whole},
        {&Self::output, diffeq::LogWalk::whole},           {&Self::multiplicand, diffeq::LogWalk::whole},
        {&Self::sectionIn, diffeq::LogWalk::whole},        {&Self::sectionOut, diffeq::LogWalk::whole},
        {&Self::numAccum, diffeq::LogWalk::whole},         {&Self::denAccum, diffeq::LogWalk::whole},
    };
};

// One pair of states serves both the poles and the zeros of a section. With b = {1, 2, 1}, a1 =
// -0.5, a2 = 0 and exact formats, a section input of 1 gives t = 1 and out = 1; a following 0
// gives t = 0.5 and out = 0.5 + 2 = 2.5.
template <class T>
class FilterFixptSOSDF2SFcnCache : public TunableDSPSFcnCache {
public:
    // Only one value is made here, so no guard is needed: if it throws, nothing else was created,
    // and the arguments remain the caller's.
    FilterFixptSOSDF2SFcnCache(T* input, T* numCoeffs, T* denCoeffs, T* scaleValues, T* states, T* output,
                               T* sectionIn, T* sectionOut, T* stateTemp, T* numAccum, T* denAccum,
                               std::int32_t numSections, std::int32_t frameLength, std::int32_t numChannels)
        : input(input), numCoeffs(numCoeffs), denCoeffs(denCoeffs), scaleValues(scaleValues), states(states),
          statesCursor(VELDSPFixpt::FixptFactory::createFixpt(*states, VELDSPFixpt::copyShareData)), output(output),
          sectionIn(sectionIn), sectionOut(sectionOut), stateTemp(stateTemp), numAccum(numAccum),
          denAccum(denAccum), numSections(numSections), frameLength(frameLength), numChannels(numChannels) {}
    ~FilterFixptSOSDF2SFcnCache() override { diffeq::releaseValues(*this, kMembers); }

    // To be checked before the first outputs call, which dereferences the cursor without a test.
    bool complete() const { return statesCursor != nullptr; }

    void outputs() override {
        T& b = *numCoeffs;
        T& a = *denCoeffs;
        T& g = *scaleValues;
        T& st = *states;
        T& sc = *statesCursor;
        T& t = (*stateTemp)[0];
        T& in = (*sectionIn)[0];
        T& out = (*sectionOut)[0];
        T& num = (*numAccum)[0];
        T& den = (*denAccum)[0];
        diffeq::runSections(*input, g, *output, in, out, numSections, frameLength, numChannels, [&](int i, int s) {
            den = in;
            den -= a[2 * i] * st[s];
            den -= a[2 * i + 1] * st[s + 1];
            // The new state waits in t because the numerator still needs both old states. Writing
            // it to st[s] at once would make the b1 product use the current value instead of the
            // previous one.
            t = den;
            num = b[3 * i] * t;
            num += b[3 * i + 1] * st[s];
            num += b[3 * i + 2] * st[s + 1];
            out = num;
            in = g[i + 1] * out;
            // Oldest first: the second state takes the first, read through the cursor, and only
            // then does t become the newest.
            st[s + 1] = sc[s];
            st[s] = t;
        });
    }

    void refreshRunTimeParams(SysObjAdaptorSFun* block) override {
        diffeq::refreshSectionViews(block, numSections, numCoeffs, denCoeffs, scaleValues);
    }

    T* input;
    T* numCoeffs;
    T* denCoeffs;
    T* scaleValues;
    T* states;
    // A second value over the data of states, used only as the source of the shift; it is not
    // walked for statistics but is deleted with the rest.
    T* statesCursor;
    T* output;
    T* sectionIn;
    T* sectionOut;
    T* stateTemp;
    T* numAccum;
    T* denAccum;
    std::int32_t numSections;
    std::int32_t frameLength;
    std::int32_t numChannels;

    using Self = FilterFixptSOSDF2SFcnCache;
    static constexpr diffeq::ValueMember<Self, T> kMembers[] = {
        {&Self::input, diffeq::LogWalk::childrenOnly},     {&Self::numCoeffs, diffeq::LogWalk::childrenOnly},
        {&Self::denCoeffs, diffeq::LogWalk::childrenOnly}, {&Self::scaleValues, diffeq::LogWalk::childrenOnly},
        {&Self::states, diffeq::LogWalk::whole},           {&Self::statesCursor, diffeq::LogWalk::none},
        {&Self::output, diffeq::LogWalk::whole},           {&Self::sectionIn, diffeq::LogWalk::whole},
        {&Self::sectionOut, diffeq::LogWalk::whole},       {&Self::stateTemp, diffeq::LogWalk::whole},
        {&Self::numAccum, diffeq::LogWalk::whole},         {&Self::denAccum, diffeq::LogWalk::whole},
    };
};

// The states hold partial sums for the next two samples: out = st[s] + b0 in, then st[s] = st[s+1]
// + b1 in - a1 out, and st[s+1] = b2 in - a2 out. For the coefficients of the example above, an
// input of 1 leaves 2.5 and 1, so a following 0 gives 2.5 again.
template <class T>
class FilterFixptSOSDF2TSFcnCache : public TunableDSPSFcnCache {
public:
    FilterFixptSOSDF2TSFcnCache(T* input, T* numCoeffs, T* denCoeffs, T* scaleValues, T* states, T* output,
                                T* sectionIn, T* sectionOut, T* numAccum, T* denAccum, std::int32_t numSections,
                                std::int32_t frameLength, std::int32_t numChannels)
        : input(input), numCoeffs(numCoeffs), denCoeffs(denCoeffs), scaleValues(scaleValues), states(states),
          output(output), sectionIn(sectionIn), sectionOut(sectionOut), numAccum(numAccum), denAccum(denAccum),
          numSections(numSections), frameLength(frameLength), numChannels(numChannels) {}
    ~FilterFixptSOSDF2TSFcnCache() override { diffeq::releaseValues(*this, kMembers); }

    bool complete() const { return true; }

    void outputs() override {
        T& b = *numCoeffs;
        T& a = *denCoeffs;
        T& g = *scaleValues;
        T& st = *states;
        T& in = (*sectionIn)[0];
        T& out = (*sectionOut)[0];
        T& num = (*numAccum)[0];
        T& den = (*denAccum)[0];
        diffeq::runSections(*input, g, *output, in, out, numSections, frameLength, numChannels, [&](int i, int s) {
            num = st[s];
            num += b[3 * i] * in;
            // Both feedback products below use this rounded output, so it must be set before
            // either state is updated.
            out = num;
            // Reads the second state before it is replaced further down; swapping the two updates
            // would feed the new value into the first state a sample early.
            num = st[s + 1];
            num += b[3 * i + 1] * in;
            den = num;
            den -= a[2 * i] * out;
            st[s] = den;
            // This state is formed wholly in num, feedback included, while the first one moves to
            // den for its subtraction. The rounding follows the accumulator used, so changing it
            // can change the results. sectionIn is last read here, so only now may it take the
            // next section's input.
            num = b[3 * i + 2] * in;
            num -= a[2 * i + 1] * out;
            st[s + 1] = num;
            in = g[i + 1] * out;
        });
    }

    // Coefficients and scale values are replaced together for all sections; the partial sums
    // already in the states were formed with the old ones and are kept.
    void refreshRunTimeParams(SysObjAdaptorSFun* block) override {
        diffeq::refreshSectionViews(block, numSections, numCoeffs, denCoeffs, scaleValues);
    }

    T* input;
    T* numCoeffs;
    T* denCoeffs;
    T* scaleValues;
    T* states;
    T* output;
    T* sectionIn;
    T* sectionOut;
    T* numAccum;
    T* denAccum;
    std::int32_t numSections;
    std::int32_t frameLength;
    std::int32_t numChannels;

    using Self = FilterFixptSOSDF2TSFcnCache;
    // The states receive accumulator results, so they are walked whole; the input, coefficients
    // and scale values are only read here and are walked for their children only.
    static constexpr diffeq::ValueMember<Self, T> kMembers[] = {
        {&Self::input, diffeq::LogWalk::childrenOnly},     {&Self::numCoeffs, diffeq::LogWalk::childrenOnly},
        {&Self::denCoeffs, diffeq::LogWalk::childrenOnly}, {&Self::scaleValues, diffeq::LogWalk::childrenOnly},
        {&Self::states, diffeq::LogWalk::whole},           {&Self::output, diffeq::LogWalk::whole},
        {&Self::sectionIn, diffeq::LogWalk::whole},        {&Self::sectionOut, diffeq::LogWalk::whole},
        {&Self::numAccum, diffeq::LogWalk::whole},         {&Self::denAccum, diffeq::LogWalk::whole},
    };
};

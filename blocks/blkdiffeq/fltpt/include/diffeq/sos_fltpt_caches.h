// Cascades of second-order sections on floating-point signals, in direct
// forms I, I transposed, II and II transposed: one class template each, over
// the input, coefficient and output arrays (VELDSPFixpt::Fltpt of one
// precision), instantiated eight times and chosen once at start.
//
// Every sample: stageIn = input × g0; each section s turns stageIn into its
// output stageOut, and stageIn = stageOut × g[s+1]; the output is stageIn.
// With no sections the output is input × g0. Section s has coefficients
// b0 b1 b2 a1 a2 at 5s (denominator 1 + a1 z^-1 + a2 z^-2) and, in channel
// c, its two states at j = 2·(c·M + s) of each state work vector. The
// coefficient stands left of every coefficient product; each product and
// sum rounds on its own, in the order written.
#pragma once

#include <cstdint>

#include "callbackbridge/bs.h"
#include "diffeq/TunableDSPSFcnCache.h"
#include "diffeq/fltpt_template_math.h"
#include "velshared/rtp.h"

namespace diffeq::fltpt {

// The element pointer of a view re-read from run-time parameter `index`.
template <class Array>
void repointAtRunTimeParam(SysObjAdaptorSFun* block, int index, Array* view) {
    sysobj::bsUpdateDlgParamAsRunTimeParam(block, index);
    view->repoint(static_cast<typename Array::value_type*>(VELSimCommon::GetRTPDataPtr(block, index)));
}

// Cascades of up to this many sections run with the section count fixed at
// compile time and each channel's states held in locals for the frame (no
// store and reload of a state between samples); longer ones run the loop.
inline constexpr int kMaxFixedSections = 4;

// One step of a cascade: channels, then samples, then sections, calling
// `section`(stageIn, stageOut, coefficients of s, its states in the first
// and in the second state view) for each. FixedSections > 0: the count is
// that constant, the states of a channel live in locals during its frame.
template <int FixedSections, class Cache, class Section>
inline void runSectionCascade(Cache& c, typename Cache::OutArray* states0, typename Cache::OutArray* states1,
                              Section section) {
    using O = Elem<typename Cache::OutArray>;
    constexpr bool kFixed = FixedSections > 0;
    const auto* in = elementsOf(c.input);
    const auto* coeffs = elementsOf(c.coefficients);
    const auto* g = elementsOf(c.scaleValues);
    O* out = elementsOf(c.output);
    O* all0 = elementsOf(states0);
    O* all1 = states1 != nullptr ? elementsOf(states1) : nullptr;
    const std::int64_t sections = kFixed ? FixedSections : c.numSections;
    const std::int64_t frame = c.frameLength;
    O local0[2 * (kFixed ? FixedSections : 1)] = {};
    O local1[2 * (kFixed ? FixedSections : 1)] = {};
    O stageIn = zeroOf<O>();
    O stageOut = zeroOf<O>();
    std::int64_t i = 0;
    for (std::int64_t ch = 0; ch < c.numChannels; ++ch) {
        O* s0 = all0 + 2 * ch * sections;
        O* s1 = all1 != nullptr ? all1 + 2 * ch * sections : nullptr;
        if constexpr (kFixed) {
            for (int n = 0; n < 2 * FixedSections; ++n) local0[n] = s0[n];
            if (s1 != nullptr)
                for (int n = 0; n < 2 * FixedSections; ++n) local1[n] = s1[n];
        }
        O* w0 = kFixed ? local0 : s0;
        O* w1 = kFixed ? local1 : (s1 != nullptr ? s1 : s0);  // never read without a second view
        for (std::int64_t k = 0; k < frame; ++k, ++i) {
            stageIn = leftMul(in[i], g[0]);
#pragma GCC unroll 4
            for (std::int64_t s = 0; s < sections; ++s) {
                const auto next = g[s + 1];
                section(stageIn, stageOut, coeffs + 5 * s, w0 + 2 * s, w1 + 2 * s);
                stageIn = leftMul(stageOut, next);
            }
            out[i] = stageIn;
        }
        if constexpr (kFixed) {
            for (int n = 0; n < 2 * FixedSections; ++n) s0[n] = local0[n];
            if (s1 != nullptr)
                for (int n = 0; n < 2 * FixedSections; ++n) s1[n] = local1[n];
        }
    }
    elementsOf(&c.stageIn)[0] = stageIn;
    elementsOf(&c.stageOut)[0] = stageOut;
}

// The step of a section object, chosen once from its section count: the
// object's stepWith<M> for 1 .. kMaxFixedSections sections, else the loop.
template <class Cache>
using SosStep = void (*)(Cache& cache);

template <class Cache>
SosStep<Cache> chooseSosStep(std::int32_t sections) {
    switch (sections) {
        case 1:
            return &Cache::template stepWith<1>;
        case 2:
            return &Cache::template stepWith<2>;
        case 3:
            return &Cache::template stepWith<3>;
        case 4:
            return &Cache::template stepWith<kMaxFixedSections>;
        default:
            return &Cache::template stepWith<0>;
    }
}

// The members of the direct forms I and I transposed.
template <class In, class Coef, class Out>
class SosTwoStateFltptCache : public TunableDSPSFcnCache {
public:
    using InArray = ConstArrayOf<In>;
    using CoefArray = ConstArrayOf<Coef>;
    using OutArray = Out;

    // Takes ownership of the view records.
    SosTwoStateFltptCache(InArray* in, CoefArray* coeffs, CoefArray* scales, Out* zeros, Out* poles, Out* out,
                          std::int32_t sections, std::int32_t frame, std::int32_t channels)
        : input(in),
          coefficients(coeffs),
          scaleValues(scales),
          zeroStates(zeros),
          poleStates(poles),
          output(out),
          stageIn(1, typename Out::value_type{}),
          stageOut(1, typename Out::value_type{}),
          numSections(sections),
          frameLength(frame),
          numChannels(channels) {}

    ~SosTwoStateFltptCache() override {
        delete input;
        delete coefficients;
        delete scaleValues;
        delete zeroStates;
        delete poleStates;
        delete output;
    }

    void refreshRunTimeParams(SysObjAdaptorSFun* block) override {
        repointAtRunTimeParam(block, 1, coefficients);
        repointAtRunTimeParam(block, 2, scaleValues);
    }

    InArray* input;
    CoefArray* coefficients;
    CoefArray* scaleValues;
    Out* zeroStates;
    Out* poleStates;
    Out* output;
    Out stageIn;
    Out stageOut;
    std::int32_t numSections;
    std::int32_t frameLength;
    std::int32_t numChannels;
};

// The members of the direct forms II and II transposed.
template <class In, class Coef, class Out>
class SosOneStateFltptCache : public TunableDSPSFcnCache {
public:
    using InArray = ConstArrayOf<In>;
    using CoefArray = ConstArrayOf<Coef>;
    using OutArray = Out;

    // Takes ownership of the view records.
    SosOneStateFltptCache(InArray* in, CoefArray* coeffs, CoefArray* scales, Out* filterStates, Out* out,
                          std::int32_t sections, std::int32_t frame, std::int32_t channels)
        : input(in),
          coefficients(coeffs),
          scaleValues(scales),
          states(filterStates),
          output(out),
          stageIn(1, typename Out::value_type{}),
          stageOut(1, typename Out::value_type{}),
          numSections(sections),
          frameLength(frame),
          numChannels(channels) {}

    ~SosOneStateFltptCache() override {
        delete input;
        delete coefficients;
        delete scaleValues;
        delete states;
        delete output;
    }

    void refreshRunTimeParams(SysObjAdaptorSFun* block) override {
        repointAtRunTimeParam(block, 1, coefficients);
        repointAtRunTimeParam(block, 2, scaleValues);
    }

    InArray* input;
    CoefArray* coefficients;
    CoefArray* scaleValues;
    Out* states;
    Out* output;
    Out stageIn;
    Out stageOut;
    std::int32_t numSections;
    std::int32_t frameLength;
    std::int32_t numChannels;
};

}  // namespace diffeq::fltpt

// Direct form I: zero states hold the section inputs x[n-1], x[n-2], pole
// states the section outputs y[n-1], y[n-2];
// y = b0·x + b1·x[n-1] + b2·x[n-2] − a1·y[n-1] − a2·y[n-2], left to right.
template <class In, class Coef, class Out>
class FilterFltptSOSDF1SFcnCache final : public diffeq::fltpt::SosTwoStateFltptCache<In, Coef, Out> {
public:
    template <class... Args>
    explicit FilterFltptSOSDF1SFcnCache(Args... args)
        : diffeq::fltpt::SosTwoStateFltptCache<In, Coef, Out>(args...),
          step_(diffeq::fltpt::chooseSosStep<FilterFltptSOSDF1SFcnCache>(this->numSections)) {}

    void outputs() override { step_(*this); }

    template <int Sections>
    static void stepWith(FilterFltptSOSDF1SFcnCache& c) {
        using namespace diffeq::fltpt;
        const auto section = [](auto& x, auto& y, const auto* b, auto* zs, auto* ps) {
            const auto b0 = b[0], b1 = b[1], b2 = b[2], a1 = b[3], a2 = b[4];
            const auto x1 = zs[0], x2 = zs[1], y1 = ps[0], y2 = ps[1];
            y = leftMul(b0, x);
            y = add(y, leftMul(b1, x1));
            y = add(y, leftMul(b2, x2));
            y = sub(y, leftMul(a1, y1));
            y = sub(y, leftMul(a2, y2));
            zs[1] = x1;
            zs[0] = x;
            ps[1] = y1;
            ps[0] = y;
        };
        runSectionCascade<Sections>(c, c.zeroStates, c.poleStates, section);
    }

private:
    diffeq::fltpt::SosStep<FilterFltptSOSDF1SFcnCache> step_;
};

// Direct form I transposed: w = x − p[0]; y = b0·w + z[0]; the zero states
// hold b1·w[n-1] + b2·w[n-2] and b2·w[n-1], the pole states the same sums
// of a1 and a2.
template <class In, class Coef, class Out>
class FilterFltptSOSDF1TSFcnCache final : public diffeq::fltpt::SosTwoStateFltptCache<In, Coef, Out> {
public:
    template <class... Args>
    explicit FilterFltptSOSDF1TSFcnCache(Args... args)
        : diffeq::fltpt::SosTwoStateFltptCache<In, Coef, Out>(args...),
          step_(diffeq::fltpt::chooseSosStep<FilterFltptSOSDF1TSFcnCache>(this->numSections)) {}

    void outputs() override { step_(*this); }

    template <int Sections>
    static void stepWith(FilterFltptSOSDF1TSFcnCache& c) {
        using namespace diffeq::fltpt;
        const auto section = [](auto& w, auto& y, const auto* b, auto* zs, auto* ps) {
            const auto b0 = b[0], b1 = b[1], b2 = b[2], a1 = b[3], a2 = b[4];
            const auto z1 = zs[0], z2 = zs[1], p1 = ps[0], p2 = ps[1];
            w = sub(w, p1);
            y = add(leftMul(b0, w), z1);
            zs[0] = add(leftMul(b1, w), z2);
            zs[1] = leftMul(b2, w);
            ps[0] = add(leftMul(a1, w), p2);
            ps[1] = leftMul(a2, w);
        };
        runSectionCascade<Sections>(c, c.zeroStates, c.poleStates, section);
    }

private:
    diffeq::fltpt::SosStep<FilterFltptSOSDF1TSFcnCache> step_;
};

// Direct form II: the states hold w[n-1] and w[n-2];
// w = (x − a1·w[n-1]) − a2·w[n-2], y = (b0·w + b1·w[n-1]) + b2·w[n-2].
template <class In, class Coef, class Out>
class FilterFltptSOSDF2SFcnCache final : public diffeq::fltpt::SosOneStateFltptCache<In, Coef, Out> {
public:
    template <class... Args>
    explicit FilterFltptSOSDF2SFcnCache(Args... args)
        : diffeq::fltpt::SosOneStateFltptCache<In, Coef, Out>(args...),
          step_(diffeq::fltpt::chooseSosStep<FilterFltptSOSDF2SFcnCache>(this->numSections)) {}

    void outputs() override { step_(*this); }

    template <int Sections>
    static void stepWith(FilterFltptSOSDF2SFcnCache& c) {
        using namespace diffeq::fltpt;
        const auto section = [](auto& w, auto& y, const auto* b, auto* st, auto*) {
            const auto b0 = b[0], b1 = b[1], b2 = b[2], a1 = b[3], a2 = b[4];
            const auto w1 = st[0], w2 = st[1];
            w = sub(w, leftMul(a1, w1));
            w = sub(w, leftMul(a2, w2));
            y = leftMul(b0, w);
            y = add(y, leftMul(b1, w1));
            y = add(y, leftMul(b2, w2));
            st[1] = w1;
            st[0] = w;
        };
        runSectionCascade<Sections>(c, c.states, nullptr, section);
    }

private:
    diffeq::fltpt::SosStep<FilterFltptSOSDF2SFcnCache> step_;
};

// Direct form II transposed: y = s1 + b0·x; the next states are
// ((s2 + b1·x) − a1·y) and (b2·x − a2·y).
template <class In, class Coef, class Out>
class FilterFltptSOSDF2TSFcnCache final : public diffeq::fltpt::SosOneStateFltptCache<In, Coef, Out> {
public:
    template <class... Args>
    explicit FilterFltptSOSDF2TSFcnCache(Args... args)
        : diffeq::fltpt::SosOneStateFltptCache<In, Coef, Out>(args...),
          step_(diffeq::fltpt::chooseSosStep<FilterFltptSOSDF2TSFcnCache>(this->numSections)) {}

    void outputs() override { step_(*this); }

    template <int Sections>
    static void stepWith(FilterFltptSOSDF2TSFcnCache& c) {
        using namespace diffeq::fltpt;
        const auto section = [](auto& x, auto& y, const auto* b, auto* st, auto*) {
            const auto b0 = b[0], b1 = b[1], b2 = b[2], a1 = b[3], a2 = b[4];
            const auto s1 = st[0], s2 = st[1];
            y = add(s1, leftMul(b0, x));
            auto first = add(s2, leftMul(b1, x));
            first = sub(first, leftMul(a1, y));
            auto second = leftMul(b2, x);
            second = sub(second, leftMul(a2, y));
            st[0] = first;
            st[1] = second;
        };
        runSectionCascade<Sections>(c, c.states, nullptr, section);
    }

private:
    diffeq::fltpt::SosStep<FilterFltptSOSDF2TSFcnCache> step_;
};

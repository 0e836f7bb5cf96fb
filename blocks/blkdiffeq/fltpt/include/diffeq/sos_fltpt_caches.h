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

// One step of a cascade: channels, then samples, then sections, calling
// `section`(stageIn, stageOut, coefficients of s, state offset j) for each.
template <class Cache, class Section>
inline void runSectionCascade(Cache& c, Section section) {
    using O = Elem<typename Cache::OutArray>;
    const auto* in = elementsOf(c.input);
    const auto* coeffs = elementsOf(c.coefficients);
    const auto* g = elementsOf(c.scaleValues);
    O* out = elementsOf(c.output);
    const std::int64_t sections = c.numSections;
    const std::int64_t frame = c.frameLength;
    O stageIn = zeroOf<O>();
    O stageOut = zeroOf<O>();
    std::int64_t i = 0;
    for (std::int64_t ch = 0; ch < c.numChannels; ++ch) {
        for (std::int64_t k = 0; k < frame; ++k, ++i) {
            stageIn = leftMul(in[i], g[0]);
            const auto* b = coeffs;
            std::int64_t j = 2 * ch * sections;
            for (std::int64_t s = 0; s < sections; ++s, b += 5, j += 2) {
                section(stageIn, stageOut, b, j);
                stageIn = leftMul(stageOut, g[s + 1]);
            }
            out[i] = stageIn;
        }
    }
    elementsOf(&c.stageIn)[0] = stageIn;
    elementsOf(&c.stageOut)[0] = stageOut;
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
    using diffeq::fltpt::SosTwoStateFltptCache<In, Coef, Out>::SosTwoStateFltptCache;

    void outputs() override {
        using namespace diffeq::fltpt;
        auto* zs = elementsOf(this->zeroStates);
        auto* ps = elementsOf(this->poleStates);
        runSectionCascade(*this, [zs, ps](auto& x, auto& y, const auto* b, std::int64_t j) {
            y = leftMul(b[0], x);
            y = add(y, leftMul(b[1], zs[j]));
            y = add(y, leftMul(b[2], zs[j + 1]));
            y = sub(y, leftMul(b[3], ps[j]));
            y = sub(y, leftMul(b[4], ps[j + 1]));
            zs[j + 1] = zs[j];
            zs[j] = x;
            ps[j + 1] = ps[j];
            ps[j] = y;
        });
    }
};

// Direct form I transposed: w = x − p[0]; y = b0·w + z[0]; the zero states
// hold b1·w[n-1] + b2·w[n-2] and b2·w[n-1], the pole states the same sums
// of a1 and a2.
template <class In, class Coef, class Out>
class FilterFltptSOSDF1TSFcnCache final : public diffeq::fltpt::SosTwoStateFltptCache<In, Coef, Out> {
public:
    using diffeq::fltpt::SosTwoStateFltptCache<In, Coef, Out>::SosTwoStateFltptCache;

    void outputs() override {
        using namespace diffeq::fltpt;
        auto* zs = elementsOf(this->zeroStates);
        auto* ps = elementsOf(this->poleStates);
        runSectionCascade(*this, [zs, ps](auto& w, auto& y, const auto* b, std::int64_t j) {
            w = sub(w, ps[j]);
            y = add(leftMul(b[0], w), zs[j]);
            zs[j] = add(leftMul(b[1], w), zs[j + 1]);
            zs[j + 1] = leftMul(b[2], w);
            ps[j] = add(leftMul(b[3], w), ps[j + 1]);
            ps[j + 1] = leftMul(b[4], w);
        });
    }
};

// Direct form II: the states hold w[n-1] and w[n-2];
// w = (x − a1·w[n-1]) − a2·w[n-2], y = (b0·w + b1·w[n-1]) + b2·w[n-2].
template <class In, class Coef, class Out>
class FilterFltptSOSDF2SFcnCache final : public diffeq::fltpt::SosOneStateFltptCache<In, Coef, Out> {
public:
    using diffeq::fltpt::SosOneStateFltptCache<In, Coef, Out>::SosOneStateFltptCache;

    void outputs() override {
        using namespace diffeq::fltpt;
        auto* st = elementsOf(this->states);
        runSectionCascade(*this, [st](auto& w, auto& y, const auto* b, std::int64_t j) {
            w = sub(w, leftMul(b[3], st[j]));
            w = sub(w, leftMul(b[4], st[j + 1]));
            y = leftMul(b[0], w);
            y = add(y, leftMul(b[1], st[j]));
            y = add(y, leftMul(b[2], st[j + 1]));
            st[j + 1] = st[j];
            st[j] = w;
        });
    }
};

// Direct form II transposed: y = s1 + b0·x; the next states are
// ((s2 + b1·x) − a1·y) and (b2·x − a2·y).
template <class In, class Coef, class Out>
class FilterFltptSOSDF2TSFcnCache final : public diffeq::fltpt::SosOneStateFltptCache<In, Coef, Out> {
public:
    using diffeq::fltpt::SosOneStateFltptCache<In, Coef, Out>::SosOneStateFltptCache;

    void outputs() override {
        using namespace diffeq::fltpt;
        auto* st = elementsOf(this->states);
        runSectionCascade(*this, [st](auto& x, auto& y, const auto* b, std::int64_t j) {
            y = add(st[j], leftMul(b[0], x));
            st[j] = add(st[j + 1], leftMul(b[1], x));
            st[j] = sub(st[j], leftMul(b[3], y));
            st[j + 1] = leftMul(b[2], x);
            st[j + 1] = sub(st[j + 1], leftMul(b[4], y));
        });
    }
};

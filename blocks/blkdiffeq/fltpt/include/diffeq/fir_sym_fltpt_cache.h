// Linear-phase FIR filters on floating-point signals, symmetric
// (h[N−1−k] = h[k]) and antisymmetric (h[N−1−k] = −h[k]): the two samples
// that share a coefficient are added (or subtracted, newer minus older)
// before the product, so only h[0 .. ⌈N/2⌉−1] is read.
//
// Each channel keeps its L = N − 1 past inputs in a circular delay line of
// the input's type; at the start of a sample with index c, element
// (c + m) mod L holds the input m + 1 samples back. Every channel starts
// from the one stored index; the step moves it back by the frame length.
// The sample stands left of the coefficient in every product; the pair sum
// is rounded before it is multiplied; the sum runs h[0], h[1], ..., then
// the middle tap of an odd N.
#pragma once

#include <cstdint>

#include "callbackbridge/bs.h"
#include "diffeq/TunableDSPSFcnCache.h"
#include "diffeq/fir_fltpt_cache.h"
#include "diffeq/fltpt_template_math.h"
#include "velshared/rtp.h"

template <class In, class Coef, class Out>
class FilterFltptFIRDFSymSFcnCache final : public TunableDSPSFcnCache {
public:
    using InArray = diffeq::fltpt::ConstArrayOf<In>;
    using CoefArray = diffeq::fltpt::ConstArrayOf<Coef>;
    using Kernel = void (*)(FilterFltptFIRDFSymSFcnCache* cache);

    // Takes ownership of the view records; the kernel from numTaps and the
    // structure (3 symmetric, 4 antisymmetric; one tap: the gain kernel).
    FilterFltptFIRDFSymSFcnCache(InArray* in, CoefArray* coeffs, In* delayLines, Out* out, std::int32_t frame,
                                 std::int32_t channels, std::int32_t numTaps, std::int32_t* index,
                                 std::int32_t structure)
        : input(in),
          coefficients(coeffs),
          states(delayLines),
          output(out),
          tapSum(1, typename Out::value_type{}),
          accumulator(1, typename Out::value_type{}),
          frameLength(frame),
          numChannels(channels),
          order(numTaps - 1),
          circIndex(index),
          kernel(chooseKernel(numTaps, structure)) {}

    ~FilterFltptFIRDFSymSFcnCache() override {
        delete input;
        delete coefficients;
        delete states;
        delete output;
    }

    void outputs() override { kernel(this); }

    void refreshRunTimeParams(SysObjAdaptorSFun* block) override {
        sysobj::bsUpdateDlgParamAsRunTimeParam(block, 1);
        coefficients->repoint(static_cast<typename CoefArray::value_type*>(VELSimCommon::GetRTPDataPtr(block, 1)));
    }

    InArray* input;
    CoefArray* coefficients;
    In* states;
    Out* output;
    Out tapSum;
    Out accumulator;
    std::int32_t frameLength;
    std::int32_t numChannels;
    std::int32_t order;
    std::int32_t* circIndex;
    Kernel kernel;

private:
    static Kernel chooseKernel(std::int32_t numTaps, std::int32_t structure);
};

namespace diffeq::fltpt {

// i mod L for i in −L .. 2L − 1: one comparison and one correction.
inline std::int32_t wrapIndex(std::int32_t i, std::int32_t L) {
    if (i < 0) return i + L;
    if (i >= L) return i - L;
    return i;
}

// The pair of one coefficient: a + b (symmetric) or a − b (antisymmetric).
template <bool Antisymmetric, class V>
inline V pairOf(V newer, V older) {
    if constexpr (Antisymmetric) {
        return sub(newer, older);
    } else {
        return add(newer, older);
    }
}

// The four filtering kernels: symmetric or antisymmetric, odd or even N.
template <bool Antisymmetric, bool OddTaps, class In, class Coef, class Out>
void firSymmetryKernel(FilterFltptFIRDFSymSFcnCache<In, Coef, Out>* cache) {
    using O = Elem<Out>;
    const auto* in = elementsOf(cache->input);
    const auto* h = elementsOf(cache->coefficients);
    auto* states = elementsOf(cache->states);
    O* out = elementsOf(cache->output);
    const std::int32_t L = cache->order;
    const std::int32_t pairs = (L + 1) / 2;
    const std::int32_t middle = L / 2;
    const std::int64_t frame = cache->frameLength;
    const std::int32_t start = *cache->circIndex;
    std::int32_t c = start;
    O acc = zeroOf<O>();
    for (std::int64_t ch = 0; ch < cache->numChannels; ++ch) {
        auto* S = states + ch * L;
        const std::int64_t base = ch * frame;
        c = start;
        for (std::int64_t k = 0; k < frame; ++k) {
            const auto x = in[base + k];
            const auto first = pairOf<Antisymmetric>(x, S[wrapIndex(c - 1, L)]);
            acc = leftMul(first, h[0]);
            for (std::int32_t l = 1; l < pairs; ++l) {
                const auto pair = pairOf<Antisymmetric>(S[wrapIndex(c + l - 1, L)], S[wrapIndex(c - 1 - l, L)]);
                acc = add(acc, leftMul(pair, h[l]));
            }
            if constexpr (OddTaps) acc = add(acc, leftMul(S[wrapIndex(c + middle - 1, L)], h[middle]));
            c = c - 1 < 0 ? L - 1 : c - 1;
            S[c] = x;
            out[base + k] = acc;
        }
    }
    *cache->circIndex = c;
}

template <class In, class Coef, class Out>
void firSymOddKernel(FilterFltptFIRDFSymSFcnCache<In, Coef, Out>* cache) {
    firSymmetryKernel<false, true>(cache);
}
template <class In, class Coef, class Out>
void firSymEvenKernel(FilterFltptFIRDFSymSFcnCache<In, Coef, Out>* cache) {
    firSymmetryKernel<false, false>(cache);
}
template <class In, class Coef, class Out>
void firAntisymOddKernel(FilterFltptFIRDFSymSFcnCache<In, Coef, Out>* cache) {
    firSymmetryKernel<true, true>(cache);
}
template <class In, class Coef, class Out>
void firAntisymEvenKernel(FilterFltptFIRDFSymSFcnCache<In, Coef, Out>* cache) {
    firSymmetryKernel<true, false>(cache);
}

// One tap: output = input × h[0]; the states and the index untouched.
template <class In, class Coef, class Out>
void firSymGainKernel(FilterFltptFIRDFSymSFcnCache<In, Coef, Out>* cache) {
    const auto* in = elementsOf(cache->input);
    const auto h0 = elementsOf(cache->coefficients)[0];
    auto* out = elementsOf(cache->output);
    const std::int64_t n = static_cast<std::int64_t>(cache->numChannels) * cache->frameLength;
    for (std::int64_t i = 0; i < n; ++i) out[i] = leftMul(in[i], h0);
}

}  // namespace diffeq::fltpt

template <class In, class Coef, class Out>
typename FilterFltptFIRDFSymSFcnCache<In, Coef, Out>::Kernel FilterFltptFIRDFSymSFcnCache<In, Coef, Out>::chooseKernel(
    std::int32_t numTaps, std::int32_t structure) {
    using namespace diffeq::fltpt;
    const bool odd = numTaps % 2 != 0;
    if (numTaps == 1) return &firSymGainKernel<In, Coef, Out>;
    if (structure == kFirFltptAntisymmetric)
        return odd ? &firAntisymOddKernel<In, Coef, Out> : &firAntisymEvenKernel<In, Coef, Out>;
    return odd ? &firSymOddKernel<In, Coef, Out> : &firSymEvenKernel<In, Coef, Out>;
}

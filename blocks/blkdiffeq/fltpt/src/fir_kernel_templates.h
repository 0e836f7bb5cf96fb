// The three FIR kernel families as templates over precision and the
// complexity of input and coefficients; each instance is one member of the
// FIR kernel table, so nothing tests precision or complexity per sample.
// Frame layout: sample t of channel c is element c * frameLength + t; each
// channel owns one state slice; with one coefficient set per sample,
// sample t of every channel uses set t.
#pragma once

#include <cstdint>
#include <type_traits>

#include "diffeq/fir_fltpt_cache.h"
#include "diffeq/fltpt_element_math.h"

namespace diffeq::fltpt {

template <class T, bool InputComplex, bool CoeffComplex>
struct FirTypes {
    using In = std::conditional_t<InputComplex, Cx<T>, T>;
    using Coeff = std::conditional_t<CoeffComplex, Cx<T>, T>;
    using Out = std::conditional_t<InputComplex || CoeffComplex, Cx<T>, T>;
};

// The coefficient step of one sample: past one set, or back to the start.
inline std::int64_t coeffStep(const FilterFltptFIRSFcnCache* c) {
    return c->oneCoeffSetPerFrame ? 0 : c->numCoeffs;
}

// Direct form over a ring of the last `order` inputs: acc = 0 + x·h[0],
// then + h[m]·x[n−m] for m = 1..order, one addition after another; the
// ring is read from the position to its end, then from its start.
template <class T, bool InC, bool CoC>
void firDFKernel(FilterFltptFIRSFcnCache* c) {
    using Ty = FirTypes<T, InC, CoC>;
    const auto* in = static_cast<const typename Ty::In*>(c->inputData);
    auto* out = static_cast<typename Ty::Out*>(c->outputData);
    auto* states = static_cast<typename Ty::In*>(c->stateData);
    const auto* coeffs = static_cast<const typename Ty::Coeff*>(c->coeffData);
    const std::int32_t order = c->order;
    const std::int32_t frame = c->frameLength;
    const std::int64_t step = coeffStep(c);
    const std::int32_t start = *c->circIndex;
    std::int32_t pos = start;
    for (std::int32_t ch = 0; ch < c->numChannels; ++ch) {
        typename Ty::In* ring = states + static_cast<std::int64_t>(ch) * (order + 1);
        const typename Ty::Coeff* h = coeffs;
        const std::int64_t base = static_cast<std::int64_t>(ch) * frame;
        pos = start;
        for (std::int32_t t = 0; t < frame; ++t) {
            const typename Ty::In x = in[base + t];
            typename Ty::Out acc = fromZero(mul(h[0], x));
            const typename Ty::Coeff* hm = h + 1;
            for (std::int32_t j = pos; j < order; ++j) acc = add(acc, mul(*hm++, ring[j]));
            for (std::int32_t j = 0; j < pos; ++j) acc = add(acc, mul(*hm++, ring[j]));
            if (order > 0) {
                --pos;
                if (pos < 0) pos = order - 1;
            }
            ring[pos] = x;
            out[base + t] = acc;
            h += step;
        }
    }
    *c->circIndex = pos;
}

// Transposed direct form: y = x·h[0] + s[0], then s[m−1] = x·h[m] + s[m]
// for m = 1..order, element `order` of the slice a zero never written.
template <class T, bool InC, bool CoC>
void firTDFKernel(FilterFltptFIRSFcnCache* c) {
    using Ty = FirTypes<T, InC, CoC>;
    const auto* in = static_cast<const typename Ty::In*>(c->inputData);
    auto* out = static_cast<typename Ty::Out*>(c->outputData);
    auto* states = static_cast<typename Ty::Out*>(c->stateData);
    const auto* coeffs = static_cast<const typename Ty::Coeff*>(c->coeffData);
    const std::int32_t order = c->order;
    const std::int32_t frame = c->frameLength;
    const std::int64_t step = coeffStep(c);
    for (std::int32_t ch = 0; ch < c->numChannels; ++ch) {
        typename Ty::Out* s = states + static_cast<std::int64_t>(ch) * (order + 1);
        const typename Ty::Coeff* h = coeffs;
        const std::int64_t base = static_cast<std::int64_t>(ch) * frame;
        for (std::int32_t t = 0; t < frame; ++t) {
            const typename Ty::In x = in[base + t];
            out[base + t] = add(mul(h[0], x), s[0]);
            for (std::int32_t m = 1; m <= order; ++m) s[m - 1] = add(mul(h[m], x), s[m]);
            h += step;
        }
    }
}

// The value a lattice works on: a real input meeting complex coefficients
// is promoted to (x, +0) and takes part in full complex products.
template <class Out, class In>
inline Out latticeValue(In x) {
    if constexpr (std::is_same_v<Out, In>) {
        return x;
    } else {
        return Out{x, decltype(x)(0)};
    }
}

template <class K, class V>
inline V conjTimes(K k, V v) {
    if constexpr (std::is_floating_point_v<K>) {
        return mul(k, v);
    } else {
        return conjMul(k, v);
    }
}

// FIR lattice of M = order reflection coefficients; state[j] holds the
// backward value of stage j one sample late.
template <class T, bool InC, bool CoC>
void firLatticeKernel(FilterFltptFIRSFcnCache* c) {
    using Ty = FirTypes<T, InC, CoC>;
    using V = typename Ty::Out;
    const auto* in = static_cast<const typename Ty::In*>(c->inputData);
    auto* out = static_cast<V*>(c->outputData);
    auto* states = static_cast<V*>(c->stateData);
    const auto* coeffs = static_cast<const typename Ty::Coeff*>(c->coeffData);
    const std::int32_t order = c->order;
    const std::int32_t frame = c->frameLength;
    const std::int64_t step = coeffStep(c);
    for (std::int32_t ch = 0; ch < c->numChannels; ++ch) {
        V* state = states + static_cast<std::int64_t>(ch) * order;
        const typename Ty::Coeff* k = coeffs;
        const std::int64_t base = static_cast<std::int64_t>(ch) * frame;
        for (std::int32_t n = 0; n < frame; ++n) {
            const V x = latticeValue<V>(in[base + n]);
            V t = state[0];
            state[0] = x;
            V g = add(conjTimes(k[0], x), t);
            V f = add(x, mul(k[0], t));
            for (std::int32_t j = 1; j < order - 1; ++j) {
                t = state[j];
                state[j] = g;
                g = add(conjTimes(k[j], f), t);
                f = add(f, mul(k[j], t));
            }
            if (order > 1) {
                t = state[order - 1];
                state[order - 1] = g;
                f = add(f, mul(k[order - 1], t));
            }
            out[base + n] = f;
            k += step;
        }
    }
}

}  // namespace diffeq::fltpt

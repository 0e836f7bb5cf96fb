// The all-pole kernel families as templates over precision, the complexity
// of input and coefficients and the a0 variant; each instance is one member
// of the all-pole kernel table. A real input meeting complex coefficients
// enters as (x, +0). v − p is written v + (0 − p), except in the state
// update of the real transposed form and the first step of the real
// lattice, which subtract directly.
#pragma once

#include <cstdint>

#include "diffeq/allpole_fltpt_cache.h"
#include "fir_kernel_templates.h"  // FirTypes, latticeValue, conjTimes
#include "recursive_kernel_ops.h"

namespace diffeq::fltpt {

template <class T, bool InC, bool CoC>
struct AllPoleView {
    using In = typename FirTypes<T, InC, CoC>::In;
    using K = typename FirTypes<T, InC, CoC>::Coeff;
    using V = typename FirTypes<T, InC, CoC>::Out;

    const In* in;
    V* out;
    V* states;
    const K* coeffs;
    std::int32_t frame, channels;

    explicit AllPoleView(const FilterFltptAllPoleSFcnCache* c)
        : in(static_cast<const In*>(c->inputData)),
          out(static_cast<V*>(c->outputData)),
          states(static_cast<V*>(c->stateData)),
          coeffs(static_cast<const K*>(c->coeffData)),
          frame(c->frameLength),
          channels(c->numChannels) {}

    V sample(std::int64_t base, std::int32_t j) const { return latticeValue<V>(in[base + j]); }
};

// Direct form over a ring B of S = M + 1 past outputs; index p shared by all
// channels: v = x − Σ a(k)·B[(p + k − 1) mod S] (a real coefficient promoted
// to (a, +0)), y = v / a0, then p moves to the slot after the last one read
// and receives y.
template <class T, bool InC, bool CoC, bool A0One>
void allPoleDFKernel(FilterFltptAllPoleSFcnCache* c) {
    using View = AllPoleView<T, InC, CoC>;
    using V = typename View::V;
    using K = typename View::K;
    const View d(c);
    const std::int32_t S = c->statesPerChannel;
    const std::int32_t M = S - 1;
    const std::int64_t step = c->oneCoeffSetPerFrame ? 0 : S;
    const std::int32_t start = *c->circIndex;
    std::int32_t p = start;
    for (std::int32_t ch = 0; ch < d.channels; ++ch) {
        V* ring = d.states + static_cast<std::int64_t>(ch) * S;
        const std::int64_t base = static_cast<std::int64_t>(ch) * d.frame;
        const K* a = d.coeffs;
        p = start;
        for (std::int32_t j = 0; j < d.frame; ++j) {
            V v = d.sample(base, j);
            std::int32_t q = p;
            for (std::int32_t k = 1; k <= M; ++k) {
                v = subViaNeg(v, product<true>(a[k], ring[q]));
                if (++q == S) q = 0;
            }
            V y = v;
            if constexpr (!A0One) y = quotient(v, a[0]);
            p = q;
            ring[p] = y;
            d.out[base + j] = y;
            a += step;
        }
    }
    *c->circIndex = p;
}

// Transposed direct form: v = x + z0, y = v / a0, z(k) = z(k+1) − a(k+1)·y
// for k = 0..M−1, z(M) the constant zero; a real coefficient scales each
// part of complex y.
template <class T, bool InC, bool CoC, bool A0One>
void allPoleTDFKernel(FilterFltptAllPoleSFcnCache* c) {
    using View = AllPoleView<T, InC, CoC>;
    using V = typename View::V;
    using K = typename View::K;
    const View d(c);
    const std::int32_t S = c->statesPerChannel;
    const std::int32_t M = c->order;
    const std::int64_t step = c->oneCoeffSetPerFrame ? 0 : S;
    for (std::int32_t ch = 0; ch < d.channels; ++ch) {
        V* z = d.states + static_cast<std::int64_t>(ch) * S;
        const std::int64_t base = static_cast<std::int64_t>(ch) * d.frame;
        const K* a = d.coeffs;
        for (std::int32_t j = 0; j < d.frame; ++j) {
            V y = add(d.sample(base, j), z[0]);
            if constexpr (!A0One) y = quotient(y, a[0]);
            d.out[base + j] = y;
            for (std::int32_t k = 0; k < M; ++k) {
                const V p = product<false>(a[k + 1], y);
                if constexpr (kIsReal<V>) {
                    z[k] = z[k + 1] - p;
                } else {
                    z[k] = subViaNeg(z[k + 1], p);
                }
            }
            a += step;
        }
    }
}

// Lattice of K reflection coefficients; g(m) the backward value of stage m
// one sample late. f = x − κK·g(K−1); for m = K−1..1: f = f − κm·g(m−1),
// g(m) = g(m−1) + conj(κm)·f; g(0) = f = y. The forward path promotes a
// real coefficient to (κ, +0), the backward path scales each part.
template <class T, bool InC, bool CoC>
void allPoleLatticeKernel(FilterFltptAllPoleSFcnCache* c) {
    using View = AllPoleView<T, InC, CoC>;
    using V = typename View::V;
    using K = typename View::K;
    const View d(c);
    const std::int32_t order = c->order;
    const std::int64_t step = c->oneCoeffSetPerFrame ? 0 : order;
    for (std::int32_t ch = 0; ch < d.channels; ++ch) {
        V* g = d.states + static_cast<std::int64_t>(ch) * order;
        const std::int64_t base = static_cast<std::int64_t>(ch) * d.frame;
        const K* kappa = d.coeffs;
        for (std::int32_t j = 0; j < d.frame; ++j) {
            const V x = d.sample(base, j);
            const V last = product<true>(kappa[order - 1], g[order - 1]);
            V f;
            if constexpr (kIsReal<V>) {
                f = x - last;
            } else {
                f = subViaNeg(x, last);
            }
            for (std::int32_t m = order - 1; m >= 1; --m) {
                f = subViaNeg(f, product<true>(kappa[m - 1], g[m - 1]));
                g[m] = add(g[m - 1], conjTimes(kappa[m - 1], f));
            }
            g[0] = f;
            d.out[base + j] = f;
            kappa += step;
        }
    }
}

}  // namespace diffeq::fltpt

// Direct form II: per channel a ring of L = max(N, M) + 1 node values w,
// one circular index shared by all channels. d = 0 − Σ a(k)·w[n−k],
// s = 0 + Σ b(k)·w[n−k], w = (d + x)·g with g = 1/a0 (unless a0 is declared
// 1), y = w·b0 + s. A real factor meeting complex data is promoted to
// (a, +0); a real input joins the real part of d only.
#pragma once

#include <algorithm>

#include "iir_kernel_types.h"

namespace diffeq::fltpt {

template <class T, bool InC, bool CoC, bool A0One>
void iirDF2Kernel(FilterFltptIIRSFcnCache* c) {
    using View = IirView<T, InC, CoC>;
    using V = typename View::V;
    using K = typename View::K;
    const View d(c);
    const std::int32_t N = d.numOrder, M = d.denOrder, L = d.statesPerChannel;
    const std::int32_t both = std::min(N, M), longest = std::max(N, M);
    const std::int32_t start = *c->circIndex;
    std::int32_t r = start;
    for (std::int32_t ch = 0; ch < d.channels; ++ch) {
        V* ring = d.states + static_cast<std::int64_t>(ch) * L;
        const std::int64_t base = static_cast<std::int64_t>(ch) * d.frame;
        const K* b = d.num;
        const K* a = d.den;
        r = start;
        K g{};
        if constexpr (!A0One) g = reciprocal(a[0]);
        for (std::int32_t j = 0; j < d.frame; ++j) {
            if constexpr (!A0One) {
                if (d.denStep != 0) g = reciprocal(a[0]);
            }
            V den{};
            V num{};
            std::int32_t k = 1;
            for (; k <= both; ++k) {
                const V v = ring[r];
                den = sub(den, product<true>(a[k], v));
                num = add(num, product<true>(b[k], v));
                if (++r == L) r = 0;
            }
            for (; k <= longest; ++k) {
                const V v = ring[r];
                if (k <= M) den = sub(den, product<true>(a[k], v));
                else num = add(num, product<true>(b[k], v));
                if (++r == L) r = 0;
            }
            V w = addToRealPart(den, d.in[base + j]);
            if constexpr (!A0One) w = product<true>(g, w);
            ring[r] = w;
            d.out[base + j] = add(product<true>(b[0], w), num);
            b += d.numStep;
            a += d.denStep;
        }
    }
    *c->circIndex = r;
}

}  // namespace diffeq::fltpt

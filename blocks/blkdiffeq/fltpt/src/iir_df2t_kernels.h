// Direct form II transposed: per channel L − 1 partial sums and a constant
// zero. t = b0·x + z0, y = t·g with g = 1/a0 (unless a0 is declared 1),
// z(k−1) = (b(k)·x + z(k)) − a(k)·y, a term beyond its set left out.
// b(k)·x and a(k)·y scale each part when a real coefficient meets complex
// data; g meets complex t as (g, +0).
#pragma once

#include <algorithm>

#include "iir_kernel_types.h"

namespace diffeq::fltpt {

template <class T, bool InC, bool CoC, bool A0One>
void iirDF2TKernel(FilterFltptIIRSFcnCache* c) {
    using View = IirView<T, InC, CoC>;
    using V = typename View::V;
    using K = typename View::K;
    const View d(c);
    const std::int32_t N = d.numOrder, M = d.denOrder;
    const std::int32_t both = std::min(N, M);
    for (std::int32_t ch = 0; ch < d.channels; ++ch) {
        V* z = d.states + static_cast<std::int64_t>(ch) * d.statesPerChannel;
        const std::int64_t base = static_cast<std::int64_t>(ch) * d.frame;
        const K* b = d.num;
        const K* a = d.den;
        K g{};
        if constexpr (!A0One) g = reciprocal(a[0]);
        for (std::int32_t j = 0; j < d.frame; ++j) {
            if constexpr (!A0One) {
                if (d.denStep != 0) g = reciprocal(a[0]);
            }
            const V x = d.sample(base, j);
            const V t = add(product<false>(b[0], x), z[0]);
            V y = t;
            if constexpr (!A0One) y = product<true>(g, t);
            d.out[base + j] = y;
            std::int32_t k = 1;
            for (; k <= both; ++k) z[k - 1] = sub(add(product<false>(b[k], x), z[k]), product<false>(a[k], y));
            for (; k <= N; ++k) z[k - 1] = add(product<false>(b[k], x), z[k]);
            for (; k <= M; ++k) z[k - 1] = sub(z[k], product<false>(a[k], y));
            b += d.numStep;
            a += d.denStep;
        }
    }
}

}  // namespace diffeq::fltpt

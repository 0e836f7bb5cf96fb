// Direct form I transposed: the all-pole part, then the all-zero part, each
// a transposed chain ended by a constant zero. w = (x − p0)·(1/a0),
// y = w·b0 + z0, z(k) = w·b(k+1) + z(k+1), p(k) = w·a(k+1) + p(k+1).
// With complex data and real coefficients 1/a0 scales both parts of w and
// every coefficient meets w as (b, +0).
#pragma once

#include "iir_kernel_types.h"

namespace diffeq::fltpt {

template <class T, bool InC, bool CoC, bool A0One>
void iirDF1TKernel(FilterFltptIIRSFcnCache* c) {
    using View = IirView<T, InC, CoC>;
    using V = typename View::V;
    using K = typename View::K;
    const View d(c);
    const std::int32_t N = d.numOrder, M = d.denOrder;
    for (std::int32_t ch = 0; ch < d.channels; ++ch) {
        V* z = d.states + static_cast<std::int64_t>(ch) * d.statesPerChannel;
        V* p = z + (N + 1);
        const std::int64_t base = static_cast<std::int64_t>(ch) * d.frame;
        const K* b = d.num;
        const K* a = d.den;
        K r{};
        if constexpr (!A0One) r = reciprocal(a[0]);
        for (std::int32_t j = 0; j < d.frame; ++j) {
            if constexpr (!A0One) {
                if (d.denStep != 0) r = reciprocal(a[0]);
            }
            V w = sub(d.sample(base, j), p[0]);
            if constexpr (!A0One) w = product<false>(r, w);
            d.out[base + j] = add(product<true>(b[0], w), z[0]);
            for (std::int32_t k = 0; k < N; ++k) z[k] = add(product<true>(b[k + 1], w), z[k + 1]);
            for (std::int32_t k = 0; k < M; ++k) p[k] = add(product<true>(a[k + 1], w), p[k + 1]);
            b += d.numStep;
            a += d.denStep;
        }
    }
}

}  // namespace diffeq::fltpt

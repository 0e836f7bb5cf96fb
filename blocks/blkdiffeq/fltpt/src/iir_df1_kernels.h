// Direct form I: per channel a ring of the last N inputs and a ring of the
// last M outputs (one free slot each), two circular indices shared by all
// channels. acc = x·b0 + Σ slot·b(k) − Σ slot·a(k), each denominator term
// subtracted as acc + (0 − p); y = acc·(1/a0) unless a0 is declared 1.
// A real coefficient meeting complex data scales each part.
#pragma once

#include "iir_kernel_types.h"

namespace diffeq::fltpt {

template <class T, bool InC, bool CoC, bool A0One>
void iirDF1Kernel(FilterFltptIIRSFcnCache* c) {
    using View = IirView<T, InC, CoC>;
    using V = typename View::V;
    using K = typename View::K;
    const View d(c);
    const std::int32_t N = d.numOrder, M = d.denOrder;
    const std::int32_t startZero = c->circIndex[0], startPole = c->circIndex[1];
    std::int32_t pz = startZero, pp = startPole;
    for (std::int32_t ch = 0; ch < d.channels; ++ch) {
        V* zeroRing = d.states + static_cast<std::int64_t>(ch) * d.statesPerChannel;
        V* poleRing = zeroRing + (N + 1);
        const std::int64_t base = static_cast<std::int64_t>(ch) * d.frame;
        const K* b = d.num;
        const K* a = d.den;
        pz = startZero;
        pp = startPole;
        K r{};
        if constexpr (!A0One) r = reciprocal(a[0]);
        for (std::int32_t j = 0; j < d.frame; ++j) {
            if constexpr (!A0One) {
                if (d.denStep != 0) r = reciprocal(a[0]);
            }
            const V x = d.sample(base, j);
            V acc = product<false>(b[0], x);
            for (std::int32_t k = 1; k <= N; ++k) {
                acc = add(acc, product<false>(b[k], zeroRing[pz]));
                if (++pz > N) pz = 0;
            }
            zeroRing[pz] = x;
            for (std::int32_t k = 1; k <= M; ++k) {
                acc = subViaNeg(acc, product<false>(a[k], poleRing[pp]));
                if (++pp > M) pp = 0;
            }
            V y = acc;
            if constexpr (!A0One) y = product<false>(r, acc);
            poleRing[pp] = y;
            d.out[base + j] = y;
            b += d.numStep;
            a += d.denStep;
        }
    }
    c->circIndex[0] = pz;
    c->circIndex[1] = pp;
}

}  // namespace diffeq::fltpt

// Direct-form FIR with real coefficients and one coefficient set per frame,
// several outputs at a time. Each output keeps the scalar kernel's order of
// operations (acc = 0 + h[0]·x, then + h[m]·x[n−m] for m = 1..order, one
// addition after another); the speed comes from running kBlock outputs side
// by side over a linear copy of the ring and the frame, lanes the compiler
// can put in vector registers without reassociating any sum. A real
// coefficient scales each part of a complex sample, so a complex sample is
// two lanes. The ring and its position are left as the scalar kernel
// leaves them.
#pragma once

#include <cstdint>
#include <cstring>

#include "diffeq/fir_fltpt_cache.h"
#include "diffeq/fltpt_element_math.h"

namespace diffeq::fltpt {

inline constexpr int kFirBlock = 8;

template <class T, bool InC>
void firDFBlockKernel(FilterFltptFIRSFcnCache* c) {
    constexpr int lanes = InC ? 2 : 1;  // scalars per sample
    constexpr int width = kFirBlock * lanes;
    const std::int64_t order = c->order;
    const std::int64_t frame = c->frameLength;
    const auto* in = static_cast<const T*>(c->inputData);
    auto* out = static_cast<T*>(c->outputData);
    auto* states = static_cast<T*>(c->stateData);
    const auto* h = static_cast<const T*>(c->coeffData);
    T* lin = reinterpret_cast<T*>(c->scratch.data());
    const std::int64_t start = *c->circIndex;
    const std::int64_t end = order > 0 ? ((start - frame) % order + order) % order : start;
    const std::size_t sampleBytes = sizeof(T) * lanes;
    for (std::int32_t ch = 0; ch < c->numChannels; ++ch) {
        T* ring = states + ch * (order + 1) * lanes;  // a slice of order + 1 per channel
        const T* x = in + ch * frame * lanes;
        T* y = out + ch * frame * lanes;
        // The history oldest first (ring[start] is the newest), then the frame.
        for (std::int64_t m = 0; m < order; ++m)
            std::memcpy(lin + (order - 1 - m) * lanes, ring + ((start + m) % order) * lanes, sampleBytes);
        std::memcpy(lin + order * lanes, x, static_cast<std::size_t>(frame) * sampleBytes);
        const T* cur = lin + order * lanes;
        std::int64_t t = 0;
        for (; t + kFirBlock <= frame; t += kFirBlock) {
            const T* x0 = cur + t * lanes;
            T acc[width];
            for (int j = 0; j < width; ++j) acc[j] = T(0) + h[0] * x0[j];
            for (std::int64_t k = 1; k <= order; ++k) {
                const T hk = h[k];
                const T* xk = x0 - k * lanes;
                for (int j = 0; j < width; ++j) acc[j] = acc[j] + hk * xk[j];
            }
            std::memcpy(y + t * lanes, acc, sizeof acc);
        }
        for (; t < frame; ++t) {
            const T* x0 = cur + t * lanes;
            for (int l = 0; l < lanes; ++l) {
                T acc = T(0) + h[0] * x0[l];
                for (std::int64_t k = 1; k <= order; ++k) acc = acc + h[k] * x0[l - k * lanes];
                y[t * lanes + l] = acc;
            }
        }
        // The ring as the scalar kernel leaves it: the newest at `end`.
        for (std::int64_t m = 0; m < order; ++m)
            std::memcpy(ring + ((end + m) % order) * lanes, cur + (frame - 1 - m) * lanes, sampleBytes);
    }
    *c->circIndex = static_cast<std::int32_t>(end);
}

}  // namespace diffeq::fltpt

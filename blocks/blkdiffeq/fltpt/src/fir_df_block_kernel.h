// Direct-form FIR with real coefficients and one coefficient set per frame,
// several outputs at a time. Each output keeps the scalar kernel's order of
// operations (acc = 0 + h[0]·x, then + h[m]·x[n−m] for m = 1..order, one
// addition after another); the speed comes from running 16 (real double) to
// 32 (real single) outputs side by side over a linear copy of the ring and
// the frame, in 16-byte vectors whose arithmetic is lane by lane, so no sum
// is reassociated. A real
// coefficient scales each part of a complex sample, so a complex sample is
// two lanes. The ring and its position are left as the scalar kernel
// leaves them.
#pragma once

#include <cstdint>
#include <cstring>

#include "diffeq/fir_fltpt_cache.h"
#include "diffeq/fltpt_element_math.h"

namespace diffeq::fltpt {

// Eight vectors of sums in flight hide the latency of each addition.
inline constexpr int kFirVectors = 8;

// A 16-byte vector of T (element-wise arithmetic, lane by lane).
template <class T>
struct Vector16;
template <>
struct Vector16<double> {
    typedef double type __attribute__((vector_size(16)));
};
template <>
struct Vector16<float> {
    typedef float type __attribute__((vector_size(16)));
};

// kFirVectors vectors of output scalars at once from x0 (the first output's
// newest sample; earlier samples `lanes` scalars apart), held in registers,
// each lane its own sum in the scalar order.
template <class T>
inline void firDFBlockOutputs(const T* x0, const T* h, std::int64_t order, int lanes, T* y) {
    using V = typename Vector16<T>::type;
    constexpr int perVector = static_cast<int>(16 / sizeof(T));
    constexpr int vectors = kFirVectors;
    const auto load = [](const T* p) {
        V v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    const auto broadcast = [](T value) {
        V v;
        for (int i = 0; i < perVector; ++i) v[i] = value;
        return v;
    };
    V acc[vectors];
    const V h0 = broadcast(h[0]);
    const V zero = broadcast(T(0));
    for (int v = 0; v < vectors; ++v) acc[v] = zero + h0 * load(x0 + v * perVector);
    for (std::int64_t k = 1; k <= order; ++k) {
        const V hk = broadcast(h[k]);
        const T* xk = x0 - k * lanes;
        for (int v = 0; v < vectors; ++v) acc[v] = acc[v] + hk * load(xk + v * perVector);
    }
    std::memcpy(y, acc, sizeof acc);
}

template <class T, bool InC>
void firDFBlockKernel(FilterFltptFIRSFcnCache* c) {
    constexpr int lanes = InC ? 2 : 1;  // scalars per sample
    constexpr int block = kFirVectors * static_cast<int>(16 / sizeof(T)) / lanes;  // samples at once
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
        for (; t + block <= frame; t += block) firDFBlockOutputs<T>(cur + t * lanes, h, order, lanes, y + t * lanes);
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
        // One coefficient: the single slot receives every input, never read.
        if (order == 0 && frame > 0) std::memcpy(ring + start * lanes, cur + (frame - 1) * lanes, sampleBytes);
    }
    *c->circIndex = static_cast<std::int32_t>(end);
}

}  // namespace diffeq::fltpt

// The combining sums of the five codes, written out term by term over a
// combiner W that forms and adds them:
//   W::begin(place, K)             sums and energy to zero
//   W::add(k, h, y, conjH, negate) symbol k += ±(conj(h)·y or h·conj(y)),
//                                  channel operand first
//   W::energy(h)                   energy += conj(h)·h
//   W::finish(place, K)            each symbol's sum divided by the energy
// For every receive antenna, symbol by symbol in the listed order; the
// energy term of antenna a follows s1's term that uses h_a. The channel is
// read at the block's first time slot only.
#pragma once

#include <cstddef>
#include <cstdint>

// One code block j of stream x.
struct CombPlace {
    std::ptrdiff_t x;
    std::ptrdiff_t slot0;  // T*j
    std::ptrdiff_t sym0;   // K*j
    std::ptrdiff_t inDim0;
    std::ptrdiff_t inDim01Len;
    std::ptrdiff_t inDim012Len;

    // Received sample of slot t (0-based within the block) on antenna r.
    std::ptrdiff_t y(int t, int r) const { return x + (slot0 + t) * inDim0 + r * inDim01Len; }
    // Channel estimate of transmit antenna a (0-based) to receive antenna r.
    std::ptrdiff_t h(int a, int r) const { return x + slot0 * inDim0 + a * inDim01Len + r * inDim012Len; }
    // Output element of symbol k of the block.
    std::ptrdiff_t out(int k) const { return x + (sym0 + k) * inDim0; }
};

// Runs code(place) for every complete code block of every stream.
template <class Code>
void forEachCombBlock(std::int32_t inDim0, std::int32_t inDim1, std::int32_t inDim01Len, std::int32_t inDim012Len,
                      int K, int T, Code&& code) {
    const std::ptrdiff_t streams = inDim0;
    const std::ptrdiff_t blocks = inDim1 / T;
    for (std::ptrdiff_t x = 0; x < streams; ++x) {
        for (std::ptrdiff_t j = 0; j < blocks; ++j) {
            code(CombPlace{x, T * j, K * j, streams, inDim01Len, inDim012Len});
        }
    }
}

namespace ostbc_sums {

inline constexpr bool kConjH = true;   // conj(h)·y
inline constexpr bool kConjY = false;  // h·conj(y)
inline constexpr bool kPlus = false;
inline constexpr bool kMinus = true;

// s1: conj(h1)y1 + h2 conj(y2);  s2: conj(h2)y1 - h1 conj(y2)
template <class W>
void twoAntennas(W& w, const CombPlace& p, int numRx) {
    w.begin(p, 2);
    for (int r = 0; r < numRx; ++r) {
        w.add(0, p.h(0, r), p.y(0, r), kConjH, kPlus);
        w.energy(p.h(0, r));
        w.add(0, p.h(1, r), p.y(1, r), kConjY, kPlus);
        w.energy(p.h(1, r));
        w.add(1, p.h(1, r), p.y(0, r), kConjH, kPlus);
        w.add(1, p.h(0, r), p.y(1, r), kConjY, kMinus);
    }
    w.finish(p, 2);
}

// s1: conj(h1)y1 + h2 conj(y2) - h3 conj(y3)
// s2: conj(h2)y1 - h1 conj(y2) - h3 conj(y4)
// s3: conj(h3)y1 + h1 conj(y3) + h2 conj(y4)
template <class W>
void threeAntennasRate3of4(W& w, const CombPlace& p, int numRx) {
    w.begin(p, 3);
    for (int r = 0; r < numRx; ++r) {
        w.add(0, p.h(0, r), p.y(0, r), kConjH, kPlus);
        w.energy(p.h(0, r));
        w.add(0, p.h(1, r), p.y(1, r), kConjY, kPlus);
        w.energy(p.h(1, r));
        w.add(0, p.h(2, r), p.y(2, r), kConjY, kMinus);
        w.energy(p.h(2, r));
        w.add(1, p.h(1, r), p.y(0, r), kConjH, kPlus);
        w.add(1, p.h(0, r), p.y(1, r), kConjY, kMinus);
        w.add(1, p.h(2, r), p.y(3, r), kConjY, kMinus);
        w.add(2, p.h(2, r), p.y(0, r), kConjH, kPlus);
        w.add(2, p.h(0, r), p.y(2, r), kConjY, kPlus);
        w.add(2, p.h(1, r), p.y(3, r), kConjY, kPlus);
    }
    w.finish(p, 3);
}

// s1: conj(h1)y1 + h2 conj(y2) + conj(h3)y3
// s2: conj(h2)y1 - h1 conj(y2) - h3 conj(y4)
template <class W>
void threeAntennasRate1of2(W& w, const CombPlace& p, int numRx) {
    w.begin(p, 2);
    for (int r = 0; r < numRx; ++r) {
        w.add(0, p.h(0, r), p.y(0, r), kConjH, kPlus);
        w.energy(p.h(0, r));
        w.add(0, p.h(1, r), p.y(1, r), kConjY, kPlus);
        w.energy(p.h(1, r));
        w.add(0, p.h(2, r), p.y(2, r), kConjH, kPlus);
        w.energy(p.h(2, r));
        w.add(1, p.h(1, r), p.y(0, r), kConjH, kPlus);
        w.add(1, p.h(0, r), p.y(1, r), kConjY, kMinus);
        w.add(1, p.h(2, r), p.y(3, r), kConjY, kMinus);
    }
    w.finish(p, 2);
}

// s1: conj(h1)y1 + h2 conj(y2) - h3 conj(y3) - conj(h4)y4
// s2: conj(h2)y1 - h1 conj(y2) + conj(h4)y3 - h3 conj(y4)
// s3: conj(h3)y1 + conj(h4)y2 + h1 conj(y3) + h2 conj(y4)
template <class W>
void fourAntennasRate3of4(W& w, const CombPlace& p, int numRx) {
    w.begin(p, 3);
    for (int r = 0; r < numRx; ++r) {
        w.add(0, p.h(0, r), p.y(0, r), kConjH, kPlus);
        w.energy(p.h(0, r));
        w.add(0, p.h(1, r), p.y(1, r), kConjY, kPlus);
        w.energy(p.h(1, r));
        w.add(0, p.h(2, r), p.y(2, r), kConjY, kMinus);
        w.energy(p.h(2, r));
        w.add(0, p.h(3, r), p.y(3, r), kConjH, kMinus);
        w.energy(p.h(3, r));
        w.add(1, p.h(1, r), p.y(0, r), kConjH, kPlus);
        w.add(1, p.h(0, r), p.y(1, r), kConjY, kMinus);
        w.add(1, p.h(3, r), p.y(2, r), kConjH, kPlus);
        w.add(1, p.h(2, r), p.y(3, r), kConjY, kMinus);
        w.add(2, p.h(2, r), p.y(0, r), kConjH, kPlus);
        w.add(2, p.h(3, r), p.y(1, r), kConjH, kPlus);
        w.add(2, p.h(0, r), p.y(2, r), kConjY, kPlus);
        w.add(2, p.h(1, r), p.y(3, r), kConjY, kPlus);
    }
    w.finish(p, 3);
}

// s1: conj(h1)y1 + h2 conj(y2) + conj(h3)y3 + h4 conj(y4)
// s2: conj(h2)y1 - h1 conj(y2) + conj(h4)y3 - h3 conj(y4)
template <class W>
void fourAntennasRate1of2(W& w, const CombPlace& p, int numRx) {
    w.begin(p, 2);
    for (int r = 0; r < numRx; ++r) {
        w.add(0, p.h(0, r), p.y(0, r), kConjH, kPlus);
        w.energy(p.h(0, r));
        w.add(0, p.h(1, r), p.y(1, r), kConjY, kPlus);
        w.energy(p.h(1, r));
        w.add(0, p.h(2, r), p.y(2, r), kConjH, kPlus);
        w.energy(p.h(2, r));
        w.add(0, p.h(3, r), p.y(3, r), kConjY, kPlus);
        w.energy(p.h(3, r));
        w.add(1, p.h(1, r), p.y(0, r), kConjH, kPlus);
        w.add(1, p.h(0, r), p.y(1, r), kConjY, kMinus);
        w.add(1, p.h(3, r), p.y(2, r), kConjH, kPlus);
        w.add(1, p.h(2, r), p.y(3, r), kConjY, kMinus);
    }
    w.finish(p, 2);
}

}  // namespace ostbc_sums

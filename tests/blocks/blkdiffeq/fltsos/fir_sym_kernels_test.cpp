// Symmetric and antisymmetric FIR on hand-built objects: every instance
// against direct convolution with the mirrored taps, the unread half, the
// circular index, the complex rules, the one-tap gain kernel, and the
// arrays the object owns.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "template_rigs.h"

using rigs::Cx;
using rigs::CxVec;
using rigs::SymRig;

namespace {

CxVec randomIntegers(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> u(-8, 8);
    CxVec v;
    for (std::size_t i = 0; i < n; ++i) v.emplace_back(u(gen), u(gen));
    return v;
}

// The values as the element type of a row sees them (real parts only for
// a real element).
template <class E>
CxVec seenAs(const CxVec& v) {
    return rigs::backVector(rigs::asVector<E>(v));
}

// All N taps: h[N−1−k] = ±h[k], the middle tap of an odd N at its own value.
CxVec mirrored(const CxVec& h, bool antisymmetric) {
    const std::size_t n = h.size();
    CxVec full(h);
    for (std::size_t k = 0; k < n / 2; ++k) full[n - 1 - k] = antisymmetric ? -h[k] : h[k];
    return full;
}

CxVec convolve(const CxVec& h, const CxVec& x) {
    CxVec y(x.size());
    for (std::size_t n = 0; n < x.size(); ++n)
        for (std::size_t m = 0; m < h.size() && m <= n; ++m) y[n] += h[m] * x[n - m];
    return y;
}

}  // namespace

TEST(FirSymFltptKernels, EveryInstanceEqualsConvolutionWithTheMirroredTaps) {
    rigs::forEachRow([]<int Row>() {
        using R = SymRig<Row>;
        for (int taps : {2, 3, 4, 7, 8}) {
            for (int structure : {3, 4}) {
                const CxVec h = seenAs<typename R::CoefE>(randomIntegers(static_cast<std::size_t>(taps), 1u + taps));
                const CxVec x = seenAs<typename R::InE>(randomIntegers(15, 2u + taps));
                R rig(structure, h, 5, 1);
                EXPECT_EQ(rig.run(x), convolve(mirrored(h, structure == 4), x))
                    << "row " << Row << " N " << taps << " structure " << structure;
            }
        }
    });
}

TEST(FirSymFltptKernels, CoefficientsPastTheFirstHalfAreNeverRead) {
    for (int taps : {4, 5}) {
        CxVec h = {Cx(2, 0), Cx(-3, 0), Cx(1, 0), Cx(5, 0), Cx(7, 0)};
        h.resize(static_cast<std::size_t>(taps));
        CxVec changed = h;
        for (std::size_t k = (h.size() + 1) / 2; k < h.size(); ++k) changed[k] = Cx(100.0 + k, 0);
        const CxVec x = seenAs<double>(randomIntegers(9, 4u));
        SymRig<4> a(3, h, 3, 1), b(3, changed, 3, 1);
        EXPECT_EQ(a.run(x), b.run(x)) << taps;
    }
}

TEST(FirSymFltptKernels, TheIndexMovesBackByTheFrameLength) {
    struct Case {
        int taps;
        std::int32_t start, after;
    };
    // Two channels, frames of 4: (c − 4) mod (N − 1); N − 1 = 2 or 4 divides 4.
    for (const Case& c : {Case{4, 1, 0}, Case{7, 1, 3}, Case{8, 6, 2}, Case{3, 1, 1}, Case{5, 2, 2}}) {
        SymRig<4> rig(3, CxVec(static_cast<std::size_t>(c.taps), Cx(1, 0)), 4, 2);
        rig.index = c.start;
        rig.step(seenAs<double>(randomIntegers(8, 5u)));
        EXPECT_EQ(rig.index, c.after) << c.taps;
    }
}

// With the states laid out for index 0 (element m is the input m + 1
// samples back), a run from another index with its states rotated gives
// the same output.
TEST(FirSymFltptKernels, BothChannelsStartFromTheStoredIndex) {
    const CxVec h = {Cx(1, 0), Cx(2, 0), Cx(-1, 0)};  // N = 3, L = 2
    SymRig<4> rig(4, h, 2, 2);
    rig.index = 1;
    rig.states = {10, 20, 30, 40};  // channel 0: x[n−1] = 20, x[n−2] = 10; channel 1: 40, 30
    const CxVec y = rig.step({Cx(1, 0), Cx(2, 0), Cx(3, 0), Cx(4, 0)});
    // y = (x − x[n−2])·h0 + x[n−1]·h1
    EXPECT_EQ(y, (CxVec{Cx((1 - 10) + 2 * 20, 0), Cx((2 - 20) + 2 * 1, 0), Cx((3 - 30) + 2 * 40, 0),
                        Cx((4 - 40) + 2 * 3, 0)}));
    EXPECT_EQ(rig.index, 1);
}

TEST(FirSymFltptKernels, AnInfiniteImaginaryCoefficientMakesTheRealPartNaN) {
    const double inf = std::numeric_limits<double>::infinity();
    SymRig<5> dbl(3, {Cx(1, inf), Cx(1, 0), Cx(1, 0), Cx(1, inf)}, 1, 1);
    SymRig<1> single(3, {Cx(1, inf), Cx(1, 0), Cx(1, 0), Cx(1, inf)}, 1, 1);
    for (const Cx& y : {dbl.step({Cx(2, 0)})[0], single.step({Cx(2, 0)})[0]}) {
        EXPECT_TRUE(std::isnan(y.real()));
        EXPECT_EQ(y.imag(), inf);
    }
}

// The shell refuses one coefficient for these structures; an object built
// with one all the same multiplies by it and leaves states and index alone.
TEST(FirSymFltptKernels, OneCoefficientRunsTheGainKernel) {
    rigs::forEachRow([]<int Row>() {
        for (int structure : {3, 4}) {
            SymRig<Row> rig(structure, {Cx(3, 1)}, 3, 2);
            rig.index = 5;
            const CxVec x = {Cx(1, 2), Cx(-2, 0), Cx(0, 1), Cx(4, -3), Cx(2, 2), Cx(-1, -1)};
            const CxVec xs = seenAs<typename SymRig<Row>::InE>(x);
            const Cx h = seenAs<typename SymRig<Row>::CoefE>({Cx(3, 1)})[0];
            const CxVec y = rig.step(x);
            for (std::size_t i = 0; i < x.size(); ++i) EXPECT_EQ(y[i], xs[i] * h) << "row " << Row << " i " << i;
            EXPECT_EQ(rig.index, 5);
        }
    });
}

// The object owns its view records, never their elements: the rigs' views
// lie over vectors, so freeing an element would be an AddressSanitizer
// error at the object's deletion; its temporaries are its own.
TEST(FirSymFltptKernels, TheObjectFreesItsRecordsAndTemporariesOnly) {
    SymRig<7> rig(3, {Cx(1, 1), Cx(2, -1), Cx(2, -1), Cx(1, 1)}, 2, 1);
    EXPECT_FALSE(rig.cache->input->owns());
    EXPECT_FALSE(rig.cache->states->owns());
    EXPECT_TRUE(rig.cache->tapSum.owns());
    EXPECT_EQ(rig.cache->accumulator.count(), 1);
    EXPECT_EQ(rig.cache->accumulator[0], std::complex<double>(0, 0));
    rig.cache.reset();
    EXPECT_EQ(rig.h.size(), 4u);
}

namespace {

// The single-precision sum in the kernels' order: the pair of h[0], then
// each later pair, then the middle tap of an odd N, each pair rounded
// before its product.
std::vector<float> singleReference(const std::vector<float>& h, bool antisymmetric, const std::vector<float>& x) {
    const std::size_t n = h.size();
    std::vector<float> y;
    auto at = [&](std::size_t t, std::size_t back) { return back <= t ? x[t - back] : 0.0f; };
    for (std::size_t t = 0; t < x.size(); ++t) {
        float acc = 0.0f;
        for (std::size_t l = 0; l < n / 2; ++l) {
            const float pair = antisymmetric ? at(t, l) - at(t, n - 1 - l) : at(t, l) + at(t, n - 1 - l);
            acc = l == 0 ? pair * h[0] : acc + pair * h[l];
        }
        if (n % 2 != 0) acc = acc + at(t, n / 2) * h[n / 2];
        y.push_back(acc);
    }
    return y;
}

}  // namespace

TEST(FirSymFltptKernels, SingleInstancesRoundEveryOperationInSinglePrecision) {
    std::mt19937 gen(17u);
    std::normal_distribution<float> d(0.0f, 1.0f);
    for (const std::size_t taps : {6u, 7u}) {
        for (const bool antisymmetric : {false, true}) {
            std::vector<float> h(taps), x(24);
            for (float& v : h) v = d(gen);
            for (float& v : x) v = d(gen);
            CxVec hs, xs;
            for (float v : h) hs.emplace_back(v, 0.0);
            for (float v : x) xs.emplace_back(v, 0.0);
            SymRig<0> single(antisymmetric ? 4 : 3, hs, 4, 1);
            SymRig<4> dbl(antisymmetric ? 4 : 3, hs, 4, 1);
            const CxVec ys = single.run(xs);
            const CxVec yd = dbl.run(xs);
            const std::vector<float> ref = singleReference(h, antisymmetric, x);
            bool differsFromRoundedDouble = false;
            for (std::size_t t = 0; t < ref.size(); ++t) {
                EXPECT_EQ(ys[t].real(), static_cast<double>(ref[t])) << taps << " " << antisymmetric << " t " << t;
                differsFromRoundedDouble |= static_cast<float>(yd[t].real()) != ref[t];
            }
            EXPECT_TRUE(differsFromRoundedDouble) << taps << " " << antisymmetric;
        }
    }
}

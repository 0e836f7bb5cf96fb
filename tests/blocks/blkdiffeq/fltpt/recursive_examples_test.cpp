// The worked examples of the IIR and all-pole kernels, bit for bit, on
// hand-built filter objects: sums and slots, circular indices, signed
// zeros, infinities and a zero a0.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "diffeq/fltpt_element_math.h"
#include "recursive_rig.h"

using namespace rig;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Both parts have to be NaN; the examples with one infinite and one NaN part check the parts
// separately.
bool isNan(Cx v) { return std::isnan(v.real()) && std::isnan(v.imag()); }

struct Example {
    std::string name;
    std::function<void()> check;
};

// Building this list only stores names and functions. The rigs are made when the test calls check,
// so each example starts from its own fresh filter object.
const std::vector<Example> kExamples = {
    {"DF1 N=2 M=1 a0=2 rings [1 2 0] [3 0]",
     [] {
         IirRig r(0, {1, -1, 2}, {2, 1}, {1, 2});
         r.states.assign({1, 2, 0, 3, 0});
         const CxVec y = r.step({3, 5});
         // ((3·1 + 1·−1) + 2·2) − 3·1 = 3, y0 = 3·0.5; then
         // ((5·1 + 3·−1) + 1·2) − 1.5·1 = 2.5, y1 = 2.5·0.5.
         EXPECT_EQ(y, (CxVec{1.5, 1.25}));
         // The first three slots are the input ring, the last two the output ring. Both are walked
         // downwards from 0: inputs go to slots 2 and 1, outputs to slots 1 and 0, which leaves
         // the indices at 1 and 0.
         EXPECT_EQ(r.states.values(), (CxVec{1, 5, 3, 1.25, 1.5}));
         EXPECT_EQ(r.circ[0], 1);
         EXPECT_EQ(r.circ[1], 0);
     }},
    {"DF1T N=1 M=2 a0=2 update order",
     [] {
         IirRig r(16, {1, 2}, {2, 1, -1});
         r.states.assign({3, 0, 1, 2, 0});
         // w = (5 − 1)·0.5 = 2, y = 2·1 + 3, z0 = 2·2 + 0, p0 = 2·1 + 2,
         // p1 = 2·−1 + 0; z1 and p2 stay 0.
         EXPECT_EQ(r.step({5}), (CxVec{5}));
         // Slots 0 and 1 are the z chain of the numerator, slots 2 to 4 the p chain of the
         // denominator. Each chain has one slot beyond its order that stays 0, so the last real
         // slot can add its neighbour like the others.
         EXPECT_EQ(r.states.values(), (CxVec{4, 0, 4, -2, 0}));
     }},
    {"DF2 N=3 M=1 initial conditions 1 2 3",
     [] {
         IirRig r(32, {1, 1, 2, -1}, {2, 0.5});
         r.states.assign({1, 2, 3, 0});
         // d = 0 − 0.5·1, w = (d + 4)·0.5 = 1.75, s = (1·1 + 2·2) + −1·3 = 2.
         EXPECT_EQ(r.step({4}), (CxVec{1.75 + 2}));
         EXPECT_EQ(r.states.values(), (CxVec{1, 2, 3, 1.75}));
         EXPECT_EQ(r.circ[0], 3);
     }},
    {"DF2 two channels L=3 index 1 frame 2",
     [] {
         IirRig r(40, {1, 0.5, 0.25}, {1, -0.5}, {2, 2});
         r.states.assign({1, 2, 0, 1, 2, 0});
         // Both channels get equal states and inputs, so equal outputs show that the second one
         // also starts from index 1. There the newest value is 2, so w = 1 + 0.5·2 = 2 and y = 2 +
         // 0.5·2 = 3; started from index 2, where the first channel ends, it would give 1.25.
         r.circ[0] = 1;
         const CxVec y = r.step({1, -2, 1, -2});
         EXPECT_EQ(r.circ[0], 2);
         EXPECT_EQ(y[0], y[2]);
         EXPECT_EQ(y[1], y[3]);
     }},
    {"DF2T b=[1 1 1] a=[1 0.5] buffer [1 2 0] x=1",
     [] {
         IirRig r(56, {1, 1, 1}, {1, 0.5});
         r.states.assign({1, 2, 0});
         // y = 1·1 + 1 = 2, then z0 = 2 + 1·1 − 0.5·2 = 2 and z1 = 0 + 1·1 = 1, the denominator
         // having no second term.
         EXPECT_EQ(r.step({1}), (CxVec{2}));
         EXPECT_EQ(r.states.values(), (CxVec{2, 1, 0}));
     }},
    {"DF1 input -0: the pole term added as 0 - p gives +0",
     [] {
         IirRig r(8, {1}, {1, 0.5});
         // −0 + (0 − 0) is +0, whereas subtracting the zero product directly, −0 − 0, would keep
         // the minus sign.
         EXPECT_FALSE(std::signbit(r.step({-0.0})[0].real()));
     }},
    {"real transposed all-pole subtracts its state update directly",
     [] {
         // z1 = -0 and a2·y = +0: z0 = -0 - 0 keeps the sign (-0 + (0 - 0)
         // would give +0).
         AllPoleRig r(24, {1, 0.5, 0.5});
         r.states.assign({-0.0, -0.0, 0});
         EXPECT_FALSE(std::signbit(r.step({0})[0].real()));
         EXPECT_TRUE(std::signbit(r.states.get(0).real()));
     }},
    {"all-pole lattice conjugate k=(0,1),(1,0)",
     [] {
         AllPoleRig r(33, {Cx(0, 1), Cx(1, 0)});
         EXPECT_EQ(r.step({1}), (CxVec{Cx(1, 0)}));
         // The step-up polynomial is 1 + (i + 1·conj(i))z⁻¹ + z⁻² = 1 + z⁻², so the second output
         // is 0. Without the conjugate the middle term would be 2i and this output −2i.
         EXPECT_EQ(r.step({0}), (CxVec{Cx(0, 0)}));
     }},
    {"all-pole direct form S=4 index 0 frame 5",
     [] {
         AllPoleRig r(8, {1, 0.5, 0.25, 0.125}, {1, 5});
         r.step({1, 2, 3, 4, 5});
         // Five samples walk a ring of four downwards: 0, 3, 2, 1, 0, 3.
         EXPECT_EQ(r.circ, 3);
     }},
    {"input -0: direct form +0, real lattice K=1 -0",
     [] {
         AllPoleRig df(8, {1, 0.5});
         const Cx y = df.step({-0.0})[0];
         EXPECT_FALSE(std::signbit(y.real()));
         AllPoleRig lat(32, {0.5});
         // The lattice subtracts its stage term from the input itself, and −0 − 0.5·0 stays −0.
         EXPECT_TRUE(std::signbit(lat.step({-0.0})[0].real()));
     }},
    {"a=[1 2], x=(inf,1) then 0: direct (-inf,NaN), transposed (-inf,-2)",
     [] {
         AllPoleRig df(10, {1, 2});
         df.step({Cx(kInf, 1)});
         // The direct form multiplies by 2 as the complex number 2 + 0i, so the imaginary part
         // contains 0·inf, which is NaN. The transposed form below scales the two parts separately
         // and keeps −2·1 = −2.
         const Cx d = df.step({0})[0];
         EXPECT_EQ(d.real(), -kInf);
         EXPECT_TRUE(std::isnan(d.imag()));
         AllPoleRig tdf(26, {1, 2});
         tdf.step({Cx(kInf, 1)});
         EXPECT_EQ(tdf.step({0})[0], Cx(-kInf, -2));
     }},
    {"DF2 rows 34 and 42, input inf+0i",
     [] {
         IirRig general(34, {1, 0.5}, {2, 0.5});
         // Scaling by 1/a0 as a complex number makes w = (inf, NaN), and the product with b0 = 1 +
         // 0i then spreads the NaN to the real part through NaN·0.
         EXPECT_TRUE(isNan(general.step({Cx(kInf, 0)})[0]));
         const Cx w = general.states.get(1);  // L = 2: w goes to slot 1
         EXPECT_EQ(w.real(), kInf);
         EXPECT_TRUE(std::isnan(w.imag()));
         IirRig one(42, {1, 0.5}, {1, 0.5});
         // Without the scaling w stays (inf, 0), so the product with b0 spoils only the imaginary
         // part, through inf·0.
         const Cx y = one.step({Cx(kInf, 0)})[0];
         EXPECT_EQ(y.real(), kInf);
         EXPECT_TRUE(std::isnan(y.imag()));
         EXPECT_EQ(one.states.get(1), Cx(kInf, 0));
     }},
    {"DF2T rows 50 and 58, input inf+0i",
     [] {
         IirRig general(50, {1, 0.5}, {2, 0.5});
         general.states.assign({Cx(1, 3), 0});
         // Here b0·x acts on each part separately and gives (inf, 3) with the state; it is the
         // complex product with 1/a0 that turns the 3 into NaN. The a0-is-one member has no such
         // product and keeps the 3.
         const Cx y = general.step({Cx(kInf, 0)})[0];
         EXPECT_EQ(y.real(), kInf);
         EXPECT_TRUE(std::isnan(y.imag()));
         IirRig one(58, {1, 0.5}, {1, 0.5});
         one.states.assign({Cx(1, 3), 0});
         EXPECT_EQ(one.step({Cx(kInf, 0)})[0], Cx(kInf, 3));
     }},
    {"complex a0 of 0: NaN in both parts from then on",
     [] {
         // These are the four structures with complex coefficients and input and a general a0. The
         // reciprocal of a complex zero is NaN in both parts, so even the zero inputs of the
         // second frame give NaN.
         for (int index : {3, 19, 35, 51}) {
             IirRig r(index, {1, Cx(0, 1)}, {0, Cx(0.5, 0)}, {1, 3});
             for (const Cx& y : r.run({1, 2, 3, 0, 0, 0})) EXPECT_TRUE(isNan(y)) << index;
         }
         for (int index : {1, 17}) {
             AllPoleRig r(index, {Cx(0, 0), Cx(0.5, 0)}, {1, 3});
             for (const Cx& y : r.run({1, 2, 3, 0, 0, 0})) EXPECT_TRUE(isNan(y)) << index;
         }
     }},
    {"real a0 of 0 from a port: IEEE infinities",
     [] {
         IirRig r(0, {1}, {0, 0.5});
         // A real a0 takes the plain division 1/0 = +inf, and the output is the finite sum times
         // that. This differs from the complex zero above, which yields NaN.
         EXPECT_EQ(r.step({1})[0], Cx(kInf, 0));
         AllPoleRig ap(16, {0, 0.5});
         EXPECT_EQ(ap.step({-1})[0], Cx(-kInf, 0));
     }},
    {"a0-is-one members keep ignoring a0 = 2",
     [] {
         // One a0-is-one member per structure. With a0 taken as 1 the outputs are 1, then 1 +
         // 0.5·1 = 1.5, then 0.5·1.5 = 0.75; dividing by the stored 2 would already make the first
         // output 0.5.
         for (int index : {8, 24, 40, 56}) {
             IirRig r(index, {1, 1}, {2, -0.5});
             EXPECT_EQ(r.run({1, 0, 0}), (CxVec{1, 1.5, 0.75})) << index;
         }
         for (int index : {8, 24}) {
             AllPoleRig r(index, {2, -0.5});
             EXPECT_EQ(r.run({1, 0}), (CxVec{1, 0.5})) << index;
         }
     }},
};

}  // namespace

TEST(RecursiveFltptKernels, WorkedExamples) {
    for (const Example& e : kExamples) {
        SCOPED_TRACE(e.name);
        e.check();
    }
}

// No channels or no samples: nothing written, the circular indices kept.
TEST(RecursiveFltptKernels, AnEmptyStepWritesNothing) {
    // One shape has no channels, the other two channels without samples. The states are filled
    // with 7 and the indices set away from 0, so that clearing or resetting them would be noticed
    // as well as advancing them.
    for (Shape shape : {Shape{0, 3}, Shape{2, 0}}) {
        for (int index = 0; index < kIirFltptKernelCount; ++index) {
            IirRig r(index, {1, 2, 3}, {2, 1}, shape);
            r.states.assign(CxVec(r.states.size(), Cx(7, 0)));
            r.circ[0] = 2;
            r.circ[1] = 1;
            r.step(CxVec(r.in.size(), Cx(1, 0)));
            EXPECT_EQ(r.states.values(), CxVec(r.states.size(), Cx(7, 0))) << index;
            EXPECT_EQ(r.circ[0], 2) << index;
            EXPECT_EQ(r.circ[1], 1) << index;
        }
        for (int index = 0; index < kAllPoleFltptKernelCount; ++index) {
            AllPoleRig r(index, {2, 1, 3}, shape);
            r.states.assign(CxVec(r.states.size(), Cx(7, 0)));
            r.circ = 2;
            r.step(CxVec(r.in.size(), Cx(1, 0)));
            EXPECT_EQ(r.states.values(), CxVec(r.states.size(), Cx(7, 0))) << index;
            EXPECT_EQ(r.circ, 2) << index;
        }
    }
}

namespace {

// The reciprocal of a0 as the IIR kernels' step list writes it.
template <class C>
C stepListReciprocal(C w) {
    using T = decltype(w.re);
    const T nan = std::numeric_limits<T>::quiet_NaN();
    const T c = w.re, d = w.im;
    if (std::isnan(c) || std::isnan(d)) return {nan, nan};
    // Dividing the smaller part by the larger keeps |t| at most 1 and avoids squaring either part,
    // which could overflow. For 2 + 1i, t = 0.5 and den = 2.5, giving 0.4 − 0.2i.
    if (std::fabs(d) < std::fabs(c)) {
        const T t = d / c, den = c + t * d;
        if (std::isnan(den) || den == T(0)) return {nan, nan};
        // The difference 0 − t gives +0 for t = +0, where a plain negation would give −0; sameBits
        // sees that.
        return {T(1) / den, (T(0) - t) / den};
    }
    // Reached only when |c| is not above |d|, so d = 0 means that both parts are zero.
    if (d == T(0)) return {nan, nan};
    const T t = c / d, den = d + t * c;
    if (std::isnan(den) || den == T(0)) return {nan, nan};
    // Adding 0 turns a t of −0 into +0 before the division. For 1 + 2i, t = 0.5 and den = 2.5,
    // giving 0.2 − 0.4i.
    return {(t + T(0)) / den, T(-1) / den};
}

template <class C>
bool sameBits(C a, C b) {
    // Comparing memory tells +0 from −0, which == does not. It also tells NaN encodings apart, so
    // the caller accepts results that are NaN in both parts separately.
    return std::memcmp(&a, &b, sizeof(C)) == 0;
}

}  // namespace

// The shared reciprocal (Smith's division of 1 + 0i) gives the bits of the
// kernels' own step list, signed zeros, infinities and NaN included.
TEST(RecursiveFltptKernels, TheReciprocalFollowsTheStepList) {
    const double values[] = {0.0, -0.0, 1.0, -1.0, 2.0, 0.75, -3.5, 1e-300, 1e300, 7.1e-3, kInf, -kInf,
                             std::numeric_limits<double>::quiet_NaN()};
    // Every ordered pair is tried, so both branches are entered, and also the ties |c| = |d|,
    // where two infinities give t = NaN.
    for (double re : values) {
        for (double im : values) {
            const creal_T d{re, im};
            const creal_T got = diffeq::fltpt::creciprocal(d), want = stepListReciprocal(d);
            EXPECT_TRUE(sameBits(got, want) || (std::isnan(got.re) && std::isnan(want.re) && std::isnan(got.im) &&
                                                 std::isnan(want.im)))
                << re << " " << im;
            const creal32_T f{float(re), float(im)};
            const creal32_T gotF = diffeq::fltpt::creciprocal(f), wantF = stepListReciprocal(f);
            EXPECT_TRUE(sameBits(gotF, wantF) || (std::isnan(gotF.re) && std::isnan(wantF.re) &&
                                                   std::isnan(gotF.im) && std::isnan(wantF.im)))
                << re << " " << im;
        }
    }
}

// The IIR and all-pole kernels on hand-built filter objects: closed forms,
// every member against an independent evaluation, the structures against
// one another, single precision computed in single, frames against single
// steps, and the all-pole lattice against its step-up polynomial and as
// the inverse of the FIR lattice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "diffeq/fir_fltpt_cache.h"
#include "recursive_rig.h"

using namespace rig;

namespace {

using LCx = std::complex<long double>;

// y = filter(b, a, x) from zero states, in long double.
CxVec differenceEquation(const CxVec& b, const CxVec& a, const CxVec& x) {
    std::vector<LCx> y(x.size());
    for (std::size_t n = 0; n < x.size(); ++n) {
        LCx acc = 0;
        for (std::size_t k = 0; k < b.size() && k <= n; ++k) acc += LCx(b[k]) * LCx(x[n - k]);
        for (std::size_t k = 1; k < a.size() && k <= n; ++k) acc -= LCx(a[k]) * y[n - k];
        y[n] = acc / LCx(a[0]);
    }
    CxVec out;
    for (const LCx& v : y) out.emplace_back(double(v.real()), double(v.imag()));
    return out;
}

// Values of the member's complexity: random in [-1, 1), or small integers.
CxVec randomValues(std::size_t n, bool complex, unsigned seed, bool integers = false) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::uniform_int_distribution<int> k(-8, 8);
    CxVec v;
    for (std::size_t i = 0; i < n; ++i) {
        const double re = integers ? k(gen) : u(gen);
        const double im = complex ? (integers ? k(gen) : u(gen)) : 0.0;
        v.emplace_back(re, im);
    }
    return v;
}

// A coefficient vector of the member's complexity (the imaginary parts
// dropped for real coefficients).
CxVec ofComplexity(CxVec v, bool complex) {
    if (!complex)
        for (Cx& z : v) z = Cx(z.real(), 0);
    return v;
}

double tolerance(const Member& m) { return m.single ? 1e-5 : 1e-12; }

void expectNear(const CxVec& got, const CxVec& want, double rel, const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    double scale = 0;
    for (const Cx& w : want) scale = std::max(scale, std::abs(w));
    for (std::size_t n = 0; n < got.size(); ++n)
        EXPECT_LE(std::abs(got[n] - want[n]), rel * std::max(scale, 1.0)) << what << " n " << n;
}

// The stable test filter: numerator of 3, denominator of 3 (poles inside
// the unit circle), a0 = 1 for the a0-is-one members and 1.25 otherwise.
struct TestFilter {
    CxVec b, a;
};
TestFilter testFilter(int index, bool longerNumerator = false) {
    const Member m(index);
    const bool a0One = (index / 8) % 2 == 1;
    const Cx a0 = a0One ? Cx(1, 0) : (m.complexCoeffs ? Cx(1, 0.75) : Cx(1.25, 0));
    TestFilter f;
    f.b = ofComplexity({Cx(0.5, 0.25), Cx(-0.3, 0.1), Cx(0.2, -0.4)}, m.complexCoeffs);
    if (longerNumerator) f.b.insert(f.b.end(), {Cx(0.1, 0.2), Cx(-0.05, 0.3)});
    f.a = ofComplexity({a0, Cx(-0.6, 0.2), Cx(0.3, -0.1)}, m.complexCoeffs);
    return f;
}

}  // namespace

// Impulse response of a one-pole filter: (−a1)^n, exactly.
TEST(RecursiveFltptKernels, OnePoleImpulseResponse) {
    CxVec impulse(12, 0);
    impulse[0] = 1;
    for (int index = 0; index < kIirFltptKernelCount; ++index) {
        IirRig r(index, {1}, {1, -0.5});
        const CxVec y = r.run(impulse);
        for (std::size_t n = 0; n < y.size(); ++n) EXPECT_EQ(y[n], Cx(std::ldexp(1.0, -int(n)), 0)) << index;
    }
    for (int index = 0; index < 32; ++index) {
        AllPoleRig r(index, {1, -0.5});
        const CxVec y = r.run(impulse);
        for (std::size_t n = 0; n < y.size(); ++n) EXPECT_EQ(y[n], Cx(std::ldexp(1.0, -int(n)), 0)) << index;
    }
}

// A constant input settles at the DC gain Σb / Σa.
TEST(RecursiveFltptKernels, DcGain) {
    const CxVec ones(300, 1);
    for (int index = 0; index < kIirFltptKernelCount; ++index) {
        const TestFilter f = testFilter(index);
        Cx sb = 0, sa = 0;
        for (const Cx& v : f.b) sb += v;
        for (const Cx& v : f.a) sa += v;
        IirRig r(index, f.b, f.a);
        const Cx y = r.run(ones).back();
        EXPECT_LE(std::abs(y - sb / sa), 10 * tolerance(Member(index))) << index;
    }
}

// Every member on random data against the difference equation in long
// double, with a longer numerator, a longer denominator and equal lengths.
TEST(RecursiveFltptKernels, EveryMemberAgainstTheDifferenceEquation) {
    for (int index = 0; index < kIirFltptKernelCount; ++index) {
        const Member m(index);
        for (int shape = 0; shape < 3; ++shape) {
            TestFilter f = testFilter(index, shape == 1);
            if (shape == 2) f.a.insert(f.a.end(), {Cx(0.1, 0), Cx(-0.05, 0)});
            const CxVec x = randomValues(40, m.complexInput, 7u + unsigned(index));
            IirRig r(index, f.b, f.a, {1, 5});
            // The reference sees the coefficients as the member stores them.
            expectNear(r.run(x), differenceEquation(r.num.values(), r.den.values(), x), tolerance(m),
                       "IIR " + std::to_string(index) + " shape " + std::to_string(shape));
        }
    }
    for (int index = 0; index < 32; ++index) {
        const Member m(index);
        const TestFilter f = testFilter(index);
        const CxVec x = randomValues(40, m.complexInput, 3u + unsigned(index));
        AllPoleRig r(index, f.a, {1, 4});
        expectNear(r.run(x), differenceEquation({1}, r.k.values(), x), tolerance(m),
                   "all-pole " + std::to_string(index));
    }
}

// On dyadic data the four structures give the same bits.
TEST(RecursiveFltptKernels, StructuresAgreeExactlyOnDyadicData) {
    for (int member = 0; member < 16; ++member) {
        const Member m(member);
        const CxVec b = ofComplexity({Cx(1, 2), Cx(-2, 1), Cx(0.5, -1)}, m.complexCoeffs);
        const CxVec a = ofComplexity({Cx(member >= 8 ? 1 : 2, 0), Cx(-0.5, 0.5), Cx(0.25, 0)}, m.complexCoeffs);
        const CxVec x = randomValues(10, m.complexInput, 11u, true);
        const CxVec df1 = IirRig(member, b, a, {1, 5}).run(x);
        for (int s = 1; s < 4; ++s) EXPECT_EQ(IirRig(member + 16 * s, b, a, {1, 5}).run(x), df1) << member << " " << s;
    }
}

// A frame of F samples gives what F steps of one sample give, two channels.
TEST(RecursiveFltptKernels, AFrameEqualsStepsOfOneSample) {
    const int F = 5;
    auto framed = [&](auto makeRig, const CxVec& x0, const CxVec& x1) {
        auto whole = makeRig(Shape{2, F});
        CxVec frame = x0;
        frame.insert(frame.end(), x1.begin(), x1.end());
        const CxVec y = whole.step(frame);
        auto single = makeRig(Shape{2, 1});
        CxVec z(2 * F);
        for (int t = 0; t < F; ++t) {
            const CxVec s = single.step({x0[std::size_t(t)], x1[std::size_t(t)]});
            z[std::size_t(t)] = s[0];
            z[std::size_t(F + t)] = s[1];
        }
        return std::make_pair(y, z);
    };
    for (int index = 0; index < kIirFltptKernelCount; ++index) {
        const Member m(index);
        const TestFilter f = testFilter(index);
        const CxVec x0 = randomValues(F, m.complexInput, 5u), x1 = randomValues(F, m.complexInput, 6u);
        const auto [y, z] = framed([&](Shape s) { return IirRig(index, f.b, f.a, s); }, x0, x1);
        EXPECT_EQ(y, z) << index;
    }
    for (int index = 0; index < kAllPoleFltptKernelCount; ++index) {
        const Member m(index);
        const CxVec k = index >= 32 ? ofComplexity({Cx(0.5, 0.25), Cx(-0.3, 0.1)}, m.complexCoeffs)
                                    : testFilter(index).a;
        const CxVec x0 = randomValues(F, m.complexInput, 5u), x1 = randomValues(F, m.complexInput, 6u);
        const auto [y, z] = framed([&](Shape s) { return AllPoleRig(index, k, s); }, x0, x1);
        EXPECT_EQ(y, z) << index;
    }
}

// Per-sample coefficient sets: sample j of every channel uses set j.
TEST(RecursiveFltptKernels, PerSampleSetsAgainstPerFrameRuns) {
    const CxVec b0 = {1, 0.5}, a0 = {2, -0.5}, b1 = {-1, 0.25}, a1 = {1, 0.25};
    for (int index = 0; index < kIirFltptKernelCount; ++index) {
        // Sets 0 and 1 alternate over a frame of two; the first sample of
        // each frame therefore sees set 0, the second set 1.
        IirRig perSample(index, {b0[0], b0[1], b1[0], b1[1]}, {a0[0], a0[1], a1[0], a1[1]}, {1, 2, true});
        const CxVec y = perSample.step({1, 2});
        // The same two samples through objects of one set each, the states
        // carried from the first to the second.
        IirRig first(index, b0, a0), second(index, b1, a1);
        const Cx y0 = first.step({1})[0];
        second.states = first.states;
        second.circ[0] = first.circ[0];
        second.circ[1] = first.circ[1];
        EXPECT_EQ(y, (CxVec{y0, second.step({2})[0]})) << index;
    }
}

namespace {

// The real members' order of operations written out in T, without rings:
// xs and ys are the past inputs and outputs (newest first), w the past node
// values of direct form II, z and p the transposed chains.
template <class T>
std::vector<T> referenceRun(int structure, bool a0One, const std::vector<T>& b, const std::vector<T>& a,
                            const std::vector<T>& x) {
    const std::size_t N = b.size() - 1, M = a.size() - 1, L = std::max(N, M) + 1;
    std::vector<T> xs(N + 1, 0), ys(M + 1, 0), w(L, 0), z(N + 1, 0), p(M + 1, 0), y;
    const T r = a0One ? T(1) : T(1) / a[0];
    for (T xn : x) {
        T out = 0;
        if (structure == 0) {
            T acc = xn * b[0];
            for (std::size_t k = 1; k <= N; ++k) acc = acc + xs[k - 1] * b[k];
            for (std::size_t k = 1; k <= M; ++k) acc = acc + (T(0) - ys[k - 1] * a[k]);
            out = a0One ? acc : acc * r;
        } else if (structure == 1) {
            T wn = xn - p[0];
            if (!a0One) wn = wn * r;
            out = wn * b[0] + z[0];
            for (std::size_t k = 0; k < N; ++k) z[k] = wn * b[k + 1] + z[k + 1];
            for (std::size_t k = 0; k < M; ++k) p[k] = wn * a[k + 1] + p[k + 1];
        } else if (structure == 2) {
            T d = 0, s = 0;
            for (std::size_t k = 1; k < L; ++k) {
                if (k <= M) d = d - a[k] * w[k - 1];
                if (k <= N) s = s + b[k] * w[k - 1];
            }
            T wn = d + xn;
            if (!a0One) wn = wn * r;
            for (std::size_t k = L - 1; k > 0; --k) w[k] = w[k - 1];
            w[0] = wn;
            out = wn * b[0] + s;
        } else {
            const T t = b[0] * xn + z[0];
            out = a0One ? t : t * r;
            for (std::size_t k = 1; k < L; ++k) {
                T v = z[k];
                if (k <= N) v = b[k] * xn + v;
                if (k <= M) v = v - a[k] * out;
                z[k - 1] = v;
            }
        }
        for (std::size_t k = N; k > 0; --k) xs[k] = xs[k - 1];
        xs[0] = xn;
        for (std::size_t k = M; k > 0; --k) ys[k] = ys[k - 1];
        ys[0] = out;
        y.push_back(out);
    }
    return y;
}

template <class T>
std::vector<T> cast(const CxVec& v) {
    std::vector<T> out;
    for (const Cx& z : v) out.push_back(T(z.real()));
    return out;
}

}  // namespace

// The real members equal the written-out order in their own precision; in
// single that is not the double result rounded.
TEST(RecursiveFltptKernels, RealMembersFollowTheirOrderInTheirPrecision) {
    const CxVec x = randomValues(30, false, 21u);
    int singleDiffersFromDouble = 0;
    for (int structure = 0; structure < 4; ++structure) {
        for (bool a0One : {false, true}) {
            const CxVec b = {0.3, -0.7, 0.45, 0.1}, a = {a0One ? 1.0 : 1.3, -0.55, 0.21};
            const int index = 16 * structure + 8 * (a0One ? 1 : 0);
            const CxVec yd = IirRig(index, b, a).run(x);
            const CxVec ys = IirRig(index + 4, b, a).run(x);
            const std::vector<double> rd = referenceRun<double>(structure, a0One, cast<double>(b), cast<double>(a),
                                                                cast<double>(x));
            const std::vector<float> rs =
                referenceRun<float>(structure, a0One, cast<float>(b), cast<float>(a), cast<float>(x));
            for (std::size_t n = 0; n < x.size(); ++n) {
                EXPECT_EQ(yd[n].real(), rd[n]) << index << " n " << n;
                EXPECT_EQ(ys[n].real(), double(rs[n])) << index + 4 << " n " << n;
                if (double(rs[n]) != double(float(rd[n]))) ++singleDiffersFromDouble;
            }
        }
    }
    EXPECT_GT(singleDiffersFromDouble, 0);
}

namespace {

// A(z) of the step-up recursion A_m = A_{m-1} + k_m z^-1 B_{m-1},
// B_m = conj(k_m) A_{m-1} + z^-1 B_{m-1}.
CxVec stepUp(const CxVec& k) {
    CxVec a = {1}, b = {1};
    for (const Cx& km : k) {
        CxVec na(a.size() + 1, 0), nb(a.size() + 1, 0);
        for (std::size_t i = 0; i < a.size(); ++i) {
            na[i] += a[i];
            na[i + 1] += km * b[i];
            nb[i] += std::conj(km) * a[i];
            nb[i + 1] += b[i];
        }
        a = na;
        b = nb;
    }
    return a;
}

}  // namespace

TEST(RecursiveFltptKernels, LatticeEqualsTheDirectFormOfItsStepUpPolynomial) {
    for (int member = 0; member < 8; ++member) {
        const Member m(member);
        const CxVec k = ofComplexity({Cx(0.5, -0.2), Cx(-0.35, 0.3), Cx(0.2, 0.1)}, m.complexCoeffs);
        const CxVec x = randomValues(30, m.complexInput, 9u);
        AllPoleRig lattice(32 + member, k, {1, 5});
        const CxVec a = stepUp(lattice.k.values());
        AllPoleRig direct(8 + member, a, {1, 5});
        expectNear(lattice.run(x), direct.run(x), tolerance(m), "lattice " + std::to_string(member));
    }
}

// The FIR lattice followed by the all-pole lattice of the same reflection
// coefficients gives the input back: exactly on dyadic values.
TEST(RecursiveFltptKernels, AllPoleLatticeUndoesTheFirLattice) {
    for (bool complex : {false, true}) {
        for (bool dyadic : {true, false}) {
            const CxVec k = dyadic ? ofComplexity({Cx(0.5, 0.25), Cx(-0.25, 0.5), Cx(0.125, -0.5)}, complex)
                                   : ofComplexity({Cx(0.41, 0.27), Cx(-0.33, 0.52), Cx(0.17, -0.6)}, complex);
            const CxVec x = randomValues(24, complex, 4u, dyadic);
            // FIR lattice, double, complex input and coefficients.
            std::vector<double> in, out(2 * x.size()), states(2 * k.size(), 0.0), coeffs;
            for (const Cx& v : x) in.insert(in.end(), {v.real(), v.imag()});
            for (const Cx& v : k) coeffs.insert(coeffs.end(), {v.real(), v.imag()});
            FirFltptArgs args;
            args.inputData = in.data();
            args.outputData = out.data();
            args.stateData = states.data();
            args.coeffData = coeffs.data();
            args.numCoeffs = args.numTaps = args.order = static_cast<std::int32_t>(k.size());
            args.frameLength = static_cast<std::int32_t>(x.size());
            args.numChannels = 1;
            args.structure = kFirFltptLattice;
            FilterFltptFIRSFcnCache fir(args, kFirFltptKernelTable[firFltptKernelIndex(true, true, false, 2)]);
            static_cast<DSPSFcnCache&>(fir).outputs();
            CxVec filtered;
            for (std::size_t n = 0; n < x.size(); ++n) filtered.emplace_back(out[2 * n], out[2 * n + 1]);

            AllPoleRig inverse(allPoleLatticeKernelIndex(true, true, false), k, {1, int(x.size())});
            const CxVec back = inverse.step(filtered);
            if (dyadic) EXPECT_EQ(back, x) << complex;
            else expectNear(back, x, 1e-12, "random inverse");
        }
    }
}

// The FIR kernels on hand-built filter objects: the edge cases of each
// structure, per-sample coefficient sets, the circular position, and the
// lattice against the polynomial of its step-up recursion.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

#include "diffeq/fir_fltpt_cache.h"

namespace {

using C = std::complex<double>;

// A filter object over caller-owned buffers, run by the table's member.
struct Bench {
    std::vector<double> in, out, states, coeffs;
    std::int32_t pos = 0;
    FirFltptArgs args;

    // The two complexity flags set the buffer widths. Input takes two doubles per sample when
    // complex, output when either input or coefficients are. Direct-form states hold past inputs
    // and so follow the input width; transposed and lattice states can turn complex from real
    // input and follow the output width. coeffs stays empty: the test fills it before step(),
    // because its length also depends on oneCoeffSetPerFrame.
    Bench(int structure, int numCoeffs, int frame, int channels, bool inC, bool coC) {
        const int w = (inC ? 2 : 1);
        const int ow = (inC || coC) ? 2 : 1;
        in.assign(static_cast<std::size_t>(frame * channels * w), 0.0);
        out.assign(static_cast<std::size_t>(frame * channels * ow), 0.0);
        // Outside the lattice this leaves spare room: four direct taps walk a ring of three
        // samples and get five slots.
        const int slice = structure == kFirFltptLattice ? numCoeffs : numCoeffs + 1;
        const int sw = structure == kFirFltptDirect ? w : ow;
        states.assign(static_cast<std::size_t>(slice * channels * sw), 0.0);
        args.numCoeffs = numCoeffs;
        args.numTaps = numCoeffs;
        args.frameLength = frame;
        args.numChannels = channels;
        // M reflection coefficients make a lattice of order M, while M taps of the other forms
        // reach back only M − 1 samples. In the direct form this order is also the length of the
        // ring.
        args.order = structure == kFirFltptLattice ? numCoeffs : numCoeffs - 1;
        args.structure = structure;
        args.oneCoeffSetPerFrame = true;
        kernelIndex = firFltptKernelIndex(coC, inC, false, structure);
    }
    int kernelIndex = 0;

    // Tests assign new vectors between calls, which can move their storage, so the pointers are
    // taken afresh each time. The cache object lives for one call; what carries over to the next
    // step is states and pos, both owned by the bench and reached through args.
    void step() {
        args.inputData = in.data();
        args.outputData = out.data();
        args.stateData = states.data();
        args.coeffData = coeffs.data();
        args.circIndex = &pos;
        FilterFltptFIRSFcnCache cache(args, kFirFltptKernelTable[kernelIndex]);
        static_cast<DSPSFcnCache&>(cache).outputs();
    }
};

}  // namespace

// Four taps give a ring of three slots that is walked downwards: the position goes 0, 2, 1, 0, and
// each input is stored at the position just reached.
TEST(FirFltptKernels, DirectFormPositionWalksTheRing) {
    Bench b(kFirFltptDirect, 4, 1, 1, false, false);
    b.coeffs = {1, 2, 3, 4};
    b.in = {5};
    b.step();
    EXPECT_EQ(b.pos, 2);
    EXPECT_EQ(b.states[2], 5.0);
    EXPECT_EQ(b.out[0], 5.0);
    b.in = {7};
    b.step();
    EXPECT_EQ(b.out[0], 7.0 + 2 * 5.0);
    b.in = {1};
    b.step();
    EXPECT_EQ(b.pos, 0);
    EXPECT_EQ(b.out[0], 1.0 + 2 * 7.0 + 3 * 5.0);
    b.in = {0};
    b.step();
    // The slots now hold 1, 7, 5 and the next one to be written is slot 2, whose 5 the last tap
    // still needs. The expected 2 + 21 + 20 = 43 appears only if the sum is formed before the new
    // input overwrites that slot.
    EXPECT_EQ(b.out[0], 2 * 1.0 + 3 * 7.0 + 4 * 5.0);
}

TEST(FirFltptKernels, OrderZeroInEachForm) {
    Bench df(kFirFltptDirect, 1, 3, 1, false, false);
    df.coeffs = {-2};
    df.in = {1, 2, 3};
    df.step();
    EXPECT_EQ(df.out, (std::vector<double>{-2, -4, -6}));
    // A ring of order 0 has nowhere to move, so three samples leave the position where it was.
    EXPECT_EQ(df.pos, 0);
    EXPECT_EQ(df.states[0], 3.0);  // receives each input, never read

    Bench tdf(kFirFltptTransposed, 1, 2, 1, false, false);
    tdf.coeffs = {3};
    // Both outputs pick up the same 0.5, since with one tap nothing refreshes this slot between
    // samples.
    tdf.states = {0.5, 0};
    tdf.in = {1, 2};
    tdf.step();
    EXPECT_EQ(tdf.out, (std::vector<double>{3.5, 6.5}));
    EXPECT_EQ(tdf.states[0], 0.5);  // the loop of partial sums is empty

    // One reflection coefficient means order 1, not 0, so unlike the two single-tap filters above
    // this one has memory, and its state slice is one slot long.
    Bench lat(kFirFltptLattice, 1, 3, 1, false, false);
    lat.coeffs = {0.5};
    lat.states = {4};
    lat.in = {1, 2, 3};
    lat.step();  // y = x + k·previous input
    EXPECT_EQ(lat.out, (std::vector<double>{1 + 0.5 * 4, 2 + 0.5 * 1, 3 + 0.5 * 2}));
    EXPECT_EQ(lat.states[0], 3.0);
}

// The direct form applies the current set to stored inputs, so the last sample of the first
// channel gives 4 + 3 + 2. In the transposed form a product is fixed when its input arrives: input
// 2 meets the set δ(n−1) and comes out one sample later, giving 1, 0, 2, and input 3 meets δ(n−2)
// and would come out only after the frame, so the last output is 4.
TEST(FirFltptKernels, PerSampleSetsFrameFourThreeCoefficients) {
    // The transposed form's partial sums were formed with the earlier sets.
    const struct {
        int structure;
        std::vector<double> expected;
    } cases[] = {{kFirFltptDirect, {1, 1, 1, 4 + 3 + 2, 10, 10, 10, 40 + 30 + 20}},
                 {kFirFltptTransposed, {1, 0, 2, 4, 10, 0, 20, 40}}};
    for (const auto& [structure, expected] : cases) {
        Bench b(structure, 3, 4, 2, false, false);
        // With this flag off, sample n reads the n-th group of three coefficients. The second
        // channel starts again at the first group, so its outputs are ten times those of the first
        // channel.
        b.args.oneCoeffSetPerFrame = false;
        b.coeffs = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};  // sets: δ, δ(n−1), δ(n−2), 1+z⁻¹+z⁻²
        b.in = {1, 2, 3, 4, 10, 20, 30, 40};
        b.step();
        EXPECT_EQ(b.out, expected) << structure;
    }
}

// Samples lie channel after channel: 1, 2 belong to the first and 3, 4 to the second. Both
// channels start from the one stored position, and two samples around a ring of two bring it back
// to 0.
TEST(FirFltptKernels, ChannelsShareTheStoredPosition) {
    Bench b(kFirFltptDirect, 3, 2, 2, false, false);
    b.coeffs = {1, 10, 100};
    b.in = {1, 2, 3, 4};
    b.step();
    EXPECT_EQ(b.pos, 0);
    EXPECT_EQ(b.out, (std::vector<double>{1, 12, 3, 34}));
    b.in = {5, 6, 7, 8};
    b.step();
    // Each channel must find its own history: 5 is followed by the first channel's 2 and 1, while
    // 7 is followed by the second channel's 4 and 3.
    EXPECT_EQ(b.out, (std::vector<double>{5 + 20 + 100, 6 + 50 + 200, 7 + 40 + 300, 8 + 70 + 400}));
}

// Member 17: the real input is promoted to (x, +0); a coefficient with an
// infinite imaginary part meets that zero and gives a NaN real part.
TEST(FirFltptKernels, LatticePromotedZeroMeetsAnInfiniteCoefficient) {
    // The output is x + k·previous = (1, 0) + (0.5, inf)·(2, 0). Its real part contains inf·0,
    // which is NaN, and its imaginary part inf·2. A shortcut that skipped the zero imaginary part
    // would give a real part of 2 instead.
    Bench b(kFirFltptLattice, 1, 1, 1, false, true);
    ASSERT_EQ(b.kernelIndex, 17);
    b.coeffs = {0.5, INFINITY};
    b.states = {2, 0};  // previous input (2, 0)
    b.in = {1};
    b.step();
    EXPECT_TRUE(std::isnan(b.out[0]));
    EXPECT_EQ(b.out[1], INFINITY);
    // The new state is the current input promoted to complex; the NaN of the output does not enter
    // it.
    EXPECT_EQ(b.states[0], 1.0);
    EXPECT_EQ(b.states[1], 0.0);
}

TEST(FirFltptKernels, TransposedRealInputComplexCoefficientsGiveComplexStates) {
    Bench b(kFirFltptTransposed, 2, 2, 1, false, true);
    b.coeffs = {1, 0, 2, 0};
    b.in = {3, 4};
    b.step();
    // The first input leaves 2·3 = 6 in the state, which the second output adds to 4; the second
    // input then leaves 2·4 = 8. The states need two doubles each although the input is real.
    EXPECT_EQ(b.out, (std::vector<double>{3, 0, 4 + 6, 0}));
    EXPECT_EQ(b.states[0], 8.0);
    EXPECT_EQ(b.states[1], 0.0);
}

// The step-up recursion A_m = A_{m−1} + k_m z⁻¹ B_{m−1},
// B_m = conj(k_m) A_{m−1} + z⁻¹ B_{m−1}, then the direct form of A_M.
static std::vector<C> stepUp(const std::vector<C>& k) {
    std::vector<C> a{1}, bb{1};
    for (const C& km : k) {
        // Both new polynomials are built from the old pair, so neither may be updated in place.
        // For k = {0.5, 0.25} the first pass gives a = {1, 0.5} and bb = {0.5, 1}, the second a =
        // {1, 0.5 + 0.25·0.5, 0.25·1} = {1, 0.625, 0.25}.
        std::vector<C> na(a.size() + 1, 0), nb(a.size() + 1, 0);
        for (std::size_t j = 0; j < a.size(); ++j) {
            na[j] += a[j];
            na[j + 1] += km * bb[j];
            nb[j] += std::conj(km) * a[j];
            nb[j + 1] += bb[j];
        }
        a = na;
        bb = nb;
    }
    return a;
}

TEST(FirFltptKernels, LatticeEqualsTheStepUpPolynomial) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-0.9, 0.9);
    for (bool complexK : {false, true}) {
        for (bool complexX : {false, true}) {
            const int m = 5, frame = 40;
            std::vector<C> k(m), x(frame);
            for (C& v : k) v = C(u(rng), complexK ? u(rng) : 0.0);
            for (C& v : x) v = C(u(rng), complexX ? u(rng) : 0.0);
            const std::vector<C> a = stepUp(k);
            Bench b(kFirFltptLattice, m, frame, 1, complexX, complexK);
            // Complex values are laid out as real and imaginary part in turn, and real ones are
            // packed without a gap, so the imaginary part is pushed only when the chosen member
            // reads it.
            for (const C& v : k) {
                b.coeffs.push_back(v.real());
                if (complexK) b.coeffs.push_back(v.imag());
            }
            for (int n = 0; n < frame; ++n) {
                b.in[static_cast<std::size_t>(complexX ? 2 * n : n)] = x[n].real();
                if (complexX) b.in[static_cast<std::size_t>(2 * n + 1)] = x[n].imag();
            }
            b.step();
            const bool cOut = complexK || complexX;
            for (int n = 0; n < frame; ++n) {
                C ref = 0;
                // Stopping at j = n stands for the zero states the bench starts with: the first
                // outputs see fewer than m past inputs.
                for (int j = 0; j <= m && j <= n; ++j) ref += a[j] * x[n - j];
                const C got = cOut ? C(b.out[2 * n], b.out[2 * n + 1]) : C(b.out[n], 0);
                EXPECT_NEAR(std::abs(got - ref), 0.0, 1e-12 * (1 + std::abs(ref))) << complexK << complexX << n;
            }
        }
    }
}

// Random data: the single members equal a single-precision evaluation in
// the direct form's order, written here, and differ from the double result
// rounded to single; the double member agrees with a long-double sum.
TEST(FirFltptKernels, SingleComputesInSingleInTheDirectFormOrder) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1, 1);
    const int n = 8, frame = 64;
    std::vector<double> h(n), x(frame);
    for (double& v : h) v = u(rng);
    for (double& v : x) v = u(rng);

    Bench d(kFirFltptDirect, n, frame, 1, false, false);
    d.coeffs = h;
    d.in = x;
    d.step();

    std::vector<float> hf(h.begin(), h.end()), xf(x.begin(), x.end()), states(static_cast<std::size_t>(n), 0.f);
    std::vector<float> out(static_cast<std::size_t>(frame));
    std::int32_t pos = 0;
    // Structure, sizes and the coefficient-set flag are taken over from the double run. The five
    // pointers must all be replaced, as the copied ones lead to double buffers.
    FirFltptArgs a = d.args;
    a.inputData = xf.data();
    a.outputData = out.data();
    a.stateData = states.data();
    a.coeffData = hf.data();
    a.circIndex = &pos;
    FilterFltptFIRSFcnCache cache(a, kFirFltptKernelTable[firFltptKernelIndex(false, false, true, kFirFltptDirect)]);
    cache.outputs();

    int differ = 0;
    for (int k = 0; k < frame; ++k) {
        // The comparison is for equality, so the order matters: newest input first, then one tap
        // older at a time, each sum rounded to float. Another order of the same terms can round
        // differently.
        float acc = 0.0f + hf[0] * xf[k];
        long double ref = static_cast<long double>(h[0]) * x[k];
        for (int m = 1; m < n && m <= k; ++m) {
            acc = acc + hf[m] * xf[k - m];
            ref += static_cast<long double>(h[m]) * x[k - m];
        }
        EXPECT_EQ(out[k], acc) << k;
        EXPECT_NEAR(d.out[k], static_cast<double>(ref), 1e-12 * (1 + std::fabs(static_cast<double>(ref)))) << k;
        differ += out[k] != static_cast<float>(d.out[k]) ? 1 : 0;
    }
    // Without at least one difference the data could not tell a member that computes in single
    // from one that computes in double and rounds at the end.
    EXPECT_GT(differ, 0);
}

namespace {

// The block form of the direct form (real coefficients, one set per frame)
// against the table's member: outputs, ring and position bit for bit over
// several frames, for every order and frame length shape (blocks of eight
// outputs and a remainder), real and complex input, double and single.
template <class T>
void compareBlockWithScalar(bool inC, int numCoeffs, int frame, int channels) {
    SCOPED_TRACE(testing::Message() << (sizeof(T) == 4 ? "single" : "double") << (inC ? " complex" : " real")
                                    << " taps " << numCoeffs << " frame " << frame << " channels " << channels);
    const int w = inC ? 2 : 1;
    const int order = numCoeffs - 1;
    std::mt19937 gen(static_cast<unsigned>(numCoeffs * 131 + frame * 7 + channels));
    std::normal_distribution<double> d(0.0, 1.0);
    std::vector<T> coeffs(static_cast<std::size_t>(numCoeffs));
    for (T& h : coeffs) h = static_cast<T>(d(gen));
    // The two kernels share input and coefficients but own their outputs, ring and position, so a
    // wrong state written by one shows up in its later frames instead of being hidden by the
    // other.
    struct Side {
        std::vector<T> out, states;
        std::int32_t pos = 0;
    } sides[2];
    for (Side& s : sides) {
        s.out.assign(static_cast<std::size_t>(frame * channels * w), T(0));
        s.states.assign(static_cast<std::size_t>((order + 1) * channels * w), T(0));
    }
    const int index = firFltptKernelIndex(false, inC, sizeof(T) == 4, kFirFltptDirect);
    const FirFltptKernel kernels[2] = {kFirFltptKernelTable[index], firFltptBlockKernel(index)};
    ASSERT_NE(kernels[1], nullptr);
    std::vector<T> in(static_cast<std::size_t>(frame * channels * w));
    // The states are carried through four frames, so a later frame starts from history and a
    // position that the kernel under test left behind itself.
    for (int step = 0; step < 4; ++step) {
        for (T& x : in) x = static_cast<T>(d(gen));
        for (int k = 0; k < 2; ++k) {
            FirFltptArgs a;
            a.inputData = in.data();
            a.outputData = sides[k].out.data();
            a.stateData = sides[k].states.data();
            a.coeffData = coeffs.data();
            a.numCoeffs = a.numTaps = numCoeffs;
            a.frameLength = frame;
            a.numChannels = channels;
            a.order = order;
            a.oneCoeffSetPerFrame = true;
            a.circIndex = &sides[k].pos;
            FilterFltptFIRSFcnCache cache(a, kernels[k]);
            static_cast<DSPSFcnCache&>(cache).outputs();
        }
        ASSERT_EQ(sides[0].pos, sides[1].pos) << "step " << step;
        ASSERT_EQ(sides[0].out, sides[1].out) << "step " << step;
        // The ring's live part: `order` samples per channel.
        for (int c = 0; c < channels; ++c) {
            // The slices are order + 1 samples apart, but the ring uses only the first order of
            // them, so the last slot is left out. With one tap there is no live state and the loop
            // compares nothing.
            for (int m = 0; m < order * w; ++m) {
                const std::size_t i = static_cast<std::size_t>(c * (order + 1) * w + m);
                ASSERT_EQ(sides[0].states[i], sides[1].states[i]) << "step " << step << " state " << i;
            }
        }
    }
}

}  // namespace

// The frame lengths give no full block (1, 5), one exact block (8), a block and five left over
// (13) and five blocks (40). One tap leaves no history, and 64 taps reach back further than the
// longest frame, so old samples must survive several steps. Frame 5 also runs three channels.
TEST(FirFltptKernels, BlockDirectFormEqualsTheScalarMember) {
    for (const int taps : {1, 2, 8, 64}) {
        for (const int frame : {1, 5, 8, 13, 40}) {
            for (const bool inC : {false, true}) {
                compareBlockWithScalar<double>(inC, taps, frame, frame == 5 ? 3 : 1);
                compareBlockWithScalar<float>(inC, taps, frame, frame == 5 ? 3 : 1);
            }
        }
    }
}

// The combiner's results: the two-antenna formula with hand-picked values,
// noiseless round trips through the encoder block for every code, layout
// and number of receive antennas, zero-energy code blocks, and the fixed
// point's outputs against the exact quotients.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "callbackbridge/host_services.h"
#include "channel_model.h"
#include "combiner_harness.h"
#include "encoder_harness.h"
#include "ostbc_codes.h"
#include "velnumeric/FixptLog.h"

namespace {

// Writes v.size() elements, so dst must have at least that much room. The cast narrows to float
// when C is the single-precision type.
template <class C>
void put(C* dst, const std::vector<cd>& v) {
    for (std::size_t i = 0; i < v.size(); ++i) {
        dst[i].re = static_cast<decltype(dst[i].re)>(v[i].real());
        dst[i].im = static_cast<decltype(dst[i].im)>(v[i].imag());
    }
}

// Received dimensions of a layout: streams S (1 for the column layouts).
std::vector<int> receivedDims(const LinkShape& s) {
    // The stream count is tested first, so one stream on one antenna becomes the column {slots, 1}
    // and not a matrix of one row. Two streams of 8 slots give {2, 8} on one antenna and {2, 8, 3}
    // on three.
    if (s.streams == 1) return {s.slots, s.numRx};
    if (s.numRx == 1) return {s.streams, s.slots};
    return {s.streams, s.slots, s.numRx};
}

// combined stays empty when the combiner refuses its setup, so that a comparison with symbols
// fails instead of passing by accident.
struct RoundTrip {
    std::vector<cd> symbols;
    std::vector<cd> combined;
};

// Symbols through the encoder plug-in, the channel, and the combiner plug-in.
template <class C>
RoundTrip roundTrip(const CodeTable& code, const LinkShape& s, std::mt19937& gen, bool gaussianIntegers) {
    // Slots must be a multiple of the code's T. Each block then carries K symbols per stream,
    // which fixes the sizes of the symbol and gain vectors below.
    const int blocks = s.slots / code.T;
    const int K = code.K;
    std::uniform_int_distribution<int> gi(-4, 4);
    std::normal_distribution<double> gauss(0.0, 1.0);
    const auto draw = [&] {
        return gaussianIntegers ? cd(gi(gen), gi(gen)) : cd(gauss(gen), gauss(gen));
    };
    RoundTrip rt;
    rt.symbols.resize(static_cast<std::size_t>(s.streams * blocks * K));
    for (cd& v : rt.symbols) v = draw();
    std::vector<C> encIn(rt.symbols.size());
    put(encIn.data(), rt.symbols);
    // The encoder takes a single stream as a column and several streams as one row each, the same
    // convention as the received layouts.
    const std::vector<int> encDims =
        s.streams == 1 ? std::vector<int>{blocks * K, 1} : std::vector<int>{s.streams, blocks * K};
    const auto encoded = encodeDirect(codeParams(code.numTx, code.rate), encDims, encIn);
    EXPECT_EQ(encoded.error, "");
    std::vector<cd> codeword(encoded.out.size());
    for (std::size_t i = 0; i < codeword.size(); ++i) codeword[i] = cd(encoded.out[i].re, encoded.out[i].im);
    std::vector<cd> gains(static_cast<std::size_t>(s.streams * blocks * code.numTx * s.numRx));
    for (cd& g : gains) {
        // A zero gain is drawn again. With integers from -4 to 4 a draw is zero once in 81 on
        // average, and a block whose gains are all zero has no energy to divide by, which would
        // turn its symbols into NaN.
        do {
            g = draw();
        } while (g == cd{});
    }
    const Link link = throughChannel(s, code.T, codeword, gains);
    // The element size tells the two types apart: 16 bytes for a pair of doubles, code 0, and
    // otherwise a pair of floats, code 1.
    DirectCombiner comb(combinerCode(code.numTx, code.rate, s.numRx), receivedDims(s), sizeof(C) == 16 ? 0 : 1);
    EXPECT_EQ(comb.error(), "");
    // An ASSERT macro can't be used in a function that returns a value, so the early return is
    // written out. It keeps the port accesses below away from a block that failed to set up.
    if (!comb.error().empty()) return rt;
    EXPECT_EQ(static_cast<std::size_t>(comb.channelWidth()), link.channel.size());
    put(comb.received<C>(), link.received);
    put(comb.channel<C>(), link.channel);
    EXPECT_EQ(comb.step(), "");
    const C* y = comb.out<C>();
    // Floats widen to double without rounding, so an exact comparison of combined with symbols is
    // also meaningful for the single-precision run.
    for (int i = 0; i < comb.outWidth(); ++i) rt.combined.emplace_back(y[i].re, y[i].im);
    return rt;
}

}  // namespace

TEST(OstbcCombining, TwoAntennaFormulaWithHandPickedValues) {
    // h1 = 1+2i, h2 = 3-i, y1 = 2+i, y2 = -1+3i: E = 15,
    // s1 = (conj(h1)y1 + h2 conj(y2))/E = (-2 - 11i)/15,
    // s2 = (conj(h2)y1 - h1 conj(y2))/E = 10i/15.
    DirectCombiner comb(combinerCode(2, 1.0, 1), {2, 1}, 0);
    ASSERT_EQ(comb.error(), "");
    creal_T* y = comb.received<creal_T>();
    y[0] = {2, 1};
    y[1] = {-1, 3};
    creal_T* h = comb.channel<creal_T>();  // [2 slots, 2 antennas]
    // The estimate is stored by columns, at index slot + 2 * antenna. So h[0] and h[2] are the
    // first slot's gains to the two antennas, and h[1] and h[3] belong to the second slot.
    h[0] = {1, 2};
    h[2] = {3, -1};
    h[1] = {1e300, -7};  // the second slot's row is never read
    h[3] = {std::nan(""), 5};
    ASSERT_EQ(comb.step(), "");
    const creal_T* s = comb.out<creal_T>();
    // The numerators and E are small integers and therefore exact, which leaves one rounding, that
    // of the division. This is why the results are compared for equality and not within a
    // tolerance.
    EXPECT_EQ(s[0].re, -2.0 / 15);
    EXPECT_EQ(s[0].im, -11.0 / 15);
    EXPECT_EQ(s[1].re, 0.0);
    EXPECT_EQ(s[1].im, 10.0 / 15);
}

TEST(OstbcCombining, NoiselessRoundTripsAreExactWithGaussianIntegers) {
    std::mt19937 gen(11);
    for (const CodeTable& code : allCodes()) {
        // The four shapes reach each branch of receivedDims: a column {3T, 1}, slots by antennas
        // {2T, 3}, streams by slots {2, 2T}, and the three-dimensional {3, T, 8}.
        for (const LinkShape& s : {LinkShape{1, 3 * code.T, code.numTx, 1}, LinkShape{1, 2 * code.T, code.numTx, 3},
                                   LinkShape{2, 2 * code.T, code.numTx, 1}, LinkShape{3, code.T, code.numTx, 8}}) {
            const RoundTrip d = roundTrip<creal_T>(code, s, gen, true);
            const RoundTrip f = roundTrip<creal32_T>(code, s, gen, true);
            EXPECT_EQ(d.combined, d.symbols) << code.name << " streams " << s.streams << " numRx " << s.numRx;
            EXPECT_EQ(f.combined, f.symbols) << code.name << " streams " << s.streams << " numRx " << s.numRx;
        }
    }
}

TEST(OstbcCombining, NoiselessRoundTripsWithinAFewUlps) {
    std::mt19937 gen(12);
    for (const CodeTable& code : allCodes()) {
        for (int numRx : {1, 2, 5}) {
            // One receiver runs with two streams and more receivers with one, so the received
            // signal is {2, 4T}, {4T, 2} or {4T, 5}.
            const LinkShape s{numRx == 1 ? 2 : 1, 4 * code.T, code.numTx, numRx};
            const RoundTrip d = roundTrip<creal_T>(code, s, gen, false);
            // Stops here if the combiner was refused, because the loop would index an empty
            // vector.
            ASSERT_EQ(d.combined.size(), d.symbols.size());
            for (std::size_t i = 0; i < d.symbols.size(); ++i) {
                // The 1 in the bound keeps an absolute tolerance for symbols close to zero, where
                // a purely relative one would shrink to nothing.
                EXPECT_NEAR(d.combined[i].real(), d.symbols[i].real(), 1e-13 * (1 + std::abs(d.symbols[i])));
                EXPECT_NEAR(d.combined[i].imag(), d.symbols[i].imag(), 1e-13 * (1 + std::abs(d.symbols[i])));
            }
            const RoundTrip f = roundTrip<creal32_T>(code, s, gen, false);
            for (std::size_t i = 0; i < f.symbols.size(); ++i) {
                EXPECT_NEAR(f.combined[i].real(), f.symbols[i].real(), 2e-5 * (1 + std::abs(f.symbols[i])));
                EXPECT_NEAR(f.combined[i].imag(), f.symbols[i].imag(), 2e-5 * (1 + std::abs(f.symbols[i])));
            }
        }
    }
}

TEST(OstbcCombining, SecondReceiverOfZerosChangesNothing) {
    std::mt19937 gen(5);
    std::normal_distribution<double> g(0.0, 1.0);
    for (const CodeTable& code : allCodes()) {
        const int slots = 2 * code.T;
        DirectCombiner one(combinerCode(code.numTx, code.rate, 1), {slots, 1}, 0);
        DirectCombiner two(combinerCode(code.numTx, code.rate, 2), {slots, 2}, 0);
        ASSERT_EQ(one.error(), "");
        ASSERT_EQ(two.error(), "");
        // Storage by columns puts the first receiver's values at the front of both blocks'
        // buffers, so the same index serves both. The second receiver's part is not written, so
        // the test relies on the harness handing out zeroed ports.
        for (int i = 0; i < slots; ++i) {
            const creal_T v{g(gen), g(gen)};
            one.received<creal_T>()[i] = v;
            two.received<creal_T>()[i] = v;
        }
        for (int i = 0; i < slots * code.numTx; ++i) {
            const creal_T v{g(gen), g(gen)};
            one.channel<creal_T>()[i] = v;
            two.channel<creal_T>()[i] = v;
        }
        ASSERT_EQ(one.step(), "");
        ASSERT_EQ(two.step(), "");
        // A byte comparison is stricter than ==: it also tells -0 from +0.
        EXPECT_EQ(std::memcmp(one.out<creal_T>(), two.out<creal_T>(), sizeof(creal_T) * one.outWidth()), 0)
            << code.name;
    }
}

TEST(OstbcCombining, ZeroEnergyBlocksGiveNaNInFloatingPoint) {
    for (int type : {0, 1}) {
        DirectCombiner comb(combinerCode(2, 1.0, 1), {6, 1}, type);
        ASSERT_EQ(comb.error(), "");
        // Three code blocks; the middle one sees an all-zero channel.
        const std::vector<cd> y{{1, 0}, {0, 1}, {5, 5}, {6, 6}, {2, 0}, {0, 2}};
        // Twelve gains are 6 slots times 2 antennas. Slots 0 and 4 open the first and third
        // blocks, and 6 + t is the same slot for the second antenna. The other slots of those
        // blocks may stay zero, since only a block's first row of gains is read.
        std::vector<cd> h(12, cd{});
        for (int t : {0, 4}) {
            h[static_cast<std::size_t>(t)] = {1, 0};
            h[static_cast<std::size_t>(6 + t)] = {0, 0};
        }
        std::vector<double> out;
        if (type == 0) {
            put(comb.received<creal_T>(), y);
            put(comb.channel<creal_T>(), h);
            ASSERT_EQ(comb.step(), "");
            for (int i = 0; i < 6; ++i) {
                out.push_back(comb.out<creal_T>()[i].re);
                out.push_back(comb.out<creal_T>()[i].im);
            }
        } else {
            put(comb.received<creal32_T>(), y);
            put(comb.channel<creal32_T>(), h);
            ASSERT_EQ(comb.step(), "");
            for (int i = 0; i < 6; ++i) {
                out.push_back(comb.out<creal32_T>()[i].re);
                out.push_back(comb.out<creal32_T>()[i].im);
            }
        }
        // Block 0: h = (1, 0): s1 = y1, s2 = -conj(y2).
        EXPECT_EQ(out[0], 1.0);
        EXPECT_EQ(out[1], 0.0);
        // y2 = i, so -conj(y2) = i: real part 0 and imaginary part 1.
        EXPECT_EQ(out[2], 0.0);
        EXPECT_EQ(out[3], 1.0);
        // These are the real and imaginary parts of the middle block's two symbols, each a 0/0.
        // The neighbouring blocks must keep their finite values.
        for (int i = 4; i < 8; ++i) EXPECT_TRUE(std::isnan(out[static_cast<std::size_t>(i)])) << type << " " << i;
        // The third block repeats the first with y = 2 and 2i, so s1 = 2 shows in out[8] and s2 =
        // 2i in out[11].
        EXPECT_EQ(out[8], 2.0);
        EXPECT_EQ(out[11], 2.0);
    }
}


// The TCM decoder's frame kernel: branch metrics against their formula,
// noiseless decoding of the 8-PSK code in the three modes, maximum likelihood
// by brute force, and the coding gain over uncoded QPSK.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "TcmCodes.h"
#include "TcmKernelHarness.h"

namespace {

using namespace tcmtest;
using Signal = std::vector<std::complex<double>>;

template <class T>
uint64_t bitsOf(T v) {
    uint64_t b = 0;
    std::memcpy(&b, &v, sizeof v);
    return b;
}

// The squares are products, as the generated code's power of 2 is (the C
// library's pow may differ from the correctly rounded product in the last bit).
TEST(TcmBranchMetrics, ImaginarySquareFirstInBothPrecisions) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-2.0, 2.0);
    const Code c = ungerboeck8psk();
    std::vector<float> reF(c.re.begin(), c.re.end()), imF(c.im.begin(), c.im.end());
    for (int trial = 0; trial < 200; ++trial) {
        const creal_T y{u(rng), u(rng)};
        double md[8];
        computeTcmBranchMetrics(3, md, c.re.data(), c.im.data(), y);
        const creal32_T yf{static_cast<float>(y.re), static_cast<float>(y.im)};
        float mf[8];
        computeTcmBranchMetrics(3, mf, reF.data(), imF.data(), yf);
        for (int p = 0; p < 8; ++p) {
            const double di = c.im[p] - y.im, dr = c.re[p] - y.re;
            ASSERT_EQ(bitsOf(md[p]), bitsOf(di * di + dr * dr)) << p;
            const double dif = imF[p] - yf.im, drf = reF[p] - yf.re;  // single differences, widened
            const float si = static_cast<float>(dif * dif), sr = static_cast<float>(drf * drf);
            ASSERT_EQ(bitsOf(mf[p]), bitsOf(si + sr)) << p;
        }
    }
}

// Continuous mode: the bits come out D symbols late, across frame
// boundaries, the first D output symbols zero.
TEST(TcmKernel, ContinuousModeDelaysByTheDepthAcrossFrames) {
    const Code c = ungerboeck8psk();
    std::mt19937 rng(1);
    const int depth = 7, frame = 5, frames = 8;
    const std::vector<int> symbols = randomSymbols(rng, frame * frames, c.k);
    Ungerboeck8pskEncoder enc;
    const Signal y = modulate(c, enc.encode(symbols));
    for (bool single : {false, true}) {
        std::vector<double> got;
        KernelDecoder<double> d(c, depth, kTcmContinuous);
        KernelDecoder<float> f(c, depth, kTcmContinuous);
        for (int i = 0; i < frames; ++i) {
            const Signal part(y.begin() + i * frame, y.begin() + (i + 1) * frame);
            const std::vector<double> bits = single ? f.frame(part) : d.frame(part);
            got.insert(got.end(), bits.begin(), bits.end());
        }
        std::vector<double> want(static_cast<size_t>(depth * c.k), 0.0);
        const std::vector<double> sent = symbolBits(symbols, c.k);
        want.insert(want.end(), sent.begin(), sent.end() - depth * c.k);
        EXPECT_EQ(got, want) << (single ? "single" : "double");
    }
}

// Truncated and terminated modes return every frame exactly, the terminated
// frames driven back to state 0 by the encoder; boolean output as bytes.
TEST(TcmKernel, FrameModesReturnEveryFrame) {
    const Code c = ungerboeck8psk();
    std::mt19937 rng(2);
    const int depth = 6;
    for (int mode : {kTcmTruncated, kTcmTerminated}) {
        KernelDecoder<double> d(c, depth, mode);
        KernelDecoder<float> f(c, depth, mode);
        for (int length : {6, 9, 20}) {
            std::vector<int> symbols = randomSymbols(rng, static_cast<size_t>(length), c.k);
            Ungerboeck8pskEncoder enc;
            std::vector<int> points = enc.encode(symbols);
            if (mode == kTcmTerminated) {
                symbols.resize(symbols.size() - 2);
                Ungerboeck8pskEncoder again;
                points = again.encode(symbols);
                const std::vector<int> tail = again.terminationSymbols();
                const std::vector<int> tailPoints = again.encode(tail);
                ASSERT_EQ(again.state(), 0);
                symbols.insert(symbols.end(), tail.begin(), tail.end());
                points.insert(points.end(), tailPoints.begin(), tailPoints.end());
            }
            const Signal y = modulate(c, points);
            const std::vector<double> want = symbolBits(symbols, c.k);
            EXPECT_EQ(d.frame(y), want) << "mode " << mode << " length " << length;
            EXPECT_EQ(f.frame(y), want) << "mode " << mode << " length " << length;
            const std::vector<uint8_t> bytes = d.frame<uint8_t>(y);
            EXPECT_EQ(std::vector<double>(bytes.begin(), bytes.end()), want);
        }
    }
}

// A one-state trellis with k = 2 over QPSK: the point sent is the symbol, so
// symbol 2 comes out as the bits 1, 0 and symbol 1 as 0, 1.
TEST(TcmKernel, TwoBitSymbolsAreWrittenMostSignificantFirst) {
    Code c;
    c.k = 2;
    c.n = 2;
    c.numStates = 1;
    c.outputs = {0, 1, 2, 3};
    c.nextStates = {0, 0, 0, 0};
    c.re = {1, 0, -1, 0};
    c.im = {0, 1, 0, -1};
    KernelDecoder<double> d(c, 1, kTcmTruncated);
    EXPECT_EQ(d.frame(Signal{{-1, 0}, {0, 1}, {0, -1}}), (std::vector<double>{1, 0, 0, 1, 1, 1}));
}

// The maximum-likelihood sequence by brute force: every input sequence from
// state 0 (ending in state 0 for the terminated mode), the one of least
// squared distance.
std::vector<double> bruteForce(const Code& c, const Signal& y, bool endInZero) {
    const size_t R = y.size();
    const uint64_t count = uint64_t{1} << (c.k * R);
    double best = std::numeric_limits<double>::infinity();
    std::vector<int> bestSymbols;
    std::vector<int> symbols(R);
    for (uint64_t seq = 0; seq < count; ++seq) {
        uint32_t state = 0;
        double d = 0;
        for (size_t i = 0; i < R; ++i) {
            const int u = static_cast<int>((seq >> (c.k * i)) & ((1u << c.k) - 1));
            symbols[i] = u;
            const uint32_t e = state + static_cast<uint32_t>(c.numStates) * static_cast<uint32_t>(u);
            d += std::norm(y[i] - std::complex<double>(c.re[c.outputs[e]], c.im[c.outputs[e]]));
            state = c.nextStates[e];
        }
        if ((!endInZero || state == 0) && d < best) {
            best = d;
            bestSymbols = symbols;
        }
    }
    return symbolBits(bestSymbols, c.k);
}

TEST(TcmKernel, FrameModesFindTheMaximumLikelihoodSequence) {
    const Code c = ungerboeck8psk();
    std::mt19937 rng(3);
    std::normal_distribution<double> noise(0.0, 0.45);
    for (int R : {1, 2, 4, 6}) {
        for (int trial = 0; trial < 4; ++trial) {
            Ungerboeck8pskEncoder enc;
            Signal y = modulate(c, enc.encode(randomSymbols(rng, static_cast<size_t>(R), c.k)));
            for (auto& v : y) v += std::complex<double>(noise(rng), noise(rng));
            for (int mode : {kTcmTruncated, kTcmTerminated}) {
                const std::vector<double> want = bruteForce(c, y, mode == kTcmTerminated);
                KernelDecoder<double> d(c, R, mode);
                KernelDecoder<float> f(c, R, mode);
                EXPECT_EQ(d.frame(y), want) << "R " << R << " mode " << mode << " trial " << trial;
                EXPECT_EQ(f.frame(y), want) << "single R " << R << " mode " << mode << " trial " << trial;
            }
        }
    }
}

// A noiseless frame that ends away from state 0: truncated mode returns it,
// terminated mode must end its walk in state 0 and so cannot.
TEST(TcmKernel, TerminatedModeStartsTheLastWalkAtStateZero) {
    const Code c = ungerboeck8psk();
    const std::vector<int> symbols = {1, 3, 0, 2, 1};
    Ungerboeck8pskEncoder enc;
    const Signal y = modulate(c, enc.encode(symbols));
    ASSERT_NE(enc.state(), 0);
    KernelDecoder<double> truncated(c, 5, kTcmTruncated);
    KernelDecoder<double> terminated(c, 5, kTcmTerminated);
    EXPECT_EQ(truncated.frame(y), symbolBits(symbols, c.k));
    const std::vector<double> got = terminated.frame(y);
    EXPECT_NE(got, symbolBits(symbols, c.k));
    EXPECT_EQ(got, bruteForce(c, y, true));
}

// Over AWGN at Eb/N0 = 6 dB the 4-state 8-PSK code (2 bits a symbol, Es = 1)
// errs at most a tenth as often as uncoded Gray QPSK, Q(sqrt(2 Eb/N0)).
TEST(TcmKernel, CodingGainOverUncodedQpsk) {
    const Code c = ungerboeck8psk();
    const double ebN0 = std::pow(10.0, 0.6);
    const double sigma = std::sqrt(1.0 / (2.0 * c.k * ebN0));  // per dimension, Es = 1
    const double uncoded = 0.5 * std::erfc(std::sqrt(2.0 * ebN0) / std::sqrt(2.0));
    std::mt19937 rng(4);
    std::normal_distribution<double> noise(0.0, sigma);
    const int depth = 30, frame = 1000, frames = 500;  // 10^6 bits
    KernelDecoder<double> d(c, depth, kTcmContinuous);
    Ungerboeck8pskEncoder enc;
    std::vector<double> delayed(static_cast<size_t>(depth * c.k), 0.0);
    long errors = 0, counted = 0;
    for (int f = 0; f < frames; ++f) {
        const std::vector<int> symbols = randomSymbols(rng, frame, c.k);
        Signal y = modulate(c, enc.encode(symbols));
        for (auto& v : y) v += std::complex<double>(noise(rng), noise(rng));
        const std::vector<double> got = d.frame(y);
        const std::vector<double> sent = symbolBits(symbols, c.k);
        delayed.insert(delayed.end(), sent.begin(), sent.end());
        for (size_t i = 0; i < got.size(); ++i) {
            if (f == 0 && i < static_cast<size_t>(depth * c.k)) continue;
            errors += got[i] != delayed[i];
            ++counted;
        }
        delayed.erase(delayed.begin(), delayed.begin() + static_cast<long>(got.size()));
    }
    const double ber = static_cast<double>(errors) / static_cast<double>(counted);
    EXPECT_LE(ber, uncoded / 10.0) << "coded " << ber << " uncoded " << uncoded;
    EXPECT_GT(counted, 990000);
}

}  // namespace

// "modmap" and every output sample against the closed form: the cosine and
// sine of each symbol's angle phi + pi/4, 7pi/4, 3pi/4, 5pi/4, phi the
// offset reduced by fmod(offset, 2 pi), computed here in double.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "oqpsk_mod_harness.h"

namespace {

using C = std::complex<double>;
constexpr double kTwoPi = 6.283185307179586;

std::vector<double> modmapOf(const std::string& offset) {
    OqpskModBlock b(OqpskModParams().set(1, offset));
    EXPECT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    EXPECT_EQ(b.proposeInputType(0, 0), "");
    EXPECT_EQ(b.proposeInputDims(0, {2, 1}), "");
    EXPECT_EQ(b.setWorkWidths(), "");
    const auto& rtp = b.record().rtps.at(0);
    EXPECT_EQ(rtp.name, "modmap");
    EXPECT_EQ(rtp.dims, (std::vector<int>{8, 1}));
    const auto* data = static_cast<const double*>(rtp.buffer.data());
    return std::vector<double>(data, data + 8);
}

TEST(ClosedForm, ModmapAtOffsetZeroHasTheSignsOfTheQuadrants) {
    const std::vector<double> m = modmapOf("0");
    const int signs[8] = {1, 1, 1, -1, -1, 1, -1, -1};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(std::signbit(m[static_cast<std::size_t>(i)]), signs[i] < 0) << i;
        EXPECT_NEAR(std::fabs(m[static_cast<std::size_t>(i)]), std::cos(0.7853981633974483), 4e-16) << i;
    }
}

TEST(ClosedForm, OffsetIsReducedByFmodKeepingItsSign) {
    EXPECT_EQ(std::fmod(7.0, kTwoPi), 0.7168146928204138);
    for (const auto& [literal, phi] : {std::pair<std::string, double>{"7.0", 0.7168146928204138},
                                       std::pair<std::string, double>{"-7.0", -0.7168146928204138}}) {
        SCOPED_TRACE(literal);
        const std::vector<double> m = modmapOf(literal);
        for (int s = 0; s < 4; ++s) {
            const C p = oqpskPoint(s, phi);
            EXPECT_EQ(m[static_cast<std::size_t>(2 * s)], p.real()) << s;
            EXPECT_EQ(m[static_cast<std::size_t>(2 * s + 1)], p.imag()) << s;
        }
    }
}

// Random integer symbols over three frames: sample 2k is (I of k, Q of
// k - 1), sample 2k + 1 (I of k, Q of k), bit for bit.
TEST(ClosedForm, EverySampleIsTheCosineAndSineOfItsSymbolsAngle) {
    std::mt19937 rng(2026u);
    for (double phi : {0.0, 0.3, -2.0, 7.0}) {
        SCOPED_TRACE(phi);
        const double reduced = std::fmod(phi, kTwoPi);
        std::vector<double> symbols(24);
        for (double& s : symbols) s = static_cast<double>(rng() % 4u);
        OqpskModRunSpec setup;
        setup.input = symbols;
        setup.frameSize = 8;
        const OqpskModRunResult run =
            runOqpskMod(OqpskModParams().set(0, "2").set(1, exactLiteral(phi)), setup, 3);
        ASSERT_EQ(run.error, "");
        ASSERT_EQ(run.samples.size(), 2 * symbols.size());
        double previousQ = 0.0;
        for (std::size_t k = 0; k < symbols.size(); ++k) {
            const C p = oqpskPoint(static_cast<int>(symbols[k]), reduced);
            EXPECT_EQ(run.samples[2 * k], C(p.real(), previousQ)) << k;
            EXPECT_EQ(run.samples[2 * k + 1], p) << k;
            previousQ = p.imag();
        }
    }
}

}  // namespace

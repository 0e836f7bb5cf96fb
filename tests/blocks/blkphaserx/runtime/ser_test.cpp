// Symbol error rates over AWGN against the closed forms, 10^6 symbols per
// point at two Es/N0 each, where the rate lies between 1e-2 and 5e-2.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "psk_harness.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The probability that a standard normal variable exceeds x; Q(0) is 0.5.
double Q(double x) {
    return 0.5 * std::erfc(x / std::sqrt(2.0));
}

// esN0 is a plain ratio, not decibels. For M = 4 the two components fail independently: at 4.0, q
// = Q(2) = 0.0228 and the rate is 0.0450. The last formula, for larger M, adds the errors across
// both neighbouring boundaries and is a close approximation at these rates.
double theory(int M, double esN0) {
    if (M == 2) return Q(std::sqrt(2 * esN0));
    if (M == 4) {
        const double q = Q(std::sqrt(esN0));
        return 2 * q - q * q;
    }
    return 2 * Q(std::sqrt(2 * esN0) * std::sin(kPi / M));
}

// Frames of AWGN-disturbed symbols through the block's callbacks.
double measuredSer(int M, double phi, double esN0, std::mt19937& rng) {
    constexpr int kSymbols = 1000000;
    constexpr int kFrame = 20000;
    // Binary mapping makes the output label equal the sent index, so the two can be compared
    // directly.
    PskBlock b(PskParams().set(0, std::to_string(M)).set(2, "1").set(4, exactLiteral(phi)).set(5, "6"));
    EXPECT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    EXPECT_EQ(b.proposeInputType(0, 0), "");
    EXPECT_EQ(b.proposeInputDims(0, {kFrame, 1}), "");
    EXPECT_EQ(b.setWorkWidths(), "");
    b.allocate();
    EXPECT_EQ(b.call("mdlStart"), "");
    std::uniform_int_distribution<int> symbolDist(0, M - 1);
    // The symbols have unit energy and the noise power 1 / esN0 is split between the two
    // components: at 4.0 each has a deviation of 0.354.
    std::normal_distribution<double> noise(0.0, std::sqrt(1.0 / (2 * esN0)));
    double* in = b.inputData<double>(0);
    const std::uint8_t* out = b.outputData<std::uint8_t>(0);
    std::vector<int> sent(kFrame);
    long errors = 0;
    for (int f = 0; f < kSymbols / kFrame; ++f) {
        for (int i = 0; i < kFrame; ++i) {
            sent[static_cast<std::size_t>(i)] = symbolDist(rng);
            const double a = phi + 2 * kPi * sent[static_cast<std::size_t>(i)] / M;
            in[2 * i] = std::cos(a) + noise(rng);
            in[2 * i + 1] = std::sin(a) + noise(rng);
        }
        EXPECT_EQ(b.outputs(), "");
        for (int i = 0; i < kFrame; ++i) {
            errors += out[i] != sent[static_cast<std::size_t>(i)];
        }
    }
    b.call("mdlTerminate");
    return static_cast<double>(errors) / kSymbols;
}

TEST(PskSymbolErrorRate, MatchesTheClosedForms) {
    struct Point {
        int M;
        double phi;
        double esN0;
    };
    const Point points[] = {{2, 0, 1.6},           {2, 0, 2.1},           {4, kPi / 4, 4.0}, {4, kPi / 4, 5.0},
                            {8, kPi / 8, 14.0},    {8, kPi / 8, 17.0},    {16, 0, 55.0},     {16, 0, 65.0}};
    // All points draw from one generator, so reordering them changes the samples each one sees.
    std::mt19937 rng(11);
    for (const Point& p : points) {
        SCOPED_TRACE(::testing::Message() << "M " << p.M << ", Es/N0 " << p.esN0);
        const double expected = theory(p.M, p.esN0);
        ASSERT_GT(expected, 1e-2);
        ASSERT_LT(expected, 5e-2);
        // At a rate of 1e-2 about 10^4 errors are counted, with a relative spread near 1 percent,
        // so 5 percent leaves ample room for chance.
        EXPECT_NEAR(measuredSer(p.M, p.phi, p.esN0, rng), expected, 0.05 * expected);
    }
}

}  // namespace

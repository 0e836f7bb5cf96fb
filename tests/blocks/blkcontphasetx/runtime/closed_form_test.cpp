// The modulator against the closed form: coefficients built from a phase
// pulse q, output sample n equal to exp(j (phi0 + 2 pi sum_i h_i a_i
// (q(n / sps - i) - q(-i)))) with the prehistory symbols included, over
// pulses, alphabets, mappings, input types, indices, prehistories, rates
// and precisions.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "cpm_closed_form.h"
#include "cpm_mod_harness.h"

namespace {

using cpmref::PhasePulse;
using Samples = std::vector<std::complex<double>>;

// Selects how inputValues writes each symbol and what runCase puts in parameters 1 and 2: the bit
// forms take bitsOf(m) elements per symbol, integers one.
enum class Input { binaryBits, grayBits, integers };
// With single, a step carries n symbols; with the other two a symbol lasts sps steps, each giving
// one sample. Multitasking also sets solver mode 2, and its output trails by one sample.
enum class Rate { single, multi, multitasking };

// One row of the tables below, filled by position, so a new field must go in at the same place in
// every row. The pulse q must have been built for the same length l. In single-rate rows symbols
// must be a multiple of n, otherwise the step count rounds down and the size check fails.
struct Case {
    const char* what;
    int m;
    Input input;
    int sourceType;  // host data type id of the input
    std::vector<double> h;
    PhasePulse q;
    int l;
    int sps;
    Rate rate;
    int n;  // symbols per frame (single-rate)
    std::vector<double> prehistory;
    double phi0;
    bool single;
    int symbols;
};

// Seventeen significant digits let a double survive the trip through text exactly, so the block
// and the reference work from the same h, phi0 and prehistory. {0.5, 0.75} gives "[0.5 0.75]".
std::string vectorLiteral(const std::vector<double>& v) {
    std::string s = "[";
    char buf[40];
    for (std::size_t i = 0; i < v.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%.17g", v[i]);
        s += (i ? " " : "") + std::string(buf);
    }
    return s + "]";
}

// Deterministic symbol indices u in 0 .. M - 1.
std::vector<int> symbolIndices(int count, int m, std::uint32_t seed) {
    std::vector<int> u(static_cast<std::size_t>(count));
    for (int& v : u) {
        // A linear congruential step that relies on unsigned wraparound modulo 2^32. The index
        // comes from the upper half of the seed because the low bits of such a generator repeat
        // after short periods.
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(m));
    }
    return u;
}

// The smallest k with 2^k >= m, so 2 gives 1 and 8 gives 3.
int bitsOf(int m) {
    int k = 0;
    while ((1 << k) < m) ++k;
    return k;
}

// The input values of the symbols: k bits each, most significant first (of
// the Gray code of u with Gray mapping), or the bipolar value.
std::vector<double> inputValues(const Case& c, const std::vector<int>& u) {
    std::vector<double> values;
    const int k = bitsOf(c.m);
    for (int v : u) {
        if (c.input == Input::integers) {
            // Maps index to odd level: for M = 4 the indices 0 1 2 3 become -3 -1 1 3.
            // expectClosedForm uses the same formula for the reference symbols, so the two must
            // change together.
            values.push_back(2.0 * v - c.m + 1);
            continue;
        }
        // For M = 4 with Gray mapping, u = 2 gives 2 ^ 1 = 3 and is sent as 1 1, while u = 3 gives
        // 3 ^ 1 = 2 and is sent as 1 0.
        const int pattern = c.input == Input::grayBits ? v ^ (v >> 1) : v;
        for (int b = k - 1; b >= 0; --b) values.push_back((pattern >> b) & 1);
    }
    return values;
}

// Runs the block on the given values and returns its output samples. The coefficients are computed
// from the same q, l and sps that the reference uses, so a mismatch points at the modulator's
// handling of them.
Samples runCase(const Case& c, const std::vector<double>& values) {
    const int k = c.input == Input::integers ? 1 : bitsOf(c.m);
    CpmModParams params;
    params.set(0, std::to_string(c.m))
        .set(1, c.input == Input::integers ? "2" : "1")
        .set(2, c.input == Input::grayBits ? "2" : "1")
        .set(3, vectorLiteral(c.h))
        .set(8, std::to_string(c.l))
        .set(9, vectorLiteral({c.phi0}))
        .set(10, std::to_string(c.sps))
        .set(11, c.rate == Rate::single ? "1" : "2")
        .set(12, cpmref::coefficientLiteral(c.q, c.l, c.sps))
        .set(13, vectorLiteral(c.prehistory))
        .set(15, c.single ? "2" : "1");
    CpmModSource source;
    source.values = values;
    source.dataType = c.sourceType;
    source.frameBased = c.rate == Rate::single;
    // Frame size counts input elements, not symbols: two symbols of Gray bits with M = 4 make a
    // frame of 4. Outside single rate one frame is exactly one symbol.
    source.frameSize = c.rate == Rate::single ? c.n * k : k;
    auto model = buildCpmModModel(params, source);
    if (c.rate == Rate::multitasking) {
        model->settings().solverMode = 2;
    }
    // Single rate with 64 symbols and n = 4 takes 16 steps; multirate with 48 symbols at 8 samples
    // each takes 384. The cast widens before the multiplication.
    const std::int64_t steps = c.rate == Rate::single ? c.symbols / c.n : static_cast<std::int64_t>(c.symbols) * c.sps;
    return runAndCollect(*model, steps);
}

// Drives the block and the closed form with the same symbols and compares every output sample. The
// size check comes first, so that missing samples cannot pass unnoticed.
void expectClosedForm(const Case& c) {
    SCOPED_TRACE(c.what);
    const std::vector<int> u = symbolIndices(c.symbols, c.m, 12345u + static_cast<std::uint32_t>(c.m));
    std::vector<double> a;
    for (int v : u) a.push_back(2.0 * v - c.m + 1);
    const Samples y = runCase(c, inputValues(c, u));
    ASSERT_EQ(y.size(), static_cast<std::size_t>(c.symbols) * c.sps);
    // Single precision gets a looser bound because the rounding of the running phase adds up over
    // the samples.
    const double tolerance = c.single ? 1e-3 : 1e-9;
    // In a multitasking model the output trails by one sample, the first
    // reading the last sub-interval of the prehistory.
    const bool trails = c.rate == Rate::multitasking;
    const cpmref::PhaseReference reference(c.q, c.l, a, c.h, c.prehistory, c.phi0);
    // The trailing output begins at x = -1 / sps but with phase phi0, so the phase that the
    // reference has already gathered there is taken off all samples. For L = 1 no prehistory
    // symbol contributes and lead is 0; for L = 3 the prehistory tails make it nonzero.
    const double lead = trails ? reference(-1.0 / c.sps) - c.phi0 : 0.0;
    for (std::size_t n = 0; n < y.size(); ++n) {
        const double x = (static_cast<double>(n) - (trails ? 1.0 : 0.0)) / c.sps;
        const double phase = reference(x) - lead;
        // Comparing points on the unit circle avoids phase wrapping: the reference phase grows
        // without reduction, and a difference of whole turns must not count as an error.
        const double error = std::abs(y[n] - std::polar(1.0, phase));
        ASSERT_LT(error, tolerance) << "sample " << n;
    }
}

TEST(CpmModClosedForm, DoublePrecisionTable) {
    using cpmref::gaussian;
    using cpmref::raisedCosine;
    using cpmref::rectangular;
    // The rows marked "two frames" have a prehistory of L - 1 symbols that is longer than one
    // frame: L = 5 with n = 2 needs four symbols, L = 3 with n = 1 needs two.
    const Case cases[] = {
        {"MSK, bits", 2, Input::binaryBits, 0, {0.5}, rectangular(1), 1, 4, Rate::single, 4, {1}, 0.3, false, 64},
        {"2REC, integers", 4, Input::integers, 0, {0.5}, rectangular(2), 2, 4, Rate::single, 2, {3}, 0.0, false, 64},
        {"3RC, Gray bits, two indices", 4, Input::grayBits, 0, {0.5, 0.75}, raisedCosine(3), 3, 8, Rate::single, 2,
         {1, -3}, 1.0, false, 64},
        {"GMSK BT 0.3 L 3, multirate", 2, Input::binaryBits, 0, {0.5}, gaussian(0.3, 3), 3, 8, Rate::multi, 1, {-1},
         0.0, false, 48},
        {"M 8 Gray, 3RC, multitasking", 8, Input::grayBits, 0, {0.5, 0.75}, raisedCosine(3), 3, 4,
         Rate::multitasking, 1, {5, -7}, -0.5, false, 48},
        {"MSK, multitasking", 2, Input::binaryBits, 0, {0.5}, rectangular(1), 1, 4, Rate::multitasking, 1, {1}, 0.2,
         false, 32},
        {"int8, M 8, 3RC", 8, Input::integers, 2, {0.25, 0.5}, raisedCosine(3), 3, 4, Rate::single, 4, {7}, 0.0,
         false, 64},
        {"int16, M 4, MSK-like, multirate", 4, Input::integers, 4, {0.5}, rectangular(1), 1, 4, Rate::multi, 1, {1},
         0.0, false, 32},
        {"int32, M 8, GMSK L 3", 8, Input::integers, 6, {0.5}, gaussian(0.3, 3), 3, 4, Rate::single, 2, {-5, 3}, 0.0,
         false, 64},
        {"boolean bits, M 4, 3REC, N 1 (two frames)", 4, Input::binaryBits, 8, {0.5}, rectangular(3), 3, 4,
         Rate::single, 1, {3, -1}, 0.0, false, 32},
        {"5RC, N 2 (two frames), two indices", 2, Input::binaryBits, 0, {0.5, 0.75}, raisedCosine(5), 5, 4,
         Rate::single, 2, {1, -1, 1, 1}, 0.0, false, 64},
        {"5RC, N 2, scalar prehistory, three indices", 4, Input::integers, 0, {0.25, 0.5, 0.75}, raisedCosine(5), 5,
         4, Rate::single, 2, {-3}, 0.0, false, 64},
    };
    for (const Case& c : cases) expectClosedForm(c);
}

TEST(CpmModClosedForm, SinglePrecisionOverTenThousandSamples) {
    using cpmref::raisedCosine;
    using cpmref::rectangular;
    // 2500 symbols at 4 samples each give the 10,000 samples: 625 steps of the single-rate row,
    // 10,000 of the multitasking one.
    const Case cases[] = {
        {"MSK, single", 2, Input::binaryBits, 0, {0.5}, rectangular(1), 1, 4, Rate::single, 4, {1}, 0.3, true, 2500},
        {"3RC, two indices, multitasking, single", 4, Input::integers, 0, {0.5, 0.75}, raisedCosine(3), 3, 4,
         Rate::multitasking, 1, {1, -3}, 0.0, true, 2500},
    };
    for (const Case& c : cases) expectClosedForm(c);
}

// MSK: the phase ramps by +-pi/2 over each symbol, on the unit circle.
TEST(CpmModClosedForm, MskRampsByQuarterTurns) {
    const Case c{"MSK", 2, Input::binaryBits, 0, {0.5}, cpmref::rectangular(1), 1, 8, Rate::single, 4, {1}, 0.0,
                 false, 32};
    const std::vector<int> u = symbolIndices(c.symbols, 2, 7u);
    const Samples y = runCase(c, inputValues(c, u));
    ASSERT_EQ(y.size(), 256u);
    for (std::size_t n = 0; n < y.size(); ++n) {
        ASSERT_NEAR(std::abs(y[n]), 1.0, 1e-12);
        if (n + 1 < y.size()) {
            // Sample 0 still has the starting phase, so the move from sample n to n + 1 belongs to
            // symbol n / 8; the move from 7 to 8 is the last of symbol 0.
            const int i = static_cast<int>(n / 8);
            const double step = std::arg(y[n + 1] * std::conj(y[n]));
            // The step is h pi a / sps = 0.5 pi / 8 = pi / 16, positive for index 1 (symbol +1)
            // and negative for index 0 (symbol -1).
            ASSERT_NEAR(step, (u[static_cast<std::size_t>(i)] == 1 ? 1 : -1) * cpmref::kPi / 16, 1e-12);
        }
    }
    // Stops one symbol early because the end of symbol 31 would be sample 256, which is not
    // emitted. A quarter turn stays well inside the range of arg, so its sign is unambiguous.
    for (int i = 0; i + 1 < 32; ++i) {
        const double turn = std::arg(y[static_cast<std::size_t>(8 * (i + 1))] * std::conj(y[static_cast<std::size_t>(8 * i)]));
        EXPECT_NEAR(turn, (u[static_cast<std::size_t>(i)] == 1 ? 1 : -1) * cpmref::kPi / 2, 1e-12);
    }
}

}  // namespace

// Hand-worked phases of the modulator: accumulation across steps, the
// rotation added per symbol (also negative, also 2 pi), bit and Gray input,
// a reset, and the single-precision wrap.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "dpsk_mod_harness.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The width is in input elements, not symbols: with M = 8 and bit input, width 3 gives a single
// output sample. The phases run on through all the frames, and their number must equal the total
// of samples.
struct Case {
    std::string name;
    DpskModParams params;
    int width;
    std::vector<std::vector<double>> frames;
    std::vector<double> phases;  // of every output sample, in order
    bool resetBeforeLastFrame = false;
};

// An empty parameter set means M = 4, integer input, binary mapping, no rotation and double
// output. In the first case 0 1 2 3 accumulates to 0, 1, 3 and 6 quarter turns, and 6 is the same
// as 2, hence pi; the next frame starts from there and its 1 gives 3 pi / 2.
std::vector<Case> cases() {
    return {
        {"integers accumulate and continue across steps", {}, 4, {{0, 1, 2, 3}, {1, 0, 0, 0}},
         {0, kPi / 2, 3 * kPi / 2, kPi, 3 * kPi / 2, 3 * kPi / 2, 3 * kPi / 2, 3 * kPi / 2}},
        {"the rotation is added for every symbol", DpskModParams().set(0, "2").set(3, exactLiteral(kPi / 4)), 3,
         {{0, 0, 0}}, {kPi / 4, kPi / 2, 3 * kPi / 4}},
        {"a negative rotation keeps its sign", DpskModParams().set(0, "2").set(3, exactLiteral(-kPi / 4)), 2,
         {{0, 0}}, {-kPi / 4, -kPi / 2}},
        {"a rotation of 2 pi is none", DpskModParams().set(3, exactLiteral(2 * kPi)), 2, {{1, 1}}, {kPi / 2, kPi}},
        {"M = 8 bits 1 1 0, binary: index 6", DpskModParams().set(0, "8").set(1, "1"), 3, {{1, 1, 0}},
         {3 * kPi / 2}},
        {"M = 8 bits 1 1 0, Gray: index 4", DpskModParams().set(0, "8").set(1, "1").set(2, "2"), 3, {{1, 1, 0}},
         {kPi}},
        {"Gray integers 2 and 3: indices 3 and 2", DpskModParams().set(2, "2"), 2, {{2, 3}},
         {3 * kPi / 2, kPi / 2}},
        {"M = 2 Gray leaves the index", DpskModParams().set(0, "2").set(2, "2"), 2, {{1, 1}}, {kPi, 0}},
        {"a reset starts again from phase 0", DpskModParams().set(3, exactLiteral(0.25)), 2, {{1, 1}, {1, 0}},
         {kPi / 2 + 0.25, kPi + 0.5, kPi / 2 + 0.25, kPi / 2 + 0.5}, true},
    };
}

TEST(WorkedCases, PhasesOfEveryOutputSample) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        DirectMod mod(c.params, 0, c.width);
        ASSERT_EQ(mod.setupError(), "");
        std::vector<std::complex<double>> out;
        for (std::size_t f = 0; f < c.frames.size(); ++f) {
            // The reset is the initial-conditions callback run between two steps, with no new
            // start. The last frame of that case then begins at pi / 2 + 0.25 instead of
            // continuing from pi + 0.5.
            if (c.resetBeforeLastFrame && f + 1 == c.frames.size()) {
                ASSERT_EQ(mod.block().call("mdlInitializeConditions"), "");
                EXPECT_EQ(mod.prevPhase(), 0.0);
            }
            ASSERT_EQ(mod.step(c.frames[f]), "");
            const auto o = mod.output();
            out.insert(out.end(), o.begin(), o.end());
        }
        ASSERT_EQ(out.size(), c.phases.size());
        for (std::size_t n = 0; n < out.size(); ++n) {
            // Comparing the cosine and sine rather than the angle lets the expected phases be
            // written in any full turn.
            EXPECT_NEAR(out[n].real(), std::cos(c.phases[n]), 1e-15) << n;
            EXPECT_NEAR(out[n].imag(), std::sin(c.phases[n]), 1e-15) << n;
        }
        // The stored phase may differ from the listed one by full turns, as 2 pi does from 0, so
        // only the remainder to the nearest multiple of 2 pi has to vanish.
        EXPECT_NEAR(std::remainder(mod.prevPhase() - c.phases.back(), 2 * kPi), 0.0, 1e-15);
    }
}

// Each entry is i * 2 pi / M plus the rotation reduced by fmod, which keeps the sign. So -pi / 4
// stays negative in entry 0, 2 pi drops to 0, and 7.0 becomes about 0.717.
TEST(WorkedCases, PhaseTableKeepsTheRotationSign) {
    struct Row {
        double rotation;
        std::vector<double> table;
    };
    const Row rows[] = {{-kPi / 4, {-kPi / 4, kPi / 4, 3 * kPi / 4, 5 * kPi / 4}},
                        {2 * kPi, {0, kPi / 2, kPi, 3 * kPi / 2}},
                        {7.0, {7.0 - 2 * kPi, 7.0 - 1.5 * kPi, 7.0 - kPi, 7.0 - kPi / 2}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.rotation);
        DirectMod mod(DpskModParams().set(3, exactLiteral(r.rotation)), 0, 1);
        ASSERT_EQ(mod.setupError(), "");
        const auto& rtp = mod.block().record().rtps.at(0);
        EXPECT_EQ(rtp.name, "modmap");
        EXPECT_EQ(rtp.dims, (std::vector<int>{4, 1}));
        // The buffer can be read as double because the output type is left at its default; with
        // single output the table holds floats.
        const double* table = static_cast<const double*>(rtp.buffer.data());
        for (std::size_t i = 0; i < r.table.size(); ++i) {
            EXPECT_NEAR(table[i], r.table[i], 1e-14) << i;
        }
    }
}

// The single kernel: the table and "prevPhase" in single precision, the
// phase wrapped with fmodf at 6.2831855f.
TEST(WorkedCases, SingleOutputWrapsAtTheSinglePrecisionTwoPi) {
    DirectMod mod(DpskModParams().set(3, "0.1").set(4, "2"), 0, 6);
    ASSERT_EQ(mod.setupError(), "");
    // Type id 1 is single. Port, work vector and table must all have it, whereas the input stays
    // double.
    EXPECT_EQ(mod.block().output(0).dataType, 1);
    EXPECT_EQ(mod.block().dwork(0).dataType, 1);
    EXPECT_EQ(mod.block().record().rtps.at(0).dataType, 1);
    const std::vector<double> input = {3, 3, 2, 3, 1, 3};
    ASSERT_EQ(mod.step(input), "");
    const auto out = mod.output();
    // The loop repeats the arithmetic in the same order and precision, since the comparisons are
    // exact. The first 3 gives about 4.8124; the second brings 9.6248, which wraps to 3.3416.
    float phase = 0.0f;
    for (std::size_t n = 0; n < input.size(); ++n) {
        // A table entry is worked out in double and rounded to float once; rounding the index term
        // and the rotation separately could change the last bit.
        const auto step = static_cast<float>(input[n] * 6.283185307179586 / 4 + 0.1);
        phase = std::fmod(step + phase, 6.2831855f);
        // The cosine is taken in double of the float phase and only then rounded; a float cosine
        // might differ in the last place.
        EXPECT_EQ(out[n].real(), static_cast<float>(std::cos(static_cast<double>(phase)))) << n;
        EXPECT_EQ(out[n].imag(), static_cast<float>(std::sin(static_cast<double>(phase)))) << n;
    }
    EXPECT_EQ(mod.prevPhase(), static_cast<double>(phase));
}

}  // namespace

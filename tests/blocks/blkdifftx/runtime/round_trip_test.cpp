// Modulator into demodulator in one model returns the input exactly, for
// every input form, mapping, input type and output precision, over several
// frames. With a nonzero rotation the first symbol is excepted: the
// modulator starts from phase 0, the demodulator from the rotation phasor.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dpsk_mod_harness.h"

namespace {

constexpr int kFrames = 3;

int log2Of(int M) {
    int k = 0;
    while ((1 << (k + 1)) <= M) ++k;
    return k;
}

struct Combination {
    bool bits;
    bool gray;
    int inputType;
    int outputPopup;  // 1 double, 2 single
    int M;
    double rotation;
};

// Each combination of form, mapping, input type and output precision once,
// with M and the rotation taken in turn (M = 2 for boolean integers, and M
// small enough for int8).
std::vector<Combination> combinations() {
    const int Ms[] = {2, 4, 8, 16, 32, 64};
    const double rotations[] = {0.0, 0.7853981633974483, -0.7853981633974483};
    std::vector<Combination> out;
    int turn = 0;
    for (bool bits : {true, false}) {
        for (bool gray : {false, true}) {
            for (int type = 0; type <= 8; ++type) {
                for (int popup : {1, 2}) {
                    int M = Ms[turn % 6];
                    if (!bits && type == 8) M = 2;
                    out.push_back({bits, gray, type, popup, M, rotations[turn % 3]});
                    ++turn;
                }
            }
        }
    }
    for (int type = 0; type <= 7; ++type) {
        out.push_back({false, false, type, 1 + type % 2, 6, rotations[type % 3]});  // M not a power of two
    }
    return out;
}

TEST(RoundTrip, DemodulatingTheModulatorsOutputGivesTheInput) {
    std::mt19937 rng(77u);
    for (const Combination& c : combinations()) {
        const std::string name = std::string(c.bits ? "bits" : "integers") + (c.gray ? " Gray" : " binary") +
                                 " type " + std::to_string(c.inputType) + " out " + std::to_string(c.outputPopup) +
                                 " M " + std::to_string(c.M) + " rotation " + std::to_string(c.rotation);
        SCOPED_TRACE(name);
        const int k = log2Of(c.M);
        const int symbols = 8;
        const int frame = c.bits ? symbols * k : symbols;
        std::uniform_int_distribution<int> pick(0, c.bits ? 1 : c.M - 1);
        std::vector<double> input(static_cast<std::size_t>(frame * kFrames));
        for (double& v : input) v = pick(rng);

        DpskModParams tx;
        tx.set(0, std::to_string(c.M)).set(1, c.bits ? "1" : "2").set(2, c.gray ? "2" : "1");
        tx.set(3, exactLiteral(c.rotation)).set(4, std::to_string(c.outputPopup));
        DpskDemodParams rx;
        rx.set(0, std::to_string(c.M)).set(1, c.bits ? "1" : "2").set(2, c.gray ? "2" : "1");
        rx.set(4, exactLiteral(c.rotation));
        DpskChainRun run(tx, rx, input, frame, c.inputType);
        ASSERT_EQ(run.initialize(), "");
        std::vector<double> out;
        for (int f = 0; f < kFrames; ++f) {
            const std::vector<double> o = run.step();
            out.insert(out.end(), o.begin(), o.end());
        }
        ASSERT_EQ(out.size(), input.size());
        const std::size_t first = c.rotation == 0.0 ? 0 : static_cast<std::size_t>(c.bits ? k : 1);
        for (std::size_t i = first; i < out.size(); ++i) {
            ASSERT_EQ(out[i], input[i]) << "element " << i;
        }
    }
}

}  // namespace

namespace {

// The first symbol comes back only when the rotation lies less than pi/M from
// a multiple of 2 pi (the first phase difference the demodulator measures
// lacks the rotation); every later symbol comes back whatever the rotation.
TEST(RoundTrip, TheFirstSymbolSurvivesOnlyARotationWithinPiOverMOfAFullTurn) {
    struct Row {
        int M;
        double rotation;
        bool firstKept;
    };
    const Row rows[] = {
        {4, 0.78, true},    {4, 0.7853981633974483, false}, {4, 0.79, false}, {4, 1.5, false},
        {4, 3.1, false},    {4, -0.78, true},               {4, -0.8, false}, {4, 5.6, true},
        {8, 0.39, true},    {8, 0.4, false},                {2, 1.5, true},   {2, 1.6, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("M " + std::to_string(row.M) + " rotation " + std::to_string(row.rotation));
        std::vector<double> input;
        for (int i = 0; i < 8; ++i) input.push_back((i * 3 + 1) % row.M);
        DpskModParams tx;
        tx.set(0, std::to_string(row.M)).set(1, "2").set(2, "1").set(3, exactLiteral(row.rotation)).set(4, "1");
        DpskDemodParams rx;
        rx.set(0, std::to_string(row.M)).set(1, "2").set(2, "1").set(4, exactLiteral(row.rotation));
        DpskChainRun run(tx, rx, input, 8, 0);
        ASSERT_EQ(run.initialize(), "");
        const std::vector<double> out = run.step();
        ASSERT_EQ(out.size(), input.size());
        EXPECT_EQ(out[0] == input[0], row.firstKept) << out[0] << " for " << input[0];
        EXPECT_EQ(std::vector<double>(out.begin() + 1, out.end()), std::vector<double>(input.begin() + 1, input.end()));
    }
}

}  // namespace

// A bad input element ends the step with its message: the samples before it
// are written, the rest keep the buffer's old contents, "prevPhase" holds
// the phase after the last good symbol, and the next step runs normally.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <string>
#include <vector>

#include "dpsk_mod_harness.h"
#include "libyx/literal.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const std::string kNotBit = "comm:system:inputNotOneOrZero";
const std::string kNotInRange = "comm:system:inputIntRangeNot0ToMm1";

struct Row {
    const char* form;  // 1 bits, 2 integers
    int inputType;
    double bad;
    std::string expected;  // "" when the value is valid
};

TEST(BadInput, ValuesAndTheirMessages) {
    const Row rows[] = {
        {"1", 0, 2.0, kNotBit},        {"1", 0, 0.5, kNotBit},       {"1", 0, kNaN, kNotBit},
        {"1", 0, -1.0, kNotBit},       {"1", 0, -0.0, ""},           {"1", 1, 0.5, kNotBit},
        {"1", 2, -1.0, kNotBit},       {"1", 3, 2.0, kNotBit},       {"1", 7, 4294967295.0, kNotBit},
        {"2", 0, 4.0, kNotInRange},    {"2", 0, -1.0, kNotInRange},  {"2", 0, 1.5, kNotInRange},
        {"2", 0, kNaN, kNotInRange},   {"2", 0, 1e10, kNotInRange},  {"2", 0, -1e10, kNotInRange},
        {"2", 0, 2147483648.0, kNotInRange}, {"2", 0, 4294967295.0, kNotInRange},
        {"2", 1, 1e10, kNotInRange},   {"2", 1, kNaN, kNotInRange},  {"2", 1, 2.5, kNotInRange},
        {"2", 2, -1.0, kNotInRange},   {"2", 4, -1.0, kNotInRange},  {"2", 6, -1.0, kNotInRange},
        {"2", 3, 4.0, kNotInRange},    {"2", 7, 2147483648.0, kNotInRange},
        {"2", 7, 4294967295.0, kNotInRange}, {"2", 0, -0.0, ""},     {"2", 7, 3.0, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.form) + " type " + std::to_string(r.inputType) + " value " +
                     std::to_string(r.bad));
        const bool bits = std::string(r.form) == "1";
        DirectMod mod(DpskModParams().set(0, bits ? "2" : "4").set(1, r.form), r.inputType, 3);
        ASSERT_EQ(mod.setupError(), "");
        EXPECT_EQ(mod.step({1, r.bad, 1}), r.expected);
    }
}

// The bad element in symbol 3 of 5 (bit input, M = 4: elements 5 and 6).
TEST(BadInput, StepEndsAtTheBadSymbolAndTheNextStepRunsNormally) {
    for (const char* outputPopup : {"1", "2"}) {
        SCOPED_TRACE(outputPopup);
        DirectMod mod(DpskModParams().set(1, "1").set(4, outputPopup), 0, 10);
        ASSERT_EQ(mod.setupError(), "");
        const bool single = std::string(outputPopup) == "2";
        // Old contents of the output buffer, to see what the failed step leaves.
        void* out = mod.block().outputData<void>(0);
        for (int i = 0; i < 10; ++i) {
            if (single) {
                static_cast<float*>(out)[i] = 7.0f;
            } else {
                static_cast<double*>(out)[i] = 7.0;
            }
        }
        // Symbols 01 (pi/2), 10 (pi), then a bad bit.
        EXPECT_EQ(mod.step({0, 1, 1, 0, 1, 2, 0, 0, 1, 1}), kNotBit);
        const auto failed = mod.output();
        EXPECT_NEAR(failed[0].imag(), 1.0, 1e-6);
        EXPECT_NEAR(failed[1].real(), 0.0, 1e-6);  // phase 3 pi / 2
        EXPECT_NEAR(failed[1].imag(), -1.0, 1e-6);
        for (int i = 2; i < 5; ++i) {
            EXPECT_EQ(failed[static_cast<std::size_t>(i)], std::complex<double>(7.0, 7.0)) << i;
        }
        EXPECT_NEAR(mod.prevPhase(), 3 * 3.141592653589793 / 2, 1e-6);

        mod.block().clearMessages();
        EXPECT_EQ(mod.step({0, 1, 0, 0, 0, 0, 0, 0, 0, 0}), "");
        const auto next = mod.output();
        EXPECT_NEAR(next[0].real(), 1.0, 1e-6);  // 3 pi / 2 + pi / 2 = 2 pi
        EXPECT_NEAR(next[0].imag(), 0.0, 1e-6);
        EXPECT_NEAR(next[4].real(), 1.0, 1e-6);
    }
}

// In a model the error ends the run; the buffers of the failed step stay
// readable.
TEST(BadInput, ModelStopsAndKeepsTheFailedStepsBuffers) {
    sim::Model model("model");
    sim::SourceSpec config;
    config.frameSize = 5;
    config.frameBased = true;
    config.re = {0, 1, 2, 3, 0, 1, 2, 9, 1, 1};
    model.addSource("src", config);
    std::vector<sim::ArrayPtr> params;
    for (const std::string& literal : DpskModParams().list()) params.emplace_back(yx::parseLiteral(literal));
    model.addBlock("tx", "blkdifftx", std::move(params));
    model.addSink("snk");
    model.connect("src", 0, "tx", 0);
    model.connect("tx", 0, "snk", 0);
    model.initialize();
    model.step();
    try {
        model.step();
        FAIL() << "the bad element was accepted";
    } catch (const sim::BlockError& e) {
        EXPECT_EQ(e.id(), kNotInRange);
    }
    const std::vector<double> out = model.block("tx").outputValues(0);
    ASSERT_EQ(out.size(), 10u);
    // The second step wrote symbols 1 and 2 on top of phase pi (0 1 2 3 0):
    // phases 3 pi / 2 and pi / 2.
    EXPECT_NEAR(out[0], 0.0, 1e-15);
    EXPECT_NEAR(out[1], -1.0, 1e-15);
    EXPECT_NEAR(out[2], 0.0, 1e-15);
    EXPECT_NEAR(out[3], 1.0, 1e-15);
    // Symbols 3 to 5 keep the first step's samples (phases 3 pi / 2, pi, pi).
    EXPECT_NEAR(out[5], -1.0, 1e-15);
    EXPECT_NEAR(out[6], -1.0, 1e-15);
    EXPECT_NEAR(out[8], -1.0, 1e-15);
    EXPECT_NEAR(model.block("tx").dworkValues(0).at(0), 3.141592653589793 / 2, 1e-15);
}

}  // namespace

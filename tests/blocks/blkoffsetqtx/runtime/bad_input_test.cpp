// A bad input element ends the step with its message: the samples before
// it are written, the rest of the frame keeps the buffer's old contents,
// "lookup" holds the last good symbol, and the next step runs normally.
#include <gtest/gtest.h>

#include <complex>
#include <limits>
#include <string>
#include <vector>

#include "libyx/literal.h"
#include "oqpsk_mod_harness.h"
#include "sim/model.h"
#include "sim/model_file.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const std::string kNotBit = "comm:system:inputNotOneOrZero";
const std::string kNotInRange = "comm:system:inNotInRange1To3";

struct Row {
    bool bits;
    int inputType;
    double value;
    std::string expected;  // "" when the value is valid
};

TEST(BadInput, ValuesAndTheirMessages) {
    const Row rows[] = {
        {false, 2, -1.0, kNotInRange},        {false, 4, -1.0, kNotInRange}, {false, 6, -1.0, kNotInRange},
        {false, 0, 2.5, kNotInRange},         {false, 0, kNaN, kNotInRange}, {false, 1, kNaN, kNotInRange},
        {false, 7, 4294967295.0, kNotInRange}, {false, 0, 1e10, kNotInRange}, {false, 1, 1e10, kNotInRange},
        {false, 0, 4.0, kNotInRange},         {false, 3, 4.0, kNotInRange},  {false, 0, -0.0, ""},
        {false, 7, 3.0, ""},                  {true, 0, 2.0, kNotBit},       {true, 0, -1.0, kNotBit},
        {true, 0, 0.5, kNotBit},              {true, 0, kNaN, kNotBit},      {true, 1, 0.5, kNotBit},
        {true, 2, -1.0, kNotBit},             {true, 7, 2.0, kNotBit},       {true, 0, -0.0, ""},
        {true, 8, 1.0, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.bits ? "bits" : "integers") + " type " + std::to_string(r.inputType) + " value " +
                     std::to_string(r.value));
        DirectOqpskMod mod(OqpskModParams().set(0, r.bits ? "1" : "2"), r.inputType, 4);
        ASSERT_EQ(mod.setupError(), "");
        EXPECT_EQ(mod.step({1, 0, r.value, 1}), r.expected);
        // The next step runs normally and starts from its first symbol.
        mod.block().clearMessages();
        EXPECT_EQ(mod.step({0, 0, 0, 0}), "");
    }
}

// Integers 0, 4, 1 after a good frame 3, 3, 3: the failed step writes the
// two samples of symbol 0 and keeps the first step's samples 3 to 6; the
// model stops, its buffers stay readable.
TEST(BadInput, ModelStopsAndKeepsTheFailedStepsBuffers) {
    sim::Model model("model");
    sim::SourceSpec config;
    config.frameSize = 3;
    config.frameBased = true;
    config.re = {3, 3, 3, 0, 4, 1};
    model.addSource("src", config);
    model.addBlock("tx", "blkoffsetqtx", sim::literalParams(OqpskModParams().set(0, "2").list()));
    model.addSink("snk");
    model.connect("src", 0, "tx", 0);
    model.connect("tx", 0, "snk", 0);
    model.initialize();
    model.step();
    const std::vector<double> first = model.block("tx").outputValues(0);
    try {
        model.step();
        FAIL() << "the bad element was accepted";
    } catch (const sim::BlockError& e) {
        EXPECT_EQ(e.id(), kNotInRange);
    }
    const std::vector<double> out = model.block("tx").outputValues(0);
    ASSERT_EQ(out.size(), 12u);
    // Symbol 0 after symbol 3: (c, -c), (c, c).
    EXPECT_NEAR(out[0], kC, 1e-15);
    EXPECT_NEAR(out[1], -kC, 1e-15);
    EXPECT_NEAR(out[2], kC, 1e-15);
    EXPECT_NEAR(out[3], kC, 1e-15);
    for (std::size_t i = 4; i < 12; ++i) {
        EXPECT_EQ(out[i], first[i]) << i;
    }
    const std::vector<double> lookup = model.block("tx").dworkValues(0);
    EXPECT_NEAR(lookup.at(0), kC, 1e-15);
    EXPECT_NEAR(lookup.at(1), kC, 1e-15);
}

// Bit input: the pair (0, 2) fails at its second bit; the symbol before it
// stays written.
TEST(BadInput, BitPairFailsAtItsSecondBit) {
    DirectOqpskMod mod(OqpskModParams(), 0, 6);
    ASSERT_EQ(mod.setupError(), "");
    auto* out = mod.block().outputData<double>(0);
    for (int i = 0; i < 12; ++i) out[i] = 7.0;
    EXPECT_EQ(mod.step({1, 1, 0, 2, 0, 0}), kNotBit);
    const auto samples = mod.output();
    EXPECT_NEAR(samples[0].real(), -kC, 1e-15);
    EXPECT_NEAR(samples[1].imag(), -kC, 1e-15);
    for (std::size_t i = 2; i < 6; ++i) {
        EXPECT_EQ(samples[i], std::complex<double>(7.0, 7.0)) << i;
    }
}

}  // namespace

// The demodulator's generated log-likelihood ratios beside the simulation:
// the floating-point forms through the two outlined library functions
// (exact and approximate, dialog and port variance, double and single,
// M = 2, 4, 16, 64); the fixed-point approximate ratio inline (the dialog's
// inverse variance and the port's quotient, the output by the rules and
// from the dialog); and a zero port variance, which the generated code
// divides by without trapping.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "callbackbridge/host_services.h"
#include "qam_parity.h"

namespace {

using qamtest::Config;
using qamtest::Cplx;
using qamtest::expectParity;
using qamtest::squareQam;

std::vector<Cplx> pointsOf(int M) {
    switch (M) {
        case 2: return {{-1, 0}, {1, 0}};
        case 4: return {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        case 16: return squareQam(4);
        default: return squareQam(8);
    }
}

Config ratio(std::string name, int inputType, int M, int decision, int source) {
    Config c;
    c.name = std::move(name);
    c.inputType = inputType;
    c.points = pointsOf(M);
    c.form = 1;
    c.decision = decision;
    c.varianceSource = source;
    return c;
}

TEST(GeneratedQamLlr, FloatingPointEqualsTheSimulation) {
    expectParity({
        ratio("exact dialog double M=2", 0, 2, 2, 1),
        ratio("exact port single M=4", 1, 4, 2, 2),
        ratio("exact port double M=16", 0, 16, 2, 2),
        ratio("exact dialog single M=64", 1, 64, 2, 1),
        ratio("approximate dialog single M=16", 1, 16, 3, 1),
        ratio("approximate port double M=64", 0, 64, 3, 2),
        ratio("approximate port single M=2", 1, 2, 3, 2),
        ratio("approximate dialog double M=4", 0, 4, 3, 1),
    });
}

int sfix(int wl, int fl) { return sysobj::host::registerFixptType(true, wl, fl); }

TEST(GeneratedQamLlr, FixedPointApproximateRatioEqualsTheSimulation) {
    Config rulesDialog = ratio("sfix16_En12 dialog rules M=16", sfix(16, 12), 16, 3, 1);
    Config rulesPort = ratio("sfix16_En12 port rules M=16", sfix(16, 12), 16, 3, 2);
    Config dialogOutput = ratio("sfix16_En12 dialog, output 24/6, M=64", sfix(16, 12), 64, 3, 1);
    dialogOutput.settings = {{8, "4"}, {9, "2"}, {33, "2"}, {34, "24"}, {35, "6"}};
    Config portOutput = ratio("sfix16_En12 port, output 20/4 wrapping, M=4", sfix(16, 12), 4, 3, 2);
    portOutput.settings = {{8, "3"}, {9, "1"}, {33, "2"}, {34, "20"}, {35, "4"}};
    portOutput.portVariances = {0.3, 0.05, 1.7};
    Config shortAcc3 = ratio("int16 dialog, short Accumulator 3 and scaling input, M=4", 4, 4, 3, 1);
    shortAcc3.points = {{10, 0}, {0, 10}, {-10, 0}, {0, -10}};
    shortAcc3.scale = 1;
    shortAcc3.variance = 3;
    shortAcc3.settings = {{24, "2"}, {25, "10"}, {26, "1"}, {27, "2"}, {28, "8"}, {29, "1"}, {30, "3"},
                          {31, "12"}, {32, "10"}};
    Config int16Port = ratio("int16 port rules M=2", 4, 2, 3, 2);
    int16Port.points = {{-20, 0}, {20, 0}};
    int16Port.portVariances = {4, 9, 1};
    expectParity({rulesDialog, rulesPort, dialogOutput, portOutput, shortAcc3, int16Port});
}

// A zero port variance: the simulation stops the step with
// noiseVarNotRealPosScl and writes nothing; the generated quotient does not
// trap and saturates by the numerator's sign (0 for a zero difference). The
// frame repeats, so the first step's signs are those of the zero step.
TEST(GeneratedQamLlr, AZeroPortVarianceSaturatesWithoutTrapping) {
    Config c = ratio("sfix16_En12 port zero variance", sfix(16, 12), 16, 3, 2);
    c.settings = {{33, "2"}, {34, "24"}, {35, "6"}};
    c.portVariances = {0.5, 0.0};
    c.constant = true;
    auto model = qamtest::qamModel(c);
    emit::SimParity parity(*model, "rx");
    ASSERT_FALSE(parity.run(1).found);
    const emit::Buffer& simOut = parity.generatedStorage().outputs[0];
    std::vector<std::int32_t> first(simOut.bytes / 4);
    std::memcpy(first.data(), simOut.data, simOut.bytes);
    const emit::Difference d = parity.run(1);
    ASSERT_TRUE(d.found);
    EXPECT_EQ(d.step, 1);
    EXPECT_EQ(d.buffer, "status") << d.describe();
    EXPECT_NE(d.describe().find("simulation error, generated no error"), std::string::npos) << d.describe();
    ASSERT_FALSE(model->block("rx").messages().empty());
    EXPECT_EQ(model->block("rx").messages().back().message.id, "comm:system:noiseVarNotRealPosScl");
    const emit::Buffer& out = parity.generatedStorage().outputs[0];
    ASSERT_EQ(out.bytes, first.size() * 4);
    std::vector<std::int32_t> zeroStep(first.size());
    std::memcpy(zeroStep.data(), out.data, out.bytes);
    int saturated = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        const std::int32_t low = static_cast<std::int32_t>(static_cast<std::uint32_t>(zeroStep[i]) << 8) >> 8;
        const std::int32_t expected = first[i] > 0 ? (1 << 23) - 1 : first[i] < 0 ? -(1 << 23) : 0;
        EXPECT_EQ(low, expected) << i;
        saturated += first[i] != 0 ? 1 : 0;
    }
    EXPECT_GT(saturated, 0);
}

}  // namespace

namespace {

// "s0" and "s1" written with point indices outside 0 ... M - 1 (M = 16,
// run-time parameters 1 and 2): the outlined ratio functions measure point 0
// instead, so the ratios differ from the simulation's but nothing is read
// past "modDemap" (the sanitizers of the test build watch it) and no error
// is counted.
TEST(GeneratedQamLlr, PointIndicesOutsideTheConstellationStayWithinIt) {
    for (const int decision : {2, 3}) {
        for (const std::int32_t wrong : {-1, 16, 1 << 30}) {
            SCOPED_TRACE(::testing::Message() << "decision " << decision << ", index " << wrong);
            auto model = qamtest::qamModel(ratio("double dialog M=16", 0, 16, decision, 1));
            emit::SimParity parity(*model, "rx");
            emit::BlockStorage& gen = parity.generatedStorage();
            for (const std::size_t slot : {std::size_t{1}, std::size_t{2}}) {
                auto* table = static_cast<std::int32_t*>(gen.params.at(slot).data);
                table[0] = wrong;
                table[gen.params.at(slot).bytes / 4 - 1] = wrong;
            }
            ASSERT_FALSE(parity.checkInitialization().found);
            parity.run(2);  // the ratios of a wrong table may differ
            EXPECT_EQ(parity.compiled().status().errorCount, 0);
            EXPECT_EQ(model->stepCount(), 2);
        }
    }
}

}  // namespace

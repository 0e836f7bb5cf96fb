// What the generated output function holds for each kind of decision, read
// from the emitted source, and the two NaN cases where the generated
// decisions differ from the simulation's by design.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "callbackbridge/host_services.h"
#include "psk_parity.h"

namespace {

using psktest::Config;

constexpr double kPi = 3.141592653589793;

// The output function's text.
std::string outputFunction(const std::string& source) {
    const size_t begin = source.find("void rx_output(");
    const size_t end = source.find("\n}\n", begin);
    return source.substr(begin, end - begin);
}

size_t count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

TEST(GeneratedPskStructure, SoftOutputIsOneCallWithoutALoop) {
    const std::string exact =
        outputFunction(psktest::sourceOf({"exact", 8, 1, 2, 0.3, "1", 2, 1, 0, 1.0, 1, {}, false}));
    EXPECT_NE(exact.find("numSymCurInpFrm"), std::string::npos);
    EXPECT_EQ(exact.find("for ("), std::string::npos);
    EXPECT_EQ(exact.find("denormFactor"), std::string::npos);
    EXPECT_EQ(count(exact, "LLR_"), 1u);
    const std::string approx =
        outputFunction(psktest::sourceOf({"approx", 8, 1, 2, 0.3, "1", 3, 1, 0, 1.0, 1, {}, false}));
    EXPECT_NE(approx.find("denormFactor"), std::string::npos);
    EXPECT_EQ(approx.find("for ("), std::string::npos);
    EXPECT_EQ(count(approx, "PSK_Opt_Approx_LLR_"), 1u);
}

TEST(GeneratedPskStructure, IntegerOutputWithASoftDecisionTypeGetsTheHardLoop) {
    const std::string f =
        outputFunction(psktest::sourceOf({"integers", 8, 2, 2, 0.3, "9", 3, 1, 0, 1.0, 1, {}, false}));
    EXPECT_NE(f.find("for ("), std::string::npos);
    EXPECT_EQ(f.find("LLR_"), std::string::npos);
}

TEST(GeneratedPskStructure, StatementsCarryTheirSourceLines) {
    const std::string s = psktest::sourceOf({"lines", 16, 1, 2, 0.3, "3", 1, 1, 0, 1.0, 1, {}, false});
    for (const char* line : {"sblkphaserx:2720", "sblkphaserx:2736", "sblkphaserx:2408"})
        EXPECT_NE(s.find(line), std::string::npos) << line;
}

TEST(GeneratedPskStructure, FixedEightPskAtAGeneralOffsetHasTwoTmpV) {
    const int sfix16En14 = sysobj::host::registerFixptType(true, 16, 14);
    const std::string f =
        outputFunction(psktest::sourceOf({"two tmpV", 8, 2, 1, 0.3, "9", 1, 1, sfix16En14, 1.5}));
    // one "tmpV" per derotation, told apart by the emitter
    EXPECT_NE(f.find("int16_t tmpV = "), std::string::npos);
    EXPECT_NE(f.find("int16_t tmpV_1 = "), std::string::npos);
    EXPECT_EQ(count(f, "sblkphaserx:2456"), 2u);
}

// Floating QPSK with a NaN imaginary part on the imaginary axis: the
// generated decision gives 0, the simulation's 1. Floating 8-PSK with
// re(A) > 0 and im(A) NaN: the generated decision takes the 6/7 branch, the
// simulation the 0/1 branch.
TEST(GeneratedPskStructure, TheTwoNaNCasesDifferAsDocumented) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    {
        const Config c{"QPSK NaN", 4, 2, 1, kPi / 4, "9", 1, 1, 0, 1.0, 1, {}, false};
        std::vector<std::complex<double>> s(psktest::kFrame * psktest::kSteps, {1.0, 0.5});
        s[0] = {0.0, nan};
        auto model = psktest::pskModel(c, s);
        emit::SimParity parity(*model, "rx");
        const emit::Difference d = parity.run(1);
        ASSERT_TRUE(d.found);
        EXPECT_EQ(d.element, 0);
        EXPECT_EQ(d.simValue, "1");
        EXPECT_EQ(d.genValue, "0");
    }
    {
        const Config c{"8-PSK NaN", 8, 2, 1, kPi / 8, "9", 1, 1, 0, 1.0, 1, {}, false};
        std::vector<std::complex<double>> s(psktest::kFrame * psktest::kSteps, {1.0, 0.5});
        s[0] = {1.0, nan};
        auto model = psktest::pskModel(c, s);
        emit::SimParity parity(*model, "rx");
        const emit::Difference d = parity.run(1);
        ASSERT_TRUE(d.found);
        EXPECT_EQ(d.element, 0);
        const std::string sim = d.simValue, gen = d.genValue;
        EXPECT_TRUE(sim == "0" || sim == "1") << sim;
        EXPECT_TRUE(gen == "6" || gen == "7") << gen;
    }
}

}  // namespace

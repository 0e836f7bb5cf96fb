// What the generated output function holds, read from the emitted source,
// and the worked cases the generated code decides.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "callbackbridge/host_services.h"
#include "emit/portable_c.h"
#include "pam_parity.h"

namespace {

using pamtest::Config;

std::string outputFunction(const std::string& source) {
    const size_t begin = source.find("void rx_output(");
    const size_t end = source.find("\n}\n", begin);
    return source.substr(begin, end - begin);
}

Config fixedInt8(std::string distance) {
    Config c;
    c.name = "int8 " + distance;
    c.inputType = 2;
    c.norm = std::move(distance);
    return c;
}

TEST(GeneratedPamStructure, UnitScaleMultipliesNothing) {
    Config floatUnit;
    floatUnit.name = "double unit";
    for (const Config& c : {floatUnit, fixedInt8("2")}) {
        const std::string s = pamtest::sourceOf(c);
        const std::string f = outputFunction(s);
        EXPECT_EQ(s.find("modDemap"), std::string::npos) << c.name;
        EXPECT_EQ(f.find(" * "), std::string::npos) << c.name;
        EXPECT_EQ(f.find("prdOut"), std::string::npos) << c.name;
    }
    const std::string scaled = pamtest::sourceOf(fixedInt8("1.5"));
    EXPECT_NE(scaled.find("modDemap"), std::string::npos);
    EXPECT_NE(outputFunction(scaled).find("prdOut"), std::string::npos);
}

TEST(GeneratedPamStructure, UnitScaleAddressesTheFixedPointParametersFromZero) {
    const std::string unit = pamtest::sourceOf(fixedInt8("2"));
    for (const char* name : {"mMinusOne", "max2xSumVal", "oneHalfSumVal"}) {
        EXPECT_NE(unit.find(name), std::string::npos) << name;
    }
    // bound after the input and the output: run-time parameters 0, 1, 2
    const auto slotOf = [](const std::string& source, const std::string& name) {
        const size_t at = source.find("ctx->" + name + " = (");
        if (at == std::string::npos) return std::string();
        const size_t slot = source.find("slots[", at);
        return source.substr(slot, source.find(']', slot) - slot + 1);
    };
    EXPECT_EQ(slotOf(unit, "modDemap"), "");
    EXPECT_EQ(slotOf(unit, "mMinusOne"), "slots[2]");
    EXPECT_EQ(slotOf(unit, "max2xSumVal"), "slots[3]");
    EXPECT_EQ(slotOf(unit, "oneHalfSumVal"), "slots[4]");
    const std::string scaled = pamtest::sourceOf(fixedInt8("1.5"));
    EXPECT_EQ(slotOf(scaled, "modDemap"), "slots[2]");
    EXPECT_EQ(slotOf(scaled, "mMinusOne"), "slots[3]");
}

TEST(GeneratedPamStructure, ASumWithoutIntegerBitsOnlyWritesZero) {
    Config c = fixedInt8("4");
    c.name = "no integer bits";
    c.inputType = sysobj::host::registerFixptType(true, 8, 10);
    c.productMode = 2;
    c.productWordLength = 8;
    c.sumMode = 2;
    const std::string f = outputFunction(pamtest::sourceOf(c));
    EXPECT_NE(f.find("symbolIndex = 0"), std::string::npos);
    for (const char* name : {"prdOut", "tmpIntIdx", "Mminus1", "mMinusOne"}) {
        EXPECT_EQ(f.find(name), std::string::npos) << name;
    }
    c.samples = {-1.0 / 8, 0.0, 1.0 / 16, 127.0 / 1024};
    EXPECT_EQ(pamtest::generatedOutputsOf(c, c.samples), (std::vector<double>{0, 0, 0, 0}));
}

TEST(GeneratedPamStructure, StatementsCarryTheirSourceLines) {
    const std::string s = pamtest::sourceOf(fixedInt8("1.5"));
    for (const char* line : {"sblklevelrx:1338", "sblklevelrx:1408", "sblklevelrx:1424"}) {
        EXPECT_NE(s.find(line), std::string::npos) << line;
    }
}

TEST(GeneratedPamStructure, FourLevelsAtUnitScale) {
    Config c;
    c.name = "M=4 unit";
    EXPECT_EQ(pamtest::generatedOutputsOf(c, {-3, -1, 0, 1, 3}), (std::vector<double>{0, 1, 2, 2, 3}));
}

TEST(GeneratedPamStructure, GrayBitsOfIndexSix) {
    Config c;
    c.name = "M=8 Gray bits";
    c.M = 8;
    c.form = 1;
    c.mapping = 2;
    c.popup = "6";
    // x = 5 is level 6 of 8 at unit scale; x = 7 level 7.
    EXPECT_EQ(pamtest::generatedOutputsOf(c, {5, 7}), (std::vector<double>{1, 0, 1, 1, 0, 0}));
}

// The values whose conversion to int32 C leaves undefined: +inf gives M - 1,
// -inf and NaN 0, huge values clamp.
TEST(GeneratedPamStructure, NonFiniteAndHugeSamples) {
    Config c;
    c.name = "M=4 non-finite";
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(pamtest::generatedOutputsOf(c, {inf, -inf, std::nan(""), 1e300, -1e300, 4294967296.0, -2147483649.0}),
              (std::vector<double>{3, 0, 0, 3, 0, 3, 0}));
}

// Strict C99 with gcc and clang, and clang for a 32-bit target: floating
// input and fixed point within 64 bits. An int32 input whose product and
// sum take more than 64 bits needs the compiler's 128-bit integers, which
// the 32-bit target lacks: it is checked on the two hosted targets.
TEST(GeneratedPamStructure, CompilesForSmallTargets) {
    Config single;
    single.name = "single d=0.3 Gray bits";
    single.inputType = 1;
    single.norm = "0.3";
    single.form = 1;
    single.mapping = 2;
    single.popup = "11";
    single.variableSizes = {3, 16};
    Config wide = fixedInt8("1.5");
    wide.name = "int32 d=1.5 wide";
    wide.inputType = 6;
    Config unit = fixedInt8("2");
    unit.inputType = 4;
    for (const Config& c : {single, unit}) {
        EXPECT_EQ(emit::portabilityErrors(pamtest::sourceOf(c)), "") << c.name;
    }
    const std::string wideSource = pamtest::sourceOf(wide);
    EXPECT_EQ(emit::compileErrors(wideSource, emit::CTarget::GccC99Pedantic), "");
    EXPECT_EQ(emit::compileErrors(wideSource, emit::CTarget::ClangC99), "");
}

}  // namespace

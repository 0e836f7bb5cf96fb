// The demodulator's generated code, compiled (-Werror) and run beside the
// simulation: outputs and current sizes equal bit for bit after every step,
// in floating point (double and single, unit and non-unit scales, every
// normalisation, every output container, non-finite and huge samples) and in
// fixed point (every rounding and overflow popup, every product and sum mode,
// built-in integer and fixed-point inputs), and for variable-size input.
#include <gtest/gtest.h>

#include <vector>

#include "callbackbridge/host_services.h"
#include "pam_parity.h"

namespace {

using pamtest::Config;

// A difference is recorded with EXPECT, so the remaining configurations still run, and the trace
// names the one that failed.
void expectParity(const std::vector<Config>& configs) {
    for (const Config& c : configs) {
        SCOPED_TRACE(c.name);
        const emit::Difference d = pamtest::parityOf(c);
        EXPECT_FALSE(d.found) << d.describe();
    }
}

// The text in norm is read as a distance, an average power or a peak power, depending on
// normalisation, and popup applies to the output form chosen by form. The fixed-point fields keep
// their Config defaults.
Config floating(std::string name, int inputType, int M, int form, int mapping, int normalisation, std::string norm,
                std::string popup) {
    Config c;
    c.name = std::move(name);
    c.inputType = inputType;
    c.M = M;
    c.form = form;
    c.mapping = mapping;
    c.normalisation = normalisation;
    c.norm = std::move(norm);
    c.popup = std::move(popup);
    return c;
}

// The scale is 2/d, with d derived from the power for the other two normalisations. Average power
// 5 with M=4 gives d = sqrt(5 * 12 / 15) = 2, so that row reaches unit scale without naming a
// distance. The rows with M=6 use integer output, because bit output needs a power of two.
TEST(GeneratedPamDemod, FloatingPointEqualsTheSimulation) {
    expectParity({
        floating("double unit M=4 integers binary double", 0, 4, 2, 1, 1, "2", "1"),
        floating("single unit M=4 integers Gray single", 1, 4, 2, 2, 1, "2", "1"),
        floating("double d=1 M=8 bits binary boolean", 0, 8, 1, 1, 1, "1", "11"),
        floating("single d=0.3 M=8 bits Gray uint8", 1, 8, 1, 2, 1, "0.3", "6"),
        floating("double average power 1 M=4 integers int8", 0, 4, 2, 1, 2, "1", "5"),
        floating("single peak power 2 M=2 integers uint16", 1, 2, 2, 2, 3, "2", "8"),
        floating("double d=0.3 M=6 integers int16", 0, 6, 2, 1, 1, "0.3", "7"),
        floating("single average power 3 M=6 integers int32", 1, 6, 2, 1, 2, "3", "9"),
        floating("double peak power 9 M=8 integers Gray uint32", 0, 8, 2, 2, 3, "9", "10"),
        floating("double d=1 M=2 bits int32", 0, 2, 1, 1, 1, "1", "9"),
        floating("double unit M=4 bits Gray single", 0, 4, 1, 2, 1, "2", "4"),
        floating("single d=2 M=4 integers double", 1, 4, 2, 1, 1, "2", "3"),
        floating("single d=0.3 M=16 bits binary int8", 1, 16, 1, 1, 1, "0.3", "5"),
        floating("double average power 5 (unit) M=4 integers uint8", 0, 4, 2, 2, 2, "5", "6"),
        floating("double d=0.5 M=8 integers smallest unsigned", 0, 8, 2, 1, 1, "0.5", "2"),
    });
}

// The form, mapping, normalisation and output popup stay at their defaults (integers, binary,
// minimum distance, popup 1), so a test that needs others sets them on the result. A word length
// counts only when its mode selects it; elsewhere the 16 is a filler.
Config fixed(std::string name, int inputType, int M, std::string distance, int productMode, int productWordLength,
             int roundingPopup, int overflowPopup, int sumMode, int sumWordLength) {
    Config c;
    c.name = std::move(name);
    c.inputType = inputType;
    c.M = M;
    c.norm = std::move(distance);
    c.productMode = productMode;
    c.productWordLength = productWordLength;
    c.roundingPopup = roundingPopup;
    c.overflowPopup = overflowPopup;
    c.sumMode = sumMode;
    c.sumWordLength = sumWordLength;
    return c;
}

TEST(GeneratedPamDemod, FixedPointEqualsTheSimulationForEveryRounding) {
    std::vector<Config> configs;
    for (int popup = 1; popup <= 7; ++popup) {
        // The overflow popup alternates in opposite phase in the two configurations. Rounding
        // popup 1 saturates here and wraps in the int16 case below, and popup 2 does the reverse,
        // so each rounding meets both overflow modes.
        configs.push_back(fixed("int8 d=1.5 product 8 bits rounding " + std::to_string(popup), 2, 4, "1.5", 2, 8, popup,
                                1 + popup % 2, 1, 16));
        configs.push_back(fixed("int16 d=0.3 product 12 bits sum 10 bits rounding " + std::to_string(popup), 4, 8,
                                "0.3", 2, 12, popup, 1 + (popup + 1) % 2, 3, 10));
    }
    expectParity(configs);
}

TEST(GeneratedPamDemod, FixedPointEqualsTheSimulationForEveryMode) {
    // The ids of fixed-point types come from the host's registration at run time, so they have to
    // be obtained before the configurations that use them are built.
    const int sfix16En8 = sysobj::host::registerFixptType(true, 16, 8);
    const int sfix8En10 = sysobj::host::registerFixptType(true, 8, 10);
    Config bitsGray = fixed("sfix16_En8 d=1 M=8 bits Gray uint8", sfix16En8, 8, "1", 1, 16, 4, 2, 1, 16);
    bitsGray.form = 1;
    bitsGray.mapping = 2;
    bitsGray.popup = "6";
    Config average = fixed("int16 average power 2 M=4 integers Gray int16 output", 4, 4, "2", 1, 16, 3, 1, 1, 16);
    // This makes the "2" passed as the distance an average power. The scale becomes 2 / sqrt(2 *
    // 12 / 15), about 1.58; left as a distance, it would be 1 and the product would drop out.
    average.normalisation = 2;
    average.mapping = 2;
    average.popup = "7";
    expectParity({
        fixed("int8 unit M=4", 2, 4, "2", 1, 16, 1, 1, 1, 16),
        fixed("int8 unit M=16 sum as the product", 2, 16, "2", 1, 16, 1, 1, 2, 16),
        fixed("int8 d=1.5 internal product and sum", 2, 8, "1.5", 1, 16, 3, 1, 1, 16),
        fixed("int8 d=1.5 product 8 bits sum as the product", 2, 4, "1.5", 2, 8, 6, 2, 2, 16),
        fixed("int16 d=4 product 10 bits wrapping", 4, 4, "4", 2, 10, 7, 1, 1, 16),
        fixed("int32 d=1.5 internal product (64 bits) and sum", 6, 4, "1.5", 1, 16, 5, 2, 1, 16),
        fixed("int32 unit sum 20 bits", 6, 8, "2", 1, 16, 1, 1, 3, 20),
        fixed("int32 d=0.3 product 40 bits sum 34 bits", 6, 16, "0.3", 2, 40, 2, 2, 3, 34),
        fixed("sfix8_En10 d=4 sum without integer bits", sfix8En10, 4, "4", 2, 8, 1, 1, 2, 16),
        fixed("int8 M=8 sum of 3 bits (fraction length -2)", 2, 8, "2", 1, 16, 1, 1, 3, 3),
        fixed("int8 d=1.5 M=8 sum of 4 bits (fraction length -1)", 2, 8, "1.5", 2, 8, 4, 2, 3, 4),
        bitsGray,
        average,
    });
}

TEST(GeneratedPamDemod, VariableSizeInputEqualsTheSimulation) {
    Config bits = floating("double bits M=4 variable", 0, 4, 1, 2, 1, "1", "11");
    // Sizes are taken in turn and start again at the end, and none exceeds the frame of 16. One
    // pass covers 41 samples, so the 96 default samples take 11 hits: two passes make 82, and the
    // next 16 make 98.
    bits.variableSizes = {16, 3, 9, 1, 12};
    Config integers = floating("single integers M=8 variable 1-D", 1, 8, 2, 1, 1, "2", "1");
    integers.variableSizes = {5, 16, 2};
    integers.oneDimensional = true;
    Config fixedBits = fixed("int8 bits M=8 variable", 2, 8, "1.5", 1, 16, 1, 2, 1, 16);
    // The bits form also moves the popup to the bit output's parameter, where 11 selects boolean.
    fixedBits.form = 1;
    fixedBits.popup = "11";
    fixedBits.variableSizes = {7, 16, 1};
    expectParity({bits, integers, fixedBits});
}

}  // namespace

// The demodulator's generated hard decisions, compiled (-Werror) and run
// beside the simulation: outputs equal bit for bit after every step, in
// floating point (double and single, random and square constellations,
// M = 1 and 5, integers and bits, every output container, exact ties) and
// in fixed point (built-in integer and fixed-point inputs, the internal rules
// and the dialog's lengths, short lengths that saturate, every rounding and
// both overflow popups, built-in and unsigned fixed-point outputs), and for
// variable-size input over the current size.
#include <gtest/gtest.h>

#include <vector>

#include "callbackbridge/host_services.h"
#include "qam_parity.h"

namespace {

using qamtest::Config;
using qamtest::Cplx;
using qamtest::expectParity;
using qamtest::randomPoints;
using qamtest::squareQam;

Config hard(std::string name, int inputType, std::vector<Cplx> points, int form, std::string popup) {
    Config c;
    c.name = std::move(name);
    c.inputType = inputType;
    c.points = std::move(points);
    c.form = form;
    c.popup = std::move(popup);
    return c;
}

std::vector<Cplx> scaled(std::vector<Cplx> p, double s) {
    for (Cplx& z : p) z *= s;
    return p;
}

TEST(GeneratedQamDemod, FloatingPointEqualsTheSimulation) {
    const std::vector<Cplx> five = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};
    expectParity({
        hard("double 16 random integers follow the input", 0, randomPoints(16, 2, 1), 2, "1"),
        hard("single 64 random integers single", 1, randomPoints(64, 3, 2), 2, "4"),
        hard("double 64 random bits uint8", 0, randomPoints(64, 3, 3), 1, "6"),
        hard("single 16 square bits boolean", 1, squareQam(4), 1, "11"),
        hard("double M=1 integers int32", 0, {{0.5, -0.25}}, 2, "9"),
        hard("double M=1 bits double", 0, {{0.5, -0.25}}, 1, "3"),
        hard("double M=5 bits int8", 0, five, 1, "5"),
        hard("single M=5 integers uint16", 1, five, 2, "8"),
        hard("double 16 square integers uint32 (ties)", 0, squareQam(4), 2, "10"),
        hard("single 16 square integers smallest unsigned", 1, squareQam(4), 2, "2"),
        hard("double 8 random bits single", 0, randomPoints(8, 1, 4), 1, "4"),
        hard("single 8 random integers int16", 1, randomPoints(8, 1, 5), 2, "7"),
        hard("double coincident points", 0, {{1, 1}, {1, 1}, {-1, -1}, {1, 1}}, 2, "3"),
    });
}

int sfix(int wl, int fl) { return sysobj::host::registerFixptType(true, wl, fl); }

Config fixedHard(std::string name, int inputType, std::vector<Cplx> points, int form, std::string popup,
                 std::map<int, std::string> settings = {}) {
    Config c = hard(std::move(name), inputType, std::move(points), form, std::move(popup));
    c.settings = std::move(settings);
    return c;
}

TEST(GeneratedQamDemod, FixedPointEqualsTheSimulation) {
    const std::map<int, std::string> dialogLengths = {{10, "2"}, {11, "12"}, {12, "2"}, {13, "14"}, {14, "6"},
                                                      {15, "2"}, {16, "12"}, {17, "5"}, {18, "2"}, {19, "22"},
                                                      {20, "8"}, {21, "2"}, {22, "20"}, {23, "6"}};
    expectParity({
        fixedHard("int8 rules integers uint8", 2, scaled(squareQam(4), 10), 2, "6"),
        fixedHard("int16 rules bits boolean", 4, randomPoints(16, 100, 6), 1, "11"),
        fixedHard("int32 rules integers uint32", 6, scaled(squareQam(8), 1000), 2, "10"),
        fixedHard("sfix16_En12 rules bits uint8", sfix(16, 12), randomPoints(16, 2, 7), 1, "6"),
        fixedHard("sfix16_En12 dialog lengths integers uint32", sfix(16, 12), randomPoints(64, 3, 8), 2, "10",
                  dialogLengths),
        fixedHard("int16 dialog lengths bits uint8", 4, scaled(randomPoints(16, 2, 9), 40), 1, "6", dialogLengths),
        fixedHard("sfix16_En12 M=5 bits int32", sfix(16, 12), {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, 1, "9"),
        fixedHard("int8 M=1 integers uint8", 2, {{3, -2}}, 2, "6"),
    });
}

// 8-bit Accumulator 1 and Product output and a 9-bit Accumulator 2 over an
// 8-bit input: distances saturate or wrap; every rounding popup, both
// overflow popups.
TEST(GeneratedQamDemod, ShortLengthsEveryRoundingAndOverflow) {
    const double d = 33.0 / 32;
    const std::vector<Cplx> points = {{3, 0}, {0, 3}, {-3, 0}, {0, -3}, {d, d}, {-d, d}, {-d, -d}, {d, -d}};
    std::vector<Config> configs;
    // every rounding, the overflows alternating; floor with both
    std::vector<std::pair<int, int>> modes;
    for (int rounding = 1; rounding <= 7; ++rounding) modes.emplace_back(rounding, 1 + rounding % 2);
    modes.emplace_back(3, 1);
    for (const auto& [rounding, overflow] : modes) {
        {
            configs.push_back(fixedHard("sfix8_En4 short rounding " + std::to_string(rounding) + " overflow " +
                                            std::to_string(overflow),
                                        sfix(8, 4), points, 2, "6",
                                        {{8, std::to_string(rounding)}, {9, std::to_string(overflow)}, {10, "2"},
                                         {11, "8"}, {12, "2"}, {13, "8"}, {14, "4"}, {18, "2"}, {19, "8"},
                                         {20, "2"}, {21, "2"}, {22, "9"}, {23, "2"}}));
        }
    }
    expectParity(configs);
}

// An output typed from downstream: unsigned fixed point of the index's bits
// (integers) or of one bit.
TEST(GeneratedQamDemod, UnsignedFixedPointOutputs) {
    Config integers = fixedHard("sfix16_En12 to ufix4", sfix(16, 12), squareQam(4), 2, "1");
    integers.sinkType = sysobj::host::registerFixptType(false, 4, 0);
    Config bits = fixedHard("int16 bits to ufix1", 4, scaled(squareQam(4), 5), 1, "1");
    bits.sinkType = sysobj::host::registerFixptType(false, 1, 0);
    Config floating = hard("double to ufix6", 0, randomPoints(64, 2, 10), 2, "1");
    floating.sinkType = sysobj::host::registerFixptType(false, 6, 0);
    expectParity({integers, bits, floating});
}

// Frames of changing length: the output-size code gives the simulation's
// size and the outputs agree over it (the fixed-point cache processes the
// start width, the generated code the current one).
TEST(GeneratedQamDemod, VariableSizeInput) {
    Config floatingBits = hard("double variable bits", 0, squareQam(4), 1, "6");
    floatingBits.variableSizes = {6, 2, 5, 1, 4};
    Config floatingIntegers = hard("single variable integers", 1, randomPoints(8, 1, 11), 2, "4");
    floatingIntegers.variableSizes = {3, 6, 1};
    Config fixedBits = fixedHard("sfix16_En12 variable bits", sfix(16, 12), squareQam(4), 1, "11");
    fixedBits.variableSizes = {5, 1, 6, 2};
    Config fixedIntegers = fixedHard("int16 variable integers", 4, scaled(squareQam(4), 7), 2, "6");
    fixedIntegers.variableSizes = {2, 6, 4};
    expectParity({floatingBits, floatingIntegers, fixedBits, fixedIntegers});
}

}  // namespace

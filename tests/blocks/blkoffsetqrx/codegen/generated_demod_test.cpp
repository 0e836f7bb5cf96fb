// The demodulator's generated code, compiled (-Werror) and run beside the
// simulation on the same schedule: outputs and every work vector equal bit
// for bit after every step and after a reset, single-rate and multirate
// (single-tasking and multitasking), floating and fixed point, over every
// phase case, output form, accumulator and mapping-input mode, rounding and
// overflow popup, and a choice of output types.
#include <gtest/gtest.h>

#include <complex>
#include <string>
#include <vector>

#include "callbackbridge/host_services.h"
#include "oqpsk_parity.h"

namespace {

using oqpsktest::Config;

constexpr double kPi = 3.141592653589793;
constexpr int kFrameSteps = 6;       // single-rate: frames of 8 samples
constexpr int kSampleSteps = 24;     // multirate: one sample per base step

void expectParity(const std::vector<Config>& configs) {
    for (const Config& c : configs) {
        SCOPED_TRACE(c.name);
        const emit::Difference d = oqpsktest::parityOf(c, c.multirate ? kSampleSteps : kFrameSteps);
        EXPECT_FALSE(d.found) << d.describe();
    }
}

Config floating(const char* name, int form, double phase, const char* popup, int type) {
    Config c;
    c.name = name;
    c.form = form;
    c.phase = phase;
    c.popup = popup;
    c.inputType = type;
    c.scale = 2.0;
    return c;
}

Config multirate(Config c, int solverMode) {
    c.multirate = true;
    c.solverMode = solverMode;
    return c;
}

TEST(GeneratedOqpskDemod, FloatingPointEqualsTheSimulation) {
    Config logged = floating("double with logging, 0.3, bits, double", 1, 0.3, "3", 0);
    logged.logging = 1;  // the fixed-point objects in double
    Config loggedSingle = multirate(floating("single with logging, multirate, -2.0, integers", 2, -2.0, "4", 1), 1);
    loggedSingle.logging = 1;
    expectParity({
        floating("double, 0, bits, double", 1, 0.0, "3", 0),
        floating("single, pi/2, integers, uint8", 2, kPi / 2, "6", 1),
        floating("double, 0.3, bits, boolean", 1, 0.3, "11", 0),
        floating("single, -2.0, integers, int32", 2, -2.0, "9", 1),
        multirate(floating("double, multirate, pi, bits, int8", 1, kPi, "5", 0), 1),
        multirate(floating("single, multitasking, 3pi/2, integers, single", 2, 3 * kPi / 2, "4", 1), 2),
        multirate(floating("double, multitasking, 0.3, bits, double", 1, 0.3, "3", 0), 2),
        logged,
        loggedSingle,
    });
}

struct Fixpt {
    const char* name;
    int form;
    double phase;
    const char* popup;
    int inputType;
    double scale;
    int rounding, overflow;
    int accumMode, accumWl, accumFl;
    int mappingMode, mappingWl, mappingFl;
    int sinCosMode = 1;
    int sinCosWl = 16;
};

Config fixpt(const Fixpt& f) {
    Config c;
    c.name = f.name;
    c.form = f.form;
    c.phase = f.phase;
    c.popup = f.popup;
    c.inputType = f.inputType;
    c.scale = f.scale;
    c.rounding = f.rounding;
    c.overflow = f.overflow;
    c.accumMode = f.accumMode;
    c.accumWl = f.accumWl;
    c.accumFl = f.accumFl;
    c.mappingMode = f.mappingMode;
    c.mappingWl = f.mappingWl;
    c.mappingFl = f.mappingFl;
    c.sinCosMode = f.sinCosMode;
    c.sinCosWl = f.sinCosWl;
    return c;
}

TEST(GeneratedOqpskDemod, FixedPointEqualsTheSimulation) {
    const int sfix16En8 = sysobj::host::registerFixptType(true, 16, 8);
    constexpr int kInt8 = 2;
    constexpr int kInt16 = 4;
    expectParity({
        fixpt({"int16, 0, bits, the accumulator one bit wider", 1, 0.0, "1", kInt16, 30000, 1, 1, 1, 0, 0, 1, 0, 0}),
        fixpt({"int8, 0.3, integers, int32, an 8-bit accumulator wrapping", 2, 0.3, "9", kInt8, 127, 3, 1, 2, 0, 0,
               1, 0, 0}),
        fixpt({"sfix16_En8, -2.0, bits, boolean, narrow and saturating", 1, -2.0, "11", sfix16En8, 120, 2, 2, 3, 10,
               4, 2, 7, 2, 2, 8}),
        multirate(fixpt({"sfix16_En8, multirate, pi/2, integers, uint8, an 8-bit accumulator", 2, kPi / 2, "6",
                         sfix16En8, 100, 5, 1, 3, 8, 0, 1, 0, 0}),
                  1),
        multirate(fixpt({"int16, multitasking, 0.3, bits, int8, negative fraction lengths", 1, 0.3, "5", kInt16, 30000,
                         7, 2, 3, 12, -2, 2, 10, -1, 2, 12}),
                  2),
        fixpt({"int8, pi, bits, uint8, a fraction bit more", 1, kPi, "6", kInt8, 127, 4, 2, 3, 6, 1, 2, 5, 0}),
        fixpt({"int16, 3pi/2, integers, uint16, convergent wrapping", 2, 3 * kPi / 2, "8", kInt16, 30000, 6, 1, 3, 9,
               -3, 1, 0, 0}),
        multirate(fixpt({"int8, multitasking, 1.0, integers, int32, 64-bit sums", 2, 1.0, "9", kInt8, 127, 1, 2, 3, 64,
                         10, 2, 40, 20, 2, 20}),
                  2),
    });
}

// int32 input at the ends of its format with the accumulator and mapping
// input in the input's format: the held sample plus the next (2^31 - 1 plus
// 496658103) and the derotated sums pass the format, and saturate or wrap
// as the dialog says in the generated code as in the simulation.
TEST(GeneratedOqpskDemod, Int32SumsAtTheLimitsOfTheFormat) {
    constexpr double kMax = 2147483647.0;
    constexpr double kMin = -2147483648.0;
    const std::vector<std::complex<double>> extremes = {
        {496658103, kMin}, {kMax, kMin}, {kMin, kMax}, {-1, 0}, {0, kMax}, {kMax, 1}, {kMin + 1, kMin}, {0, 0},
        {kMin, kMin}, {kMax, kMax}, {kMin + 1, kMax}, {kMax, kMin + 1}};
    const int sfix32En0 = sysobj::host::registerFixptType(true, 32, 0);
    std::vector<Config> configs = {
        fixpt({"int32, pi, integers, int32, saturating", 2, kPi, "9", 6, kMax, 1, 2, 2, 0, 0, 1, 0, 0}),
        fixpt({"int32, pi, bits, uint8, wrapping", 1, kPi, "6", 6, kMax, 3, 1, 2, 0, 0, 1, 0, 0}),
        fixpt({"sfix32_En0, 0.3, bits, boolean, saturating", 1, 0.3, "11", sfix32En0, kMax, 4, 2, 2, 0, 0, 1, 0, 0}),
        fixpt({"sfix32_En0, -2.0, integers, int32, wrapping", 2, -2.0, "9", sfix32En0, kMax, 2, 1, 2, 0, 0, 1, 0, 0}),
        multirate(fixpt({"int32, multirate, pi/2, bits, int8, saturating", 1, kPi / 2, "5", 6, kMax, 5, 2, 2, 0, 0, 1,
                         0, 0}),
                  1),
    };
    for (Config& c : configs) c.samples = extremes;
    expectParity(configs);
}

// A mapping input of 16 bits with a far fraction length: its values lie
// far below a double's smallest (2^-1074), and their signs decide the
// symbols exactly in the generated code as in the simulation.
TEST(GeneratedOqpskDemod, FarMappingFractionLengths) {
    const int sfix16En8 = sysobj::host::registerFixptType(true, 16, 8);
    std::vector<Config> configs;
    for (int fl : {1089, 1090, 65536}) {
        const std::string name = "sfix16_En8, mapping input 16/" + std::to_string(fl);
        configs.push_back(fixpt({"", 1, 0.0, "6", sfix16En8, 120, 1, 2, 3, 40, 8, 2, 16, fl}));
        configs.back().name = name + ", 0, bits, uint8";
        configs.push_back(fixpt({"", 2, 0.3, "9", sfix16En8, 120, 4, 1, 3, 40, 8, 2, 16, fl}));
        configs.back().name = name + ", 0.3 (derotated), integers, int32";
    }
    expectParity(configs);
}

// An unsigned fixed-point output fixed downstream: the simulation stores
// the decisions as the container's integers 0 .. 3.
TEST(GeneratedOqpskDemod, FixedPointOutputsHoldTheStoredIntegers) {
    const int ufix8En2 = sysobj::host::registerFixptType(false, 8, 2);
    const int ufix4E1 = sysobj::host::registerFixptType(false, 4, -1);
    Config scaled = floating("double, 0, integers, ufix8_En2 downstream", 2, 0.0, "1", 0);
    scaled.sinkType = ufix8En2;
    Config coarse = floating("int16 multirate, bits, ufix4_E1 downstream", 1, 0.3, "1", 4);
    coarse.scale = 30000;
    coarse.sinkType = ufix4E1;
    expectParity({scaled, multirate(coarse, 1)});
}

}  // namespace

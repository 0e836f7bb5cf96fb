// The FSK modulator's generated code, compiled (-Werror) and run beside the
// simulation. Bound to the simulation's initialised storage, the output
// function equals it bit for bit in all eight groups of rate, phase mode
// and precision, over input forms and types; the generated initialize
// computes the same increments by the same operations, so the whole
// generated code, initialize included, equals it bit for bit as well. Bad
// input ends the generated step where the simulation's error ends it,
// leaving the same storage.
#include <emit/portable_c.h>
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "callbackbridge/bs.h"
#include "fsk_mod_harness.h"
#include "random_parity_sweep.h"

namespace {

struct Config {
    std::string name;
    int m = 2;
    bool bits = true;
    bool gray = false;
    bool discontinuous = false;
    bool single = false;
    bool multirate = false;
    int inputType = 0;
    int n = 4;
    int symbols = 4;  // per frame, single-rate
    std::string separation = "0.75";
};

int bitsOf(int m) {
    int k = 0;
    while ((2 << k) <= m) ++k;
    return k;
}

FskModParams paramsOf(const Config& c) {
    return FskModParams()
        .set(0, std::to_string(c.m))
        .set(1, c.bits ? "1" : "2")
        .set(2, c.gray ? "2" : "1")
        .set(3, c.separation)
        .set(4, c.discontinuous ? "2" : "1")
        .set(5, std::to_string(c.n))
        .set(6, c.multirate ? "2" : "1")
        .set(7, c.single ? "2" : "1");
}

std::unique_ptr<sim::Model> modelOf(const Config& c, std::vector<double> values = {}) {
    const int k = c.bits ? bitsOf(c.m) : 1;
    FskModSource source;
    source.frameBased = !c.multirate;
    source.frameSize = c.multirate ? k : c.symbols * k;
    source.period = 2.0;
    source.dataType = c.inputType;
    if (values.empty()) {
        std::mt19937 rng(static_cast<unsigned>(std::hash<std::string>{}(c.name)));
        for (int i = 0; i < 40 * k; ++i) {
            values.push_back(static_cast<double>(rng() % static_cast<unsigned>(c.bits ? 2 : c.m)));
        }
    }
    source.values = values;
    return buildFskModel(paramsOf(c), source);
}

std::vector<Config> groups() {
    return {
        {"multirate continuous double, M 4 bits", 4, true, false, false, false, true, 0},
        {"multirate continuous single, M 8 Gray bits boolean", 8, true, true, false, true, true, 8},
        {"multirate discontinuous double, M 6 integers int16", 6, false, false, true, false, true, 4},
        {"multirate discontinuous single, M 4 integers uint32", 4, false, false, true, true, true, 7},
        {"single-rate continuous double, M 8 bits", 8, true, false, false, false, false, 0},
        {"single-rate continuous single, M 4 Gray integers int8", 4, false, true, false, true, false, 2},
        {"single-rate discontinuous double, M 2 Gray bits boolean", 2, true, true, true, false, false, 8},
        {"single-rate discontinuous single, M 5 integers uint8", 5, false, false, true, true, false, 3},
        {"single-rate continuous double, M 16 integers double", 16, false, false, false, false, false, 0, 8, 3},
        {"single-rate discontinuous double, M 4 integers uint16 int32", 4, false, false, true, false, false, 5},
        // Increments whose factors round in another order: N not a power
        // of two, M >= 4.
        {"single-rate continuous double, M 4 integers, separation 0.11, N 5", 4, false, false, false, false, false, 0,
         5, 4, "0.11"},
        {"multirate discontinuous single, M 8 bits, separation 0.11, N 5", 8, true, false, true, true, true, 0, 5, 4,
         "0.11"},
        {"single-rate continuous single, M 6 integers, separation 0.37, N 7", 6, false, false, false, true, false, 0,
         7, 3, "0.37"},
        // Long frames and symbols: the phase wraps many times within each.
        {"single-rate continuous single, M 2 bits, 64 symbols of N 16", 2, true, false, false, true, false, 0, 16, 64,
         "1"},
        {"single-rate discontinuous single, M 4 integers, a symbol of N 256", 4, false, false, true, true, false, 0,
         256, 1, "9.5"},
    };
}

TEST(FskModGenerated, OutputFunctionEqualsTheSimulation) {
    for (const Config& c : groups()) {
        SCOPED_TRACE(c.name);
        auto model = modelOf(c);
        emit::SimParity parity(*model, "fsk");
        const long steps = c.multirate ? 3L * c.n + 1 : 4;
        emit::Difference d = parity.run(steps);
        ASSERT_FALSE(d.found) << d.describe();
        // A reset on both sides: the generated initialize sets the same table.
        d = parity.reset();
        EXPECT_FALSE(d.found) << d.describe();
        d = parity.run(steps);
        EXPECT_FALSE(d.found) << d.describe();
    }
}

// The whole generated code, its initialize included, bit for bit.
TEST(FskModGenerated, InitializeGivesTheSameTable) {
    for (const Config& c : groups()) {
        SCOPED_TRACE(c.name);
        auto model = modelOf(c);
        emit::SimParity parity(*model, "fsk");
        emit::Difference d = parity.checkInitialization();
        ASSERT_FALSE(d.found) << d.describe();
        d = parity.run(c.multirate ? 2L * c.n : 3);
        EXPECT_FALSE(d.found) << d.describe();
    }
}

// Integers of M and -1 and a bit of 2 in the second symbol: the generated
// step raises its error where the simulation does and leaves the storage the
// simulation leaves (no sample, no phase advanced).
TEST(FskModGenerated, BadInputEndsTheStepAsTheSimulationDoes) {
    struct Case {
        Config config;
        double bad;
    };
    const Case cases[] = {
        {{"integer M", 4, false, false, false, false, false, 0}, 4},
        {{"integer -1, int8, discontinuous", 4, false, false, true, false, false, 2}, -1},
        {{"integer 1.5", 4, false, false, false, true, false, 0}, 1.5},
        {{"bit 2", 4, true, false, true, false, false, 0}, 2},
        {{"multirate integer M", 4, false, false, false, false, true, 0}, 4},
        {{"multirate bit 2", 2, true, false, true, false, true, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config.name);
        const int k = c.config.bits ? bitsOf(c.config.m) : 1;
        const int frame = c.config.multirate ? k : c.config.symbols * k;
        std::vector<double> values(static_cast<std::size_t>(4 * frame), 1.0);
        // Step 1 (multirate: the second symbol), its second symbol.
        const std::size_t at = c.config.multirate ? static_cast<std::size_t>(k) : static_cast<std::size_t>(frame + k);
        values[at] = c.bad;
        auto model = modelOf(c.config, values);
        emit::SimParity parity(*model, "fsk");
        emit::Difference d = parity.run(c.config.multirate ? 2L * c.config.n + 1 : 3);
        ASSERT_FALSE(d.found) << d.describe();
        SysObjAdaptorSFun* S = model->block("fsk").record();
        emit::BlockStorage& g = parity.generatedStorage();
        EXPECT_EQ(std::memcmp(g.outputs[0].data, sysobj::bsGetOutputPortSignal(S, 0), g.outputs[0].bytes), 0);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(std::memcmp(g.dworks[static_cast<std::size_t>(i)].data, sysobj::bsGetDWork(S, i),
                                  g.dworks[static_cast<std::size_t>(i)].bytes),
                      0)
                << i;
        }
    }
}

TEST(FskModGenerated, ShapeAndPortability) {
    Config bits{"bits", 8, true, false, false, false, false, 0};
    auto model = modelOf(bits);
    emit::SimParity parity(*model, "fsk");
    const std::string& source = parity.source();
    EXPECT_NE(source.find("Single Rate FSK Modulator, Continuous Phase"), std::string::npos);
    EXPECT_NE(source.find("toolbox/comm/src/sfun/sblktonetx"), std::string::npos);
    EXPECT_NE(source.find("for (m = 0; m < 3; ++m)"), std::string::npos);
    EXPECT_EQ(source.find("bitIdx"), std::string::npos);
    EXPECT_EQ(emit::portabilityErrors(source), "");
    Config gray{"gray", 2, true, true, true, true, true, 8};
    auto grayModel = modelOf(gray);
    emit::SimParity grayParity(*grayModel, "fsk");
    EXPECT_NE(grayParity.source().find("for (bitIdx = 1; bitIdx < 1;"), std::string::npos);
    EXPECT_EQ(emit::portabilityErrors(grayParity.source()), "");
    Config ints{"ints", 4, false, false, true, false, false, 4};
    auto intModel = modelOf(ints);
    emit::SimParity intParity(*intModel, "fsk");
    EXPECT_NE(intParity.source().find("Single Rate FSK Modulator, Discontinuous Phase"), std::string::npos);
    EXPECT_EQ(intParity.source().find("for (m = 0;"), std::string::npos);
}

TEST(FskModGenerated, NoCodeWithoutTheRunTimeRecord) {
    auto model = modelOf({"terminated"});
    model->initialize();
    model->terminate();
    std::string id;
    try {
        model->generateCode("fsk", nullptr);
    } catch (const sim::BlockError& e) {
        id = e.id();
    }
    EXPECT_EQ(id, "comm:system:codeGenNeedsStartedBlock");
    FskModBlock b;
    ASSERT_EQ(b.registerAndCheck(), "");
    b.callbacks().orvcg(b.block(), nullptr);
    EXPECT_EQ(b.firstErrorId(), "comm:system:codeGenNeedsStartedBlock");
}

// The seeded random parity sweep of integer symbols (bit input takes double
// or boolean only): M, ordering, phase mode, samples per symbol, precision
// and rate in every built-in integer type, valid symbols with the type's
// extremes among them (an invalid one ends the step with the run-time
// error on both sides).
struct FskSweepCase {
    Config config;
    std::vector<double> values;
};

FskSweepCase drawFsk(sweep::Draw& d)
{
    FskSweepCase c;
    Config& g = c.config;
    g.m = d.pick({2, 4, 8, 3, 6});
    const bool powerOfTwo = (g.m & (g.m - 1)) == 0;
    g.bits = false;
    g.gray = powerOfTwo && d.coin();
    g.discontinuous = d.coin();
    g.single = d.coin();
    g.multirate = d.coin();
    g.n = d.between(1, 4);
    g.symbols = d.between(1, 4);
    const sweep::DrawnType in = d.builtinInteger();
    g.inputType = in.dataType;
    const int k = g.bits ? bitsOf(g.m) : 1;
    for (int i = 0; i < 40 * k; ++i) c.values.push_back(d.between(0, g.bits ? 1 : g.m - 1));
    d.putExtremes(c.values, in.format);
    g.name = "M " + std::to_string(g.m) + (g.bits ? " bits" : " integers") + (g.gray ? " Gray" : " binary") +
             (g.discontinuous ? ", discontinuous" : ", continuous") + (g.single ? ", single" : ", double") +
             (g.multirate ? ", multirate" : ", single-rate " + std::to_string(g.symbols) + " symbols a frame") +
             ", N " + std::to_string(g.n) + ", input type " + std::to_string(g.inputType);
    return c;
}

TEST(FskModRandomParitySweep, IntegerSymbolsEqualTheSimulation) {
    sweep::run<FskSweepCase>(
        126, 4, drawFsk, [](const FskSweepCase& c) { return c.config.name; },
        [](const FskSweepCase& c) {
            auto model = modelOf(c.config, c.values);
            return sweep::initializedParity(*model, "fsk", c.config.multirate ? 3L * c.config.n + 1 : 4);
        });
}

}  // namespace

// The modulator's generated code, compiled (-Werror) and run beside the
// simulation: outputs, "lookup" and "idx" equal bit for bit after every
// step (per task in multitasking runs), single-rate and multirate, across
// input forms and types, output types and offsets, through a reset. A
// symbol outside 0..3 raises the run-time error where the simulation
// raises its own, and never reads outside "modmap".
#include <emit/portable_c.h>
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "callbackbridge/bs.h"
#include "callbackbridge/host_services.h"
#include "sim/errors.h"
#include "sim/model.h"
#include "sim/model_file.h"

namespace {

constexpr int kSymbolsPerFrame = 5;
constexpr int kFrames = 4;

enum class Rate { single, multiSingleTasking, multiMultitasking };

struct Config {
    std::string name;
    bool bits;
    int inputType;      // a built-in id, or -1 ufix1 / -2 ufix2
    std::string code;   // output data type code (-2: signed 16-bit, best precision)
    std::string offset;
    Rate rate = Rate::single;
};

int sourceType(const Config& c) {
    if (c.inputType == -1) return sysobj::host::registerFixptType(false, 1, 0);
    if (c.inputType == -2) return sysobj::host::registerFixptType(false, 2, 0);
    return c.inputType;
}

int perSymbol(const Config& c) { return c.bits ? 2 : 1; }

std::vector<double> validInput(const Config& c) {
    std::mt19937 rng(static_cast<unsigned>(std::hash<std::string>{}(c.name)));
    std::vector<double> v(static_cast<size_t>(kSymbolsPerFrame * kFrames * perSymbol(c)));
    for (double& x : v) x = static_cast<double>(rng() % (c.bits ? 2u : 4u));
    return v;
}

std::unique_ptr<sim::Model> modModel(const Config& c, const std::vector<double>& input) {
    auto model = std::make_unique<sim::Model>("oqpsktx");
    const bool multirate = c.rate != Rate::single;
    model->settings().solverMode = c.rate == Rate::multiMultitasking ? 2 : 1;
    sim::SourceSpec source;
    source.re = input;
    source.dataType = sourceType(c);
    source.frameSize = multirate ? perSymbol(c) : kSymbolsPerFrame * perSymbol(c);
    source.frameBased = !multirate;
    model->addSource("src", source);
    const std::vector<std::string> params = {c.bits ? "1" : "2", c.offset, multirate ? "2" : "1", c.code, "16", "1",
                                             "15"};
    model->addBlock("tx", "blkoffsetqtx", sim::literalParams(params));
    model->addSink("out");
    model->connect("src", 0, "tx", 0);
    model->connect("tx", 0, "out", 0);
    return model;
}

// Base steps of `frames` frames of symbols: a multirate input hit takes one
// symbol, and the base step is the output period, half the input's.
long stepsOf(const Config& c, int frames) { return c.rate == Rate::single ? frames : 2L * kSymbolsPerFrame * frames; }

void expectParity(const Config& c) {
    auto model = modModel(c, validInput(c));
    emit::SimParity parity(*model, "tx");
    emit::Difference d = parity.checkInitialization();
    ASSERT_FALSE(d.found) << d.describe();
    d = parity.run(stepsOf(c, 2));
    ASSERT_FALSE(d.found) << d.describe();
    d = parity.reset();
    ASSERT_FALSE(d.found) << d.describe();
    d = parity.run(stepsOf(c, kFrames - 2));
    EXPECT_FALSE(d.found) << d.describe();
}

TEST(GeneratedMod, SingleRateEqualsTheSimulation) {
    const std::vector<Config> configs = {
        {"bits double to double", true, 0, "0", "0"},
        {"bits boolean to single", true, 8, "1", "0.3"},
        {"bits ufix1 to int8", true, -1, "2", "-7.0"},
        {"integers int32 to int16", false, 6, "4", "0"},
        {"integers ufix2 to int32", false, -2, "6", "-7.0"},
        {"integers uint8 to sfix16", false, 3, "-2", "0.3"},
    };
    for (const Config& c : configs) {
        SCOPED_TRACE(c.name);
        expectParity(c);
    }
}

TEST(GeneratedMod, MultirateEqualsTheSimulationPerTask) {
    std::vector<Config> configs = {
        {"bits boolean to double", true, 8, "0", "0.3"},
        {"bits ufix1 to sfix16", true, -1, "-2", "0"},
        {"integers int32 to single", false, 6, "1", "-7.0"},
        {"integers ufix2 to int8", false, -2, "2", "0.3"},
    };
    for (std::size_t i = 0; i < configs.size(); ++i) {
        for (Rate rate : {Rate::multiSingleTasking, Rate::multiMultitasking}) {
            if (i >= 2 && rate == Rate::multiSingleTasking) {
                continue;  // the last two in multitasking runs only
            }
            Config c = configs[i];
            c.rate = rate;
            c.name += rate == Rate::multiMultitasking ? " multitasking" : " single-tasking";
            SCOPED_TRACE(c.name);
            expectParity(c);
        }
    }
}

// Strict C99 with GCC and clang, and a 32-bit freestanding target.
TEST(GeneratedMod, CompilesForSmallTargets) {
    for (const Config& c : {Config{"bits to sfix16", true, 8, "-2", "0.3"},
                            Config{"integers multirate to single", false, 3, "1", "0", Rate::multiMultitasking}}) {
        SCOPED_TRACE(c.name);
        auto model = modModel(c, validInput(c));
        emit::SimParity parity(*model, "tx");
        EXPECT_EQ(emit::portabilityErrors(parity.source()), "");
    }
}

// A single-rate block has no "idx" (its initialization clears "lookup"
// alone); bit input of 3 symbols loops 3 times over pairs of input
// elements.
TEST(GeneratedMod, SingleRateShape) {
    auto model = std::make_unique<sim::Model>("oqpsktx");
    sim::SourceSpec source;
    source.re = {0, 1, 1, 0, 1, 1};
    source.frameSize = 6;
    source.frameBased = true;
    model->addSource("src", source);
    model->addBlock("tx", "blkoffsetqtx", sim::literalParams({"1", "0", "1", "0", "16", "1", "15"}));
    model->addSink("out");
    model->connect("src", 0, "tx", 0);
    model->connect("tx", 0, "out", 0);
    emit::SimParity parity(*model, "tx");
    EXPECT_EQ(parity.source().find("idx"), std::string::npos);
    EXPECT_NE(parity.source().find("lookup"), std::string::npos);
    EXPECT_NE(parity.source().find("outIdx < 3"), std::string::npos);
    EXPECT_NE(parity.source().find("m < 2"), std::string::npos);
    const emit::Difference d = parity.run(1);
    EXPECT_FALSE(d.found) << d.describe();
    EXPECT_EQ(model->block("tx").output(0).width(), 6);
}

// A bad symbol in frame 2: the simulation's error and the generated
// run-time error end the same step; frame 1 is compared in full.
TEST(GeneratedMod, BadSymbolRaisesTheErrorOnBothSides) {
    struct Bad {
        Rate rate;
        bool bits;
        int inputType;
        int position;  // of the bad element within frame 2
        double value;
    };
    const Bad cases[] = {{Rate::single, false, 0, 2, 4.0},           {Rate::single, true, 2, 2, -1.0},
                         {Rate::multiSingleTasking, false, 2, 0, -1.0}, {Rate::multiSingleTasking, true, 0, 5, 2.0},
                         {Rate::multiMultitasking, false, 6, 4, 4.0},  {Rate::multiMultitasking, true, 0, 4, 2.0}};
    for (const Bad& b : cases) {
        const Rate rate = b.rate;
        Config c{"bad", b.bits, b.inputType, "0", "0.3", rate};
        SCOPED_TRACE(std::to_string(static_cast<int>(rate)) + " bits " + std::to_string(b.bits) + " type " +
                     std::to_string(b.inputType) + " at " + std::to_string(b.position) + " value " +
                     std::to_string(b.value));
        std::vector<double> input = validInput(c);
        input[static_cast<size_t>(kSymbolsPerFrame * perSymbol(c) + b.position)] = b.value;
        auto model = modModel(c, input);
        emit::SimParity parity(*model, "tx");
        const emit::Difference d = parity.run(stepsOf(c, kFrames));
        EXPECT_FALSE(d.found) << d.describe();
        EXPECT_NE(parity.compiled().status().errorCount, 0);
    }
}

// What the failing step leaves: the simulation stops at the bad symbol;
// the generated frame loop writes nothing for it and the rest of the frame,
// and the generated input section leaves "lookup" and "idx" unchanged.
TEST(GeneratedMod, BadSymbolLeavesWhatTheSimulationLeaves) {
    struct Bad {
        Rate rate;
        bool bits;
        int position;  // within frame 2
        double value;
    };
    const Bad cases[] = {{Rate::single, false, 2, 4.0},
                         {Rate::single, true, 3, 2.0},
                         {Rate::multiSingleTasking, false, 0, -1.0},
                         {Rate::multiSingleTasking, true, 4, 2.0}};
    for (const Bad& b : cases) {
        const Rate rate = b.rate;
        Config c{"bad", b.bits, 0, "0", "0.3", rate};
        SCOPED_TRACE(std::to_string(static_cast<int>(rate)) + " bits " + std::to_string(b.bits) + " at " +
                     std::to_string(b.position));
        std::vector<double> input = validInput(c);
        const size_t frame = static_cast<size_t>(kSymbolsPerFrame * perSymbol(c));
        input[frame + static_cast<size_t>(b.position)] = b.value;
        auto model = modModel(c, input);
        emit::SimParity parity(*model, "tx");
        // Up to the step before the bad symbol's input hit.
        const long good = rate == Rate::single ? 1 : 2L * (kSymbolsPerFrame + b.position / perSymbol(c));
        emit::Difference d = parity.run(good);
        ASSERT_FALSE(d.found) << d.describe();
        bool failed = false;
        try {
            model->step();
        } catch (const sim::BlockError&) {
            failed = true;
        }
        ASSERT_TRUE(failed);
        SysObjAdaptorSFun* S = model->block("tx").record();
        emit::BlockStorage& g = parity.generatedStorage();
        const int width = sysobj::bsGetInputPortWidth(S, 0);
        std::memcpy(g.inputs[0].data, sysobj::bsGetInputPortSignal(S, 0), static_cast<size_t>(8 * width));
        int hits[2] = {1, 0};
        if (rate != Rate::single) {
            const int inputTask = sysobj::bsGetSampleTimeTaskID(S, sysobj::bsGetInputPortSampleTimeIndex(S, 0));
            hits[0] = inputTask == 0 ? 1 : 0;
            hits[1] = inputTask == 1 ? 1 : 0;
        }
        parity.compiled().output(hits);
        EXPECT_NE(parity.compiled().status().errorCount, 0);
        const size_t lookupBytes = rate == Rate::single ? 16 : 32;
        EXPECT_EQ(std::memcmp(g.dworks[0].data, sysobj::bsGetDWork(S, 0), lookupBytes), 0);
        if (rate == Rate::single) {
            EXPECT_EQ(std::memcmp(g.outputs[0].data, sysobj::bsGetOutputPortSignal(S, 0),
                                  static_cast<size_t>(16 * 2 * kSymbolsPerFrame)),
                      0);
        } else {
            EXPECT_EQ(std::memcmp(g.dworks[1].data, sysobj::bsGetDWork(S, 1), 2), 0);
        }
    }
}

}  // namespace

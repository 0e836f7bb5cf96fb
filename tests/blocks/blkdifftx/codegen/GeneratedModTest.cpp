// The modulator's generated code, compiled (-Werror) and run beside the
// simulation: outputs and "prevPhase" equal bit for bit after every step
// across M, input forms, mappings, the nine input types, both output types
// and rotations, through a reset; a symbol outside 0 .. M - 1 ends the
// generated step where the simulation's error ends it.
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "callbackbridge/bs.h"
#include "sim/errors.h"
#include "sim/model.h"
#include "sim/model_file.h"

namespace {

// Five symbols per frame over four steps leave room for two steps on each side of a reset.
constexpr int kSymbolsPerFrame = 5;
constexpr int kSteps = 4;

// One setting of the modulator. The name does more than label the trace: validInput seeds its
// generator from it, so renaming a row changes its data.
struct Config {
    std::string name;
    int M;
    bool bits;
    bool gray;
    int inputType;  // 0 double ... 8 boolean
    bool single;    // single output
    std::string rotation = "0";
};

// Smallest k with 2^k at least M: 3 for M = 8, and also 3 for M = 6.
int bitsOf(int M) {
    int k = 0;
    while ((1 << k) < M) ++k;
    return k;
}

// With bit input a frame must carry whole symbols: M = 8 gives 5 * 3 = 15 bits.
int frameSizeOf(const Config& c) { return c.bits ? kSymbolsPerFrame * bitsOf(c.M) : kSymbolsPerFrame; }

std::vector<double> validInput(const Config& c) {
    // Seeding from the name makes the data repeatable from run to run and different between rows.
    std::mt19937 rng(static_cast<unsigned>(std::hash<std::string>{}(c.name)));
    std::vector<double> v(static_cast<size_t>(frameSizeOf(c) * kSteps));
    // Stays inside the valid range, bits 0 and 1 or symbols 0 to M - 1, so the block has no reason
    // to raise its range error.
    for (double& x : v) x = static_cast<double>(rng() % static_cast<unsigned>(c.bits ? 2 : c.M));
    return v;
}

std::unique_ptr<sim::Model> modModel(const Config& c, const std::vector<double>& input) {
    auto model = std::make_unique<sim::Model>("dpsktx");
    sim::SourceSpec source;
    source.re = input;
    source.dataType = c.inputType;
    source.frameSize = frameSizeOf(c);
    source.frameBased = true;
    model->addSource("src", source);
    // The order is the block's own: M, input form, mapping, rotation, output type. Rotation is
    // parameter 3 here, while the demodulator has it at 4.
    const std::vector<std::string> params = {std::to_string(c.M), c.bits ? "1" : "2", c.gray ? "2" : "1", c.rotation,
                                             c.single ? "2" : "1"};
    model->addBlock("tx", "blkdifftx", sim::literalParams(params));
    model->addSink("out");
    model->connect("src", 0, "tx", 0);
    model->connect("tx", 0, "out", 0);
    return model;
}

TEST(GeneratedMod, EqualsTheSimulationAcrossSettingsAndTypes) {
    // Between them the rows use all nine input types. M = 6 appears with integers and binary
    // mapping because bits and Gray words need a power of two.
    const std::vector<Config> configs = {
        {"M=2 bits binary boolean", 2, true, false, 8, false},
        {"M=2 bits Gray double to single", 2, true, true, 0, true, "0.7853981633974483"},
        {"M=4 integers binary int8", 4, false, false, 2, false, "-1.3"},
        {"M=4 integers Gray uint8 to single", 4, false, true, 3, true, "7.0"},
        {"M=8 bits Gray int16", 8, true, true, 4, false, "0.7853981633974483"},
        {"M=8 bits binary uint16 to single", 8, true, false, 5, true},
        {"M=8 integers Gray int32", 8, false, true, 6, false, "-1.3"},
        {"M=64 integers binary uint32 to single", 64, false, false, 7, true, "7.0"},
        {"M=64 bits Gray single", 64, true, true, 1, false},
        {"M=16 bits Gray boolean to single", 16, true, true, 8, true, "-1.3"},
        {"M=6 integers binary double", 6, false, false, 0, false, "0.7853981633974483"},
    };
    for (const Config& c : configs) {
        SCOPED_TRACE(c.name);
        auto model = modModel(c, validInput(c));
        emit::SimParity parity(*model, "tx");
        // The initial state is compared first, so that a difference there is not mistaken for one
        // made by a step.
        emit::Difference d = parity.checkInitialization();
        ASSERT_FALSE(d.found) << d.describe();
        // Two steps before the reset and two after it. The first pair carries the phase from one
        // frame to the next, and the second shows that both sides start again from the same state.
        d = parity.run(2);
        ASSERT_FALSE(d.found) << d.describe();
        d = parity.reset();
        ASSERT_FALSE(d.found) << d.describe();
        d = parity.run(kSteps - 2);
        EXPECT_FALSE(d.found) << d.describe();
        // Binary integer input needs no mapping, so the generated source is expected to have no
        // temporary variable.
        if (!c.bits && !c.gray) {
            EXPECT_EQ(parity.source().find("tmp"), std::string::npos);
        }
    }
}

// The simulation's step ends with its error at symbol 3 of 5: samples 1 and
// 2 written, the rest as they were, "prevPhase" as after symbol 2. The
// generated step leaves exactly the same.
TEST(GeneratedMod, ASymbolOutsideTheTableEndsTheStepAsTheSimulationDoes) {
    // Double and int8 stand for two input widths, 8 bytes and 1 byte, which is why the input is
    // copied in two ways below.
    for (int inputType : {0, 2}) {
        // For M = 4 the valid symbols are 0 to 3, so one value lies above the range and one below
        // it.
        for (double bad : {7.0, -1.0}) {
            SCOPED_TRACE(std::to_string(inputType) + " " + std::to_string(bad));
            const Config c{"M=4 integers", 4, false, false, inputType, false, "0.25"};
            std::vector<double> input = validInput(c);
            // Index 7: the five symbols of the first frame, then two valid symbols of the second.
            const size_t at = kSymbolsPerFrame + 2;  // step 1, symbol 3
            input[at] = bad;
            auto model = modModel(c, input);
            emit::SimParity parity(*model, "tx");
            // One clean step first, so that the outputs and the phase hold earlier values. Entries
            // left untouched by the failing step can then be told apart from zeros.
            emit::Difference d = parity.run(1);
            ASSERT_FALSE(d.found) << d.describe();
            bool failed = false;
            try {
                // The simulation is stepped on its own here, because its error would end a step
                // taken through the parity object before the generated code had run.
                model->step();
            } catch (const sim::BlockError&) {
                failed = true;
            }
            ASSERT_TRUE(failed);
            emit::BlockStorage& s = parity.generatedStorage();
            // The generated code has its own input storage, so the second frame is copied in by
            // hand, in the layout of the input type.
            auto* in = static_cast<unsigned char*>(s.inputs[0].data);
            for (int j = 0; j < kSymbolsPerFrame; ++j) {
                const double v = input[static_cast<size_t>(kSymbolsPerFrame + j)];
                if (inputType == 0) {
                    std::memcpy(in + 8 * j, &v, 8);
                } else {
                    // Both 7 and -1 fit in a signed byte, so the bad symbol reaches the generated
                    // code unchanged.
                    const auto b = static_cast<signed char>(v);
                    std::memcpy(in + j, &b, 1);
                }
            }
            const int hit[1] = {1};
            parity.compiled().output(hit);
            SysObjAdaptorSFun* S = model->block("tx").record();
            const auto* simOut = static_cast<const double*>(sysobj::bsGetOutputPortSignal(S, 0));
            const auto* genOut = static_cast<const double*>(s.outputs[0].data);
            // The output is complex, so five symbols are ten doubles. Comparing all ten also
            // covers the symbols after the bad one, which must keep their values from the first
            // step.
            for (int j = 0; j < 2 * kSymbolsPerFrame; ++j) EXPECT_EQ(genOut[j], simOut[j]) << j;
            // The stored phase must match too, otherwise the two sides would drift apart on the
            // next step even with equal outputs now.
            EXPECT_EQ(*static_cast<const double*>(s.dworks[0].data),
                      *static_cast<const double*>(sysobj::bsGetDWork(S, 0)));
        }
    }
}

}  // namespace

// The decoder's generated code, compiled with the system compiler and run
// beside the simulation on noisy frames: outputs and work vectors equal after
// every step, across the modes, decision types, puncturing, erasures, resets,
// variable-size frames and data types.
#include <emit/block_capture.h>
#include <emit/portable_c.h>
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "RuntimeHarness.h"
#include "callbackbridge/host_services.h"
#include "numformat/HardwareTypes.h"
#include "random_parity_sweep.h"

namespace vrt {
namespace {

constexpr const char* kDecoderPath = "/* toolbox/comm/src/sfun/sblkconvdecoder:";

struct Config {
    std::string name;
    int decision = 2;        // 1 unquantized, 2 hard, 3 soft (3 bits)
    int mode = 1;            // 1 continuous, 2 truncated, 3 terminated
    int inputType = 0;       // data type id of the coded input
    int outputPopup = 1;     // 1 follows the input
    int traceback = 5;
    int frameSteps = 8;      // trellis steps per frame (before puncturing)
    const char* pattern = nullptr;  // puncture pattern literal, period 4
    int kept = 4;
    bool erasures = false;
    int erasureType = 0;
    bool reset = false;
    bool delayedReset = false;
    std::vector<int> variableSizes = {};  // coded values per frame
    bool rate23 = false;     // two input bits per step (k = 2, n = 3)
    int frames = 6;
    bool productionHardware = false; // production-hardware device type 1
    int softBits = 3;
    int stateMetricWordLength = 16;
    std::uint64_t extremesSeed = 0;  // not 0: the input's extremes put among the received values
};

// Received values for the decision type: antipodal code plus noise, quantised.
std::vector<double> noisyReceived(std::mt19937& rng, size_t count, int decision, int softBits)
{
    std::normal_distribution<double> noise(0.0, 0.8);
    std::vector<double> rx(count);
    for (auto& v : rx) v = ((rng() & 1u) ? -1.0 : 1.0) + noise(rng);
    if (decision == 2) return hardDecisions(rx);
    if (decision == 3) return softDecisions(rx, softBits);
    return rx;
}

void runParityWith(const Config& c, const std::string& compilerCommand, bool checkPortable)
{
    SCOPED_TRACE(c.name + " (" + compilerCommand + ")");
    const TrellisLiterals trellis =
        c.rate23 ? trellisFromHost("[5 4]", "[23 35 0; 0 5 13]") : trellisFromHost("3", "[7 5]");
    DecoderSetup setup(trellis, c.traceback);
    const int n = c.rate23 ? 3 : 2;
    if (c.rate23) setup.set(0, 2).set(1, 3);
    setup.set(5, c.decision).set(6, c.softBits).set(8, c.mode).set(10, c.outputPopup).set(15, c.stateMetricWordLength);
    if (c.pattern) setup.set(12, 1).set(13, c.pattern);
    if (c.erasures) setup.set(14, 1);
    if (c.reset) setup.set(9, 1);
    if (c.delayedReset) setup.set(16, 1);

    const int frames = c.frames;
    int width = c.frameSteps * n;
    if (c.pattern) width = width / 4 * c.kept;
    std::mt19937 rng(static_cast<unsigned>(std::hash<std::string>{}(c.name)));
    std::vector<InputSignal> inputs;
    InputSignal coded{noisyReceived(rng, static_cast<size_t>(width * frames), c.decision, c.softBits), width, c.inputType,
                      c.variableSizes};
    if (c.extremesSeed != 0 && c.decision != 1) {
        sweep::Draw extremes(c.extremesSeed);
        sweep::Format f;
        f.isSigned = false;
        f.wordLength = c.decision == 2 ? 1 : c.softBits;
        extremes.putExtremes(coded.samples, f);
    }
    inputs.push_back(coded);
    if (c.erasures) {
        std::vector<double> flags(static_cast<size_t>(width * frames));
        for (auto& f : flags) f = (rng() % 5 == 0) ? 1.0 : 0.0;
        inputs.push_back({flags, width, c.erasureType, c.variableSizes});
    }
    if (c.reset) {
        std::vector<double> resets(static_cast<size_t>(frames));
        for (size_t f = 0; f < resets.size(); ++f) resets[f] = (f % 5 == 2 || f % 7 == 4) ? 1.0 : 0.0;
        inputs.push_back({resets, 1, 0, {}});
    }

    auto model = decoderModel(setup, inputs);
    if (c.productionHardware) {
        sysobj::host::setProdHWFiller([](fxpProdHardware* hw, const sysobj::host::ModelSettings& s) {
            hw->setHWDeviceType(s.prodHWDeviceType);
        });
        model->settings().prodHWDeviceType = 1;
    }
    emit::SimParity parity(*model, "dec", compilerCommand);
    EXPECT_NE(parity.source().find(kDecoderPath), std::string::npos);
    EXPECT_NE(parity.source().find("ACS_"), std::string::npos);
    sweep::expectNoWrappedValueArithmetic(parity.source());  // the static check of value arithmetic
    if (checkPortable) {
        EXPECT_EQ(emit::portabilityErrors(parity.source()), "");
    }
    const emit::Difference init = parity.checkInitialization();
    EXPECT_FALSE(init.found) << init.describe();
    const emit::Difference d = parity.run(frames);
    EXPECT_FALSE(d.found) << d.describe() << "\n" << (d.found ? parity.source() : "");
}

// Each configuration: built by the parity compile (the system compiler at -O2,
// or -O3 with FMA where the processor has it; and checked to
// compile cleanly as strict C99 with GCC and clang and for a 32-bit target),
// then again with clang at -O0.
void runParity(const Config& c)
{
    runParityWith(c, emit::CompiledBlock::compilerCommand(), true);
    runParityWith(c, emit::CompiledBlock::clangO0Command(), false);
}

// Only with the parity compile: for configurations whose code has
// the shape of one that runParity checks, differing in its constants.
void runParityOnce(const Config& c)
{
    runParityWith(c, emit::CompiledBlock::compilerCommand(), false);
}

Config named(std::string name) { Config c; c.name = std::move(name); return c; }

TEST(GeneratedCodeParity, ModesAndDecisionTypes)
{
    for (int mode : {1, 2, 3}) {
        for (int decision : {1, 2, 3}) {
            Config c = named("mode " + std::to_string(mode) + " decision " + std::to_string(decision));
            c.mode = mode;
            c.decision = decision;
            runParity(c);
        }
    }
}

TEST(GeneratedCodeParity, DataTypes)
{
    Config single = named("unquantized single");
    single.decision = 1;
    single.inputType = 1;
    single.outputPopup = 3;
    runParity(single);
    Config singleTruncated = single;
    singleTruncated.name = "unquantized single truncated";
    singleTruncated.mode = 2;
    runParity(singleTruncated);
    Config uint8Soft = named("soft uint8 in, int32 out");
    uint8Soft.decision = 3;
    uint8Soft.inputType = 3;
    uint8Soft.outputPopup = 9;
    uint8Soft.mode = 3;
    runParity(uint8Soft);
    Config boolHard = named("hard boolean");
    boolHard.inputType = 8;
    boolHard.outputPopup = 11;
    runParity(boolHard);
    Config softSingle = named("soft single");
    softSingle.decision = 3;
    softSingle.inputType = 1;
    softSingle.outputPopup = 4;
    runParity(softSingle);
}

TEST(GeneratedCodeParity, TwoBitsPerStep)
{
    for (int mode : {1, 3}) {
        Config c = named("rate 2/3 mode " + std::to_string(mode));
        c.rate23 = true;
        c.mode = mode;
        c.decision = 1;
        runParity(c);
    }
}

TEST(GeneratedCodeParity, PuncturingAndErasures)
{
    for (int mode : {1, 2, 3}) {
        for (int decision : {mode == 2 ? 3 : 1}) {
            Config c = named("punctured mode " + std::to_string(mode) + " decision " + std::to_string(decision));
            c.mode = mode;
            c.decision = decision;
            c.pattern = "[1; 1; 0; 1]";
            c.kept = 3;
            runParity(c);
            Config both = c;
            both.name += " with erasures";
            both.erasures = true;
            runParity(both);
            Config erased = c;
            erased.name = "erasures mode " + std::to_string(mode) + " decision " + std::to_string(decision);
            erased.pattern = nullptr;
            erased.kept = 4;
            erased.erasures = true;
            runParity(erased);
        }
    }
    Config boolErasures = named("boolean erasures");
    boolErasures.erasures = true;
    boolErasures.erasureType = 8;
    runParity(boolErasures);
}

TEST(GeneratedCodeParity, ResetAndDelayedReset)
{
    for (int decision : {1, 2}) {
        Config c = named("reset decision " + std::to_string(decision));
        c.decision = decision;
        c.reset = true;
        c.frames = 12;
        runParity(c);
        // a delayed reset takes frames of one trellis step
        Config delayed = c;
        delayed.name = "delayed reset decision " + std::to_string(decision);
        delayed.delayedReset = true;
        delayed.frameSteps = 1;
        delayed.frames = 24;
        runParity(delayed);
        Config stepFrames = delayed;
        stepFrames.name = "reset on one-step frames decision " + std::to_string(decision);
        stepFrames.delayedReset = false;
        runParity(stepFrames);
    }
    Config truncated = named("reset input in truncated mode");
    truncated.mode = 2;
    truncated.reset = true;
    runParity(truncated);
}

TEST(GeneratedCodeParity, VariableSizeFrames)
{
    for (int mode : {1, 2, 3}) {
        Config c = named("variable size mode " + std::to_string(mode));
        c.mode = mode;
        c.decision = 1;
        c.variableSizes = {16, 12, 10, 16, 14, 12};
        runParity(c);
        Config punctured = c;
        punctured.name += " punctured";
        punctured.pattern = "[1; 1; 0; 1]";
        punctured.kept = 3;
        punctured.variableSizes = {12, 9, 9, 12, 9, 12};  // at least the traceback depth of steps
        runParity(punctured);
    }
}

// A frame of one trellis step in truncated mode: the final traceback starts
// from the step's best state, as in the simulation.
TEST(GeneratedCodeParity, OneStepTruncatedFrames)
{
    for (int decision : {1, 2}) {
        Config c = named("one-step frames decision " + std::to_string(decision));
        c.mode = 2;
        c.decision = decision;
        c.traceback = 1;
        c.frameSteps = 1;
        runParity(c);
    }
    Config v = named("one-step variable-size frames");
    v.mode = 2;
    v.decision = 1;
    v.traceback = 1;
    v.variableSizes = {2, 2, 4, 2, 6, 2};
    runParity(v);
}

// Fixed-point metrics: an unsigned fixed-point coded input of b bits.
TEST(GeneratedCodeParity, FixedPointDecoder)
{
    const int ufix3 = sysobj::host::registerFixptType(false, 3, 0);
    const int ufix1 = sysobj::host::registerFixptType(false, 1, 0);
    for (int mode : {1, 2, 3}) {
        Config soft = named("fixed point soft mode " + std::to_string(mode));
        soft.decision = 3;
        soft.inputType = ufix3;
        soft.outputPopup = 2;
        soft.mode = mode;
        runParity(soft);
        Config hard = soft;
        hard.name = "fixed point hard mode " + std::to_string(mode);
        hard.decision = 2;
        hard.inputType = ufix1;
        runParity(hard);
    }
    Config punctured = named("fixed point soft punctured with erasures");
    punctured.decision = 3;
    punctured.inputType = ufix3;
    punctured.outputPopup = 2;
    punctured.mode = 2;
    punctured.pattern = "[1; 1; 0; 1]";
    punctured.kept = 3;
    punctured.erasures = true;
    runParity(punctured);
    Config puncturedOnly = punctured;
    puncturedOnly.name = "fixed point soft punctured, continuous";
    puncturedOnly.erasures = false;
    puncturedOnly.mode = 1;
    runParity(puncturedOnly);
    Config variable = named("fixed point soft variable size");
    variable.decision = 3;
    variable.inputType = ufix3;
    variable.outputPopup = 2;
    variable.mode = 2;
    variable.variableSizes = {16, 12, 10, 16, 14, 12};
    runParity(variable);
    // a built-in unsigned integer input on the production hardware takes the
    // fixed-point decoder with 32-bit metrics
    for (int mode : {1, 3}) {
        Config hardware = named("production hardware uint8 soft mode " + std::to_string(mode));
        hardware.decision = 3;
        hardware.inputType = 3;
        hardware.softBits = 8;
        hardware.outputPopup = mode == 1 ? 1 : 2;
        hardware.mode = mode;
        hardware.productionHardware = true;
        runParity(hardware);
    }
    sysobj::host::setProdHWFiller(nullptr);
}

// Soft widths whose path metrics outgrow 32767: the integer decoder raises
// its ceiling (written to "maxVal" by both sides), and the fixed-point
// decoder accepts widths its state metrics can hold. Every width and mode
// runs with the system compiler; the widest of each kind also with clang at
// -O0 and through the portability compiles (the other widths differ from it
// only in constants).
TEST(GeneratedCodeParity, WideSoftDecisions)
{
    for (int mode : {1, 2, 3}) {
        for (int bits : {13, 14}) {
            Config c = named("integer soft " + std::to_string(bits) + " bits mode " + std::to_string(mode));
            c.decision = 3;
            c.softBits = bits;
            c.mode = mode;
            if (bits == 14 && mode == 3) {
                runParity(c);
            } else {
                runParityOnce(c);
            }
        }
    }
    const int ufix15 = sysobj::host::registerFixptType(false, 15, 0);
    for (int mode : {1, 3}) {
        Config c = named("fixed point soft 15 bits, 24-bit metrics, mode " + std::to_string(mode));
        c.decision = 3;
        c.inputType = ufix15;
        c.softBits = 15;
        c.stateMetricWordLength = 24;
        c.outputPopup = 2;
        c.mode = mode;
        if (mode == 3) {
            runParity(c);
        } else {
            runParityOnce(c);
        }
    }
    Config hardware = named("production hardware uint16 soft 16 bits, 31-bit metrics");
    hardware.decision = 3;
    hardware.inputType = 5;
    hardware.softBits = 16;
    hardware.stateMetricWordLength = 31;
    hardware.productionHardware = true;
    runParity(hardware);
    sysobj::host::setProdHWFiller(nullptr);
}

}  // namespace
}  // namespace vrt

namespace vrt {
namespace {

// The seeded random parity sweep of the fixed-point decoder: hard and soft
// decisions of 1 to 8 bits, rate 1/2 and 2/3 codes, the three modes,
// traceback depths, state-metric word lengths, puncturing, erasures,
// resets, variable-size frames, the production hardware's unsigned
// integer input, the input's extremes among the received values, several
// frames.
Config drawDecoder(sweep::Draw& d)
{
    Config c;
    c.rate23 = d.between(0, 3) == 0;
    const int n = c.rate23 ? 3 : 2;
    c.decision = d.between(2, 3);
    c.softBits = c.decision == 2 ? 1 : d.between(1, 8);
    c.productionHardware = c.decision == 3 && d.between(0, 4) == 0;
    if (c.productionHardware) {
        c.softBits = 8;
        c.inputType = 3;  // uint8
    } else {
        c.inputType = sysobj::host::registerFixptType(false, c.softBits, 0);
    }
    c.outputPopup = d.pick({1, 2});
    c.mode = d.between(1, 3);
    c.traceback = d.between(1, 12);
    // From b bits up: a word length below the one the code and decision type
    // need (4 to 13 bits here) is refused, counted as such.
    c.stateMetricWordLength = d.between(c.softBits, 32);
    c.frameSteps = 2 * d.between(1, 6) + (c.mode == 1 ? 0 : 2 * ((c.traceback + 1) / 2));
    if (!c.rate23 && d.between(0, 2) == 0) {
        c.pattern = "[1; 1; 0; 1]";
        c.kept = 3;
        c.erasures = d.coin();
    }
    c.reset = d.between(0, 3) == 0;
    c.delayedReset = c.reset && c.mode == 1 && d.coin();
    if (c.delayedReset) {  // frames of one step, neither puncturing nor erasures
        c.frameSteps = 1;
        c.pattern = nullptr;
        c.erasures = false;
    }
    if (!c.pattern && !c.delayedReset && d.between(0, 3) == 0) {
        const int lowest = c.mode == 1 ? 1 : c.traceback;
        c.variableSizes = {c.frameSteps * n, d.between(lowest, c.frameSteps) * n, c.frameSteps * n};
    }
    c.frames = 4;
    c.extremesSeed = static_cast<std::uint64_t>(d.between(1, 1 << 30));
    c.name = std::string(c.decision == 2 ? "hard" : "soft " + std::to_string(c.softBits) + " bits") +
             (c.productionHardware ? " uint8 on the production hardware" : "") + (c.rate23 ? ", rate 2/3" : ", rate 1/2") +
             ", mode " + std::to_string(c.mode) + ", traceback " + std::to_string(c.traceback) + ", metrics " +
             std::to_string(c.stateMetricWordLength) + " bits, output popup " + std::to_string(c.outputPopup) + ", " +
             std::to_string(c.frameSteps) + " steps a frame" + (c.pattern ? ", punctured" : "") +
             (c.erasures ? ", erasures" : "") + (c.reset ? (c.delayedReset ? ", delayed reset" : ", reset") : "") +
             (c.variableSizes.empty() ? "" : ", variable size");
    return c;
}

TEST(DecoderRandomParitySweep, FixedPointGeneratedCodeEqualsTheSimulation)
{
    sweep::run<Config>(
        126, 6, drawDecoder, [](const Config& c) { return c.name; },
        [](const Config& c) {
            runParityWith(c, emit::CompiledBlock::compilerCommand(), false);
            sysobj::host::setProdHWFiller(nullptr);
            return emit::Difference{};
        });
}

}  // namespace
}  // namespace vrt

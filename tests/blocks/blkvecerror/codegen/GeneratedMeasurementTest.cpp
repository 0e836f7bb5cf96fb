// The block's generated code, compiled (-Wall -Wextra -Werror) and run
// beside the simulation: every kind of measurement and combination of
// outputs, every input type, percentiles of 30, 95 and 100, the mended
// percentile and histogram cases, the Part's edge cases and the shape of
// the code. Outputs and work vectors are equal bit for bit, except the
// percentile and "CDF", which the generated code groups differently
// (within a relative 1e-12).
#include <emit/portable_c.h>
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "MeasurementModel.h"
#include "callbackbridge/host_services.h"
#include "random_parity_sweep.h"

namespace {

constexpr int kSymbols = 12;
constexpr int kSteps = 3;
// A relative 1e-12 in units of the last place.
constexpr double kGroupingUlps = 4504.0;

struct Config {
    std::string measurement = "1";
    std::string normalization = "1";
    bool worst = true;
    bool percentile = true;
    bool count = true;
    std::string percent = "95";
    int type = 0;
    bool integers = false;  // values on the integer grid (integer types)
};

std::string nameOf(const Config& c) {
    return "measurement " + c.measurement + " normalisation " + c.normalization + " worst " +
           std::to_string(c.worst) + " percentile " + std::to_string(c.percentile) + " count " +
           std::to_string(c.count) + " at " + c.percent + " type " + std::to_string(c.type);
}

// Random symbols of kSteps frames, exact in every type: integers in
// [-40, 40], or sixteenths of them.
MeasurementSetup setupOf(const Config& c, unsigned seed) {
    MeasurementSetup s;
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> level(-3, 3);
    std::uniform_int_distribution<int> error(-6, 6);
    const double scale = c.integers ? 1.0 : 1.0 / 16.0;
    for (int i = 0; i < kSymbols * kSteps; ++i) {
        const double re = (level(rng) * 10 + 5) * scale;
        const double im = (level(rng) * 10 - 5) * scale;
        s.reference.re.push_back(re);
        s.reference.im.push_back(im);
        s.received.re.push_back(re + error(rng) * scale);
        s.received.im.push_back(im + error(rng) * scale);
    }
    s.frame = kSymbols;
    s.dataType = c.type;
    s.set(0, c.measurement).set(1, c.normalization).set(2, "3.5").set(3, "9.25");
    s.set(4, c.worst ? "1" : "0").set(5, c.percentile ? "1" : "0").set(6, c.percent).set(7, c.count ? "1" : "0");
    return s;
}

int percentilePortOf(const MeasurementSetup& s) { return s.params[4] == "1" ? 2 : 1; }

emit::ComparisonRules groupingRules(const MeasurementSetup& s) {
    emit::ComparisonRules rules;
    if (s.params[5] == "1") {
        rules.tolerate("CDF", emit::Tolerance::ulps(kGroupingUlps));
        rules.tolerate("y" + std::to_string(percentilePortOf(s)), emit::Tolerance::ulps(kGroupingUlps));
    }
    return rules;
}

// Runs the parity; the generated source.
std::string runParity(const MeasurementSetup& s, const std::string& what, int steps = kSteps) {
    SCOPED_TRACE(what);
    auto model = measurementModel(s);
    emit::SimParity parity(*model, "evm");
    parity.setRules(groupingRules(s));
    const emit::Difference init = parity.checkInitialization();
    EXPECT_FALSE(init.found) << init.describe();
    const emit::Difference d = parity.run(steps);
    EXPECT_FALSE(d.found) << d.describe();
    const emit::Difference r = parity.reset();
    EXPECT_FALSE(r.found) << r.describe();
    const emit::Difference after = parity.run(1);
    EXPECT_FALSE(after.found) << after.describe();
    return parity.source();
}

std::string runParity(const Config& c, unsigned seed = 7) { return runParity(setupOf(c, seed), nameOf(c)); }

bool mentions(const std::string& source, const std::string& name) {
    return source.find("ctx->" + name) != std::string::npos;
}

// The shape of the code: without the percentile nothing touches its work
// vectors or grid and the initialize function is empty; MER references no
// constellation power; the percentile and count sit at ports 1 and 2, or 2
// and 3 with the worst case.
void expectShape(const Config& c, const std::string& source) {
    if (!c.percentile) {
        for (const char* name : {"dataHist", "CDF", "nSym", "binEdges", "bins", "percentileValue"}) {
            EXPECT_FALSE(mentions(source, name)) << name;
        }
        EXPECT_NE(source.find("_initialize(evm_ctx* ctx)\n{\n    (void)ctx;\n}"), std::string::npos)
            << "an empty initialize function";
        return;
    }
    if (c.measurement == "2") {
        EXPECT_FALSE(mentions(source, "avePower"));
    }
    const int port = c.worst ? 2 : 1;
    EXPECT_NE(source.find("ctx->y" + std::to_string(port) + "[0] = ((target"), std::string::npos);
    if (c.count) {
        EXPECT_NE(source.find("ctx->y" + std::to_string(port + 1) + "[0] = ctx->nSym[0]"), std::string::npos);
    }
}

struct Combination {
    bool worst, percentile, count;
};
const Combination kCombinations[] = {{false, false, false}, {true, false, false}, {true, true, false},
                                     {true, true, true},    {false, true, false}, {false, true, true}};

void combinations(const std::string& measurement, const std::string& normalization,
                  const std::vector<Combination>& outputs) {
    for (const Combination& o : outputs) {
        Config c;
        c.measurement = measurement;
        c.normalization = normalization;
        c.worst = o.worst;
        c.percentile = o.percentile;
        c.count = o.count;
        expectShape(c, runParity(c));
    }
}

const std::vector<Combination> kAll(std::begin(kCombinations), std::end(kCombinations));

// Every combination places the outputs for every kind alike; each kind runs
// its RMS emitter (combination 0) and its per-symbol emitter.
TEST(GeneratedMeasurement, evmByReferenceEqualsTheSimulation) { combinations("1", "1", kAll); }
TEST(GeneratedMeasurement, evmByAveragePowerEqualsTheSimulation) {
    combinations("1", "2", {kCombinations[0], kCombinations[5]});
}
TEST(GeneratedMeasurement, evmByPeakPowerEqualsTheSimulation) {
    combinations("1", "3", {kCombinations[1], kCombinations[3]});
}
TEST(GeneratedMeasurement, merEqualsTheSimulation) {
    combinations("2", "2", {kCombinations[0], kCombinations[1], kCombinations[3], kCombinations[4]});
}

TEST(GeneratedMeasurement, everyInputTypeEqualsTheSimulation) {
    struct TypeCase {
        int type;
        bool integers;
    };
    const std::vector<TypeCase> types = {
        {0, false}, {1, false}, {2, true}, {4, true}, {6, true}, {sysobj::host::registerFixptType(true, 16, 6), false}};
    // EVM and MER in turn: the conversion of the inputs is the same for both.
    // The double and the fixed-point code also compile as strict C99 with gcc
    // and clang, and for a 32-bit freestanding target.
    bool mer = false;
    for (const TypeCase& t : types) {
        Config c;
        c.measurement = mer ? "2" : "1";
        c.type = t.type;
        c.integers = t.integers;
        const std::string source = runParity(c, 11);
        if (t.type == 0 || t.type > 8) {
            EXPECT_EQ(emit::portabilityErrors(source), "") << t.type;
        }
        mer = !mer;
    }
}

TEST(GeneratedMeasurement, percentilesOfThirtyNinetyFiveAndHundred) {
    const std::pair<const char*, const char*> cases[] = {{"30", "1"}, {"95", "2"}, {"100", "1"}, {"100", "2"}};
    for (const auto& [percent, measurement] : cases) {
        Config c;
        c.measurement = measurement;
        c.percent = percent;
        runParity(c, 23);
    }
}

// The mended cases compile the generated code with AddressSanitizer where
// this build carries its run-time, so an access outside the buffers fails.
std::string checkedCommand() {
    return emit::CompiledBlock::addressSanitizerAvailable() ? emit::CompiledBlock::addressSanitizedCommand()
                                                            : emit::CompiledBlock::compilerCommand();
}

// What the generated code wrote to an output after the last step.
double generatedOutput(emit::SimParity& parity, int port) {
    double v = 0.0;
    std::memcpy(&v, parity.generatedStorage().outputs.at(static_cast<size_t>(port)).data, sizeof v);
    return v;
}

double percentileAfterRun(const std::string& percent) {
    Config c;
    c.percent = percent;
    const MeasurementSetup s = setupOf(c, 31);
    auto model = measurementModel(s);
    emit::SimParity parity(*model, "evm", checkedCommand());
    parity.setRules(groupingRules(s));
    const emit::Difference d = parity.run(kSteps);
    EXPECT_FALSE(d.found) << d.describe();
    return generatedOutput(parity, percentilePortOf(s));
}

// A percentile within 2^-26 below 100: both paths stop at the last entry
// and give the 100th percentile.
TEST(GeneratedMeasurement, justBelowHundredGivesTheHundredthPercentile) {
    const double hundred = percentileAfterRun("100");
    EXPECT_TRUE(std::isfinite(hundred));
    EXPECT_EQ(percentileAfterRun("99.999999999"), hundred);
}

// A frame of zero reference power under MER: per-symbol values of -inf,
// counted in bin 0 on both sides.
TEST(GeneratedMeasurement, minusInfinityCountsInTheFirstBin) {
    Config c;
    c.measurement = "2";
    MeasurementSetup s = setupOf(c, 5);
    std::fill(s.reference.re.begin(), s.reference.re.end(), 0.0);
    std::fill(s.reference.im.begin(), s.reference.im.end(), 0.0);
    auto model = measurementModel(s);
    emit::SimParity parity(*model, "evm", checkedCommand());
    parity.setRules(groupingRules(s));
    const emit::Difference d = parity.run(1);
    EXPECT_FALSE(d.found) << d.describe();
    EXPECT_EQ(model->block("evm").dworkValues(1).at(0), static_cast<double>(kSymbols));
    EXPECT_EQ(generatedOutput(parity, 0), -std::numeric_limits<double>::infinity());
}

TEST(GeneratedMeasurement, errorFreeMerFrame) {
    Config c;
    c.measurement = "2";
    MeasurementSetup s = setupOf(c, 9);
    s.received = s.reference;
    auto model = measurementModel(s);
    emit::SimParity parity(*model, "evm");
    parity.setRules(groupingRules(s));
    const emit::Difference d = parity.run(2);
    EXPECT_FALSE(d.found) << d.describe();
    EXPECT_EQ(generatedOutput(parity, 0), std::numeric_limits<double>::infinity());
    EXPECT_EQ(generatedOutput(parity, 1), 1.7976931348623157e308);
    EXPECT_TRUE(std::isnan(generatedOutput(parity, 2)));
    EXPECT_EQ(model->block("evm").dworkValues(1).back(), 2.0 * kSymbols);
}

// Per-symbol EVM in [0, 0.01) and a percentile below 50: NaN on both sides.
TEST(GeneratedMeasurement, crossingBelowTheRangeIsNaN) {
    Config c;
    c.percent = "40";
    MeasurementSetup s = setupOf(c, 3);
    s.received = s.reference;
    for (double& re : s.received.re) re += 1e-6;
    auto model = measurementModel(s);
    emit::SimParity parity(*model, "evm");
    parity.setRules(groupingRules(s));
    const emit::Difference d = parity.run(1);
    EXPECT_FALSE(d.found) << d.describe();
    EXPECT_TRUE(std::isnan(generatedOutput(parity, 2)));
}

// After the initialize function the symbol count starts again.
TEST(GeneratedMeasurement, countRestartsAfterInitialize) {
    Config c;
    const MeasurementSetup s = setupOf(c, 13);
    auto model = measurementModel(s);
    emit::SimParity parity(*model, "evm");
    parity.setRules(groupingRules(s));
    EXPECT_FALSE(parity.run(2).found);
    EXPECT_EQ(generatedOutput(parity, 3), 2.0 * kSymbols);
    EXPECT_FALSE(parity.reset().found);
    EXPECT_FALSE(parity.run(1).found);
    EXPECT_EQ(generatedOutput(parity, 3), static_cast<double>(kSymbols));
}

// The seeded random parity sweep over integer and fixed-point symbols: EVM
// and MER, every normalisation and optional output, int8 .. int32 and
// signed fixed point up to 64 bits (fraction lengths beyond the word and
// negative), random symbols with the format's extremes among the
// reference and received ones, a reset in mid-run.
struct SweepCase {
    MeasurementSetup setup;
    std::string name;
};

SweepCase drawMeasurement(sweep::Draw& d)
{
    SweepCase c;
    Config cfg;
    cfg.measurement = d.coin() ? "1" : "2";
    cfg.normalization = std::to_string(d.between(1, 3));
    cfg.worst = d.coin();
    cfg.percentile = d.coin();
    cfg.count = d.coin();
    const sweep::DrawnType type = d.inputType(true, {2, 8, 16, 24, 32, 40, 53, 64}, 4, 4, 2);
    const sweep::Format& f = type.format;
    cfg.type = type.dataType;
    MeasurementSetup& s = c.setup;
    s = setupOf(cfg, static_cast<unsigned>(d.between(1, 1000)));
    for (auto* v : {&s.reference.re, &s.reference.im, &s.received.re, &s.received.im}) {
        for (double& x : *v) x = d.valueOf(f, 3);
        d.putExtremes(*v, f);
    }
    c.name = nameOf(cfg) + (type.builtin ? "" : ", " + type.text());
    return c;
}

TEST(MeasurementRandomParitySweep, IntegerAndFixedPointSymbolsEqualTheSimulation) {
    sweep::run<SweepCase>(
        126, 4, drawMeasurement, [](const SweepCase& c) { return c.name; },
        [](const SweepCase& c) {
            auto model = measurementModel(c.setup);
            emit::SimParity parity(*model, "evm");
            parity.setRules(groupingRules(c.setup));
            emit::Difference d = parity.checkInitialization();
            if (!d.found) d = parity.run(1);
            if (!d.found) d = parity.reset();
            return d.found ? d : parity.run(kSteps - 1);
        });
}

}  // namespace

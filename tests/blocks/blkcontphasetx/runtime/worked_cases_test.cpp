// Worked cases of the modulator in the simulator: the symbol mapping, the
// input checks (nothing done on a bad value), the modulation-index cycle,
// the reset, the filter of two taps at one sample per symbol, the phase
// offset beyond 2 pi, the object chosen, and the end of the run.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <string>
#include <typeinfo>
#include <vector>

#include "cpm_mod_harness.h"
#include "runtime/CpmModSFcnCache.h"

namespace {

using Values = std::vector<double>;

// A single-rate model over one frame size, its source cycling the values.
std::unique_ptr<sim::Model> frameModel(const CpmModParams& params, int frameSize, const Values& values,
                                       int dataType = 0) {
    CpmModSource source;
    source.frameSize = frameSize;
    source.values = values;
    source.dataType = dataType;
    source.cyclic = true;
    return buildCpmModModel(params, source);
}

Values symbolsAfterOneStep(const CpmModParams& params, int frameSize, const Values& values) {
    auto model = frameModel(params, frameSize, values);
    model->step();
    return model->block("mod").dworkValues(4);
}

const CpmModParams kBits4 = CpmModParams().set(1, "1").set(3, "1");

TEST(CpmModWorked, BitMapping) {
    EXPECT_EQ(symbolsAfterOneStep(kBits4, 8, {0, 0, 0, 1, 1, 0, 1, 1}), (Values{-3, -1, 1, 3}));
    // Gray: 00 01 11 10 are the indices 0 1 2 3.
    EXPECT_EQ(symbolsAfterOneStep(CpmModParams(kBits4).set(2, "2"), 8, {0, 0, 0, 1, 1, 1, 1, 0}),
              (Values{-3, -1, 1, 3}));
    // M 8, Gray: 100 is the Gray code of 7.
    EXPECT_EQ(symbolsAfterOneStep(CpmModParams(kBits4).set(0, "8").set(2, "2"), 3, {1, 0, 0}), (Values{7}));
    EXPECT_EQ(symbolsAfterOneStep(CpmModParams(kBits4).set(0, "8"), 3, {1, 0, 0}), (Values{1}));
}

TEST(CpmModWorked, IntegerValuesAndTheirScale) {
    EXPECT_EQ(symbolsAfterOneStep(CpmModParams(), 4, {-3, -1, 1, 3}), (Values{-1.5, -0.5, 0.5, 1.5}));
    // 1.5 truncates to the odd 1 and is filtered as itself.
    EXPECT_EQ(symbolsAfterOneStep(CpmModParams(), 1, {1.5}), (Values{0.75}));
}

// A bad value anywhere in a frame: the error, and nothing changed by that
// call (output, filter state, index), whatever the value.
TEST(CpmModWorked, BadValuesChangeNothing) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        CpmModParams params;
        double bad;
        std::string error;
    };
    const std::string range = "comm:system:inputRangeErrWhenInt";
    const CpmModParams twoIndices = CpmModParams().set(3, "[0.5 0.75]");
    const Case cases[] = {
        {"0", twoIndices, 0, range},          {"2", twoIndices, 2, range},
        {"4", twoIndices, 4, range},          {"-5", twoIndices, -5, range},
        {"NaN", twoIndices, nan, range},      {"Inf", twoIndices, inf, range},
        {"-Inf", twoIndices, -inf, range},    {"1e300", twoIndices, 1e300, range},
        {"-1e10", twoIndices, -1e10, range},  {"bit 2", CpmModParams(kBits4).set(3, "[0.5 0.75]"), 2,
                                               "comm:system:inputNotBinaryWhenBit"},
        {"bit 0.5", CpmModParams(kBits4).set(3, "[0.5 0.75]"), 0.5, "comm:system:inputNotBinaryWhenBit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Three symbols a step (six bits); the bad value sits mid-frame in
        // the second step.
        const int frame = c.params.p[1] == "1" ? 6 : 3;
        Values values(static_cast<std::size_t>(2 * frame), 1.0);
        values[static_cast<std::size_t>(frame + frame / 2)] = c.bad;
        auto model = frameModel(c.params, frame, values);
        model->step();
        sim::Block& mod = model->block("mod");
        const Values output = mod.outputValues(0);
        std::vector<Values> state;
        for (int i = 0; i < 11; ++i) state.push_back(mod.dworkValues(i));
        EXPECT_EQ(state[10], (Values{1}));  // three symbols, two indices
        try {
            model->step();
            ADD_FAILURE() << "no error";
        } catch (const sim::BlockError& e) {
            EXPECT_EQ(e.id(), c.error);
        }
        EXPECT_EQ(mod.outputValues(0), output);
        for (int i : {0, 1, 2, 3, 5, 6, 7, 10}) EXPECT_EQ(mod.dworkValues(i), state[static_cast<std::size_t>(i)]) << i;
    }
}

TEST(CpmModWorked, IntegerValuesOfEveryInputType) {
    for (int type : {2, 4, 6}) {
        SCOPED_TRACE(type);
        auto model = frameModel(CpmModParams(), 4, {-3, -1, 1, 3}, type);
        model->step();
        EXPECT_EQ(model->block("mod").dworkValues(4), (Values{-1.5, -0.5, 0.5, 1.5}));
        auto bad = frameModel(CpmModParams(), 4, {-3, 2, 1, 3}, type);
        EXPECT_THROW(bad->step(), sim::BlockError);
    }
}

// [0.5 0.75] with N 3: 0.5 0.75 0.5, then the next step starts with 0.75.
TEST(CpmModWorked, ModulationIndicesCycleAcrossSteps) {
    auto model = frameModel(CpmModParams().set(3, "[0.5 0.75]"), 3, {1, 1, 1});
    model->step();
    sim::Block& mod = model->block("mod");
    EXPECT_EQ(mod.dworkValues(4), (Values{0.5, 0.75, 0.5}));
    EXPECT_EQ(mod.dworkValues(10), (Values{1}));
    model->step();
    EXPECT_EQ(mod.dworkValues(4), (Values{0.75, 0.5, 0.75}));
    EXPECT_EQ(mod.dworkValues(10), (Values{0}));
}

// The first sample after a reset carries the phase offset exactly, whatever
// the symbol; L 1 runs no prehistory, L 3 does.
TEST(CpmModWorked, ResetAndPrehistoryRun) {
    const double phi0 = 0.7;
    for (const char* l : {"1", "3"}) {
        SCOPED_TRACE(l);
        const CpmModParams params = CpmModParams()
                                        .set(8, l)
                                        .set(9, "0.7")
                                        .set(12, "[0.5 0.5 0.5 0.5; 0.25 0.25 0.25 0.25; 0.125 0.125 0.125 0.125]")
                                        .set(13, "-3");
        auto model = frameModel(params, 2, {3, -1, 1, 3});
        model->initialize();
        sim::Block& mod = model->block("mod");
        const bool prehistory = std::string(l) == "3";
        EXPECT_EQ(mod.dworkValues(2), (Values{phi0}));
        EXPECT_EQ(mod.dworkValues(8), prehistory ? (Values{-1.5, -1.5}) : (Values{0, 0}));
        EXPECT_EQ(mod.dworkValues(1), prehistory ? (Values{-1.5, -1.5, 0}) : (Values{0, 0, 0}));
        EXPECT_EQ(mod.dworkValues(6), (Values{prehistory ? 8.0 : 0.0}));
        for (int round = 0; round < 2; ++round) {
            model->step();
            const Values y = mod.outputValues(0);
            EXPECT_EQ(y[0], std::cos(phi0));
            EXPECT_EQ(y[1], std::sin(phi0));
            model->step();
            EXPECT_NE(mod.outputValues(0)[0], std::cos(phi0));
            model->resetBlock("mod");
        }
    }
}

// sps 1, coefficients [c0; c1]: each sample adds c0 times the current scaled
// symbol and c1 times the previous one to the phase of the next sample.
TEST(CpmModWorked, TwoTapsAtOneSamplePerSymbol) {
    const double c0 = 0.5;
    const double c1 = 0.25;
    const Values symbols = {1, -1, -1, 1, 1, 1, -1, 1};
    auto model = frameModel(CpmModParams().set(0, "2").set(10, "1").set(12, "[0.5; 0.25]").set(8, "2").set(13, "-1"),
                            8, symbols);
    const auto y = runAndCollect(*model, 1);
    ASSERT_EQ(y.size(), 8u);
    double phase = 0.0;
    double previous = -0.5;  // the prehistory, scaled
    for (std::size_t n = 0; n < y.size(); ++n) {
        EXPECT_NEAR(std::arg(y[n] * std::polar(1.0, -phase)), 0.0, 1e-12) << n;
        const double current = 0.5 * symbols[n];
        phase += c0 * current + c1 * previous;
        previous = current;
    }
}

// A phase offset of 2 pi + 0.1: the emitted phases start from 0.1; the
// offset itself is stored unreduced until the first step reduces it.
TEST(CpmModWorked, PhaseOffsetBeyondATurn) {
    auto model = frameModel(CpmModParams().set(9, "6.383185307179586"), 1, {1});
    model->initialize();
    sim::Block& mod = model->block("mod");
    EXPECT_EQ(mod.dworkValues(2), (Values{6.383185307179586}));
    model->step();
    const double first = mod.dworkValues(3)[0];
    EXPECT_NEAR(first, 0.1, 1e-15);
    EXPECT_EQ(first, std::fmod(6.383185307179586, 6.283185307179586));
    const Values y = mod.outputValues(0);
    EXPECT_EQ(y[0], std::cos(first));
    EXPECT_EQ(y[1], std::sin(first));
    EXPECT_LT(std::fabs(mod.dworkValues(2)[0]), 6.283185307179586);
}

// The object follows the input type and the output precision.
TEST(CpmModWorked, CreatorByInputTypeAndPrecision) {
    using D = VELDSPFixpt::Fltpt<std::complex<double>>;
    using S = VELDSPFixpt::Fltpt<std::complex<float>>;
    struct Case {
        const char* bits;  // p1
        int type;
        const char* output;  // p15
        const char* name;
    };
    const Case cases[] = {
        {"2", 0, "1", typeid(CpmModSFcnCache<double, D, double>).name()},
        {"2", 0, "2", typeid(CpmModSFcnCache<double, S, float>).name()},
        {"1", 8, "1", typeid(CpmModSFcnCache<std::uint8_t, D, double>).name()},
        {"1", 8, "2", typeid(CpmModSFcnCache<std::uint8_t, S, float>).name()},
        {"2", 2, "1", typeid(CpmModSFcnCache<std::int8_t, D, double>).name()},
        {"2", 2, "2", typeid(CpmModSFcnCache<std::int8_t, S, float>).name()},
        {"2", 4, "1", typeid(CpmModSFcnCache<std::int16_t, D, double>).name()},
        {"2", 4, "2", typeid(CpmModSFcnCache<std::int16_t, S, float>).name()},
        {"2", 6, "1", typeid(CpmModSFcnCache<std::int32_t, D, double>).name()},
        {"2", 6, "2", typeid(CpmModSFcnCache<std::int32_t, S, float>).name()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto model = frameModel(CpmModParams().set(1, c.bits).set(15, c.output), 2, {1, 1}, c.type);
        model->initialize();
        const auto* cache = static_cast<const CpmSFcnCache*>(model->block("mod").record()->userData);
        ASSERT_NE(cache, nullptr);
        EXPECT_STREQ(typeid(*cache).name(), c.name);
    }
}

// The simulator terminates once; a second terminate finds null user data.
TEST(CpmModWorked, SecondTerminateFindsNothing) {
    auto model = frameModel(CpmModParams().set(8, "2").set(12, "[1 1 1 1; 1 1 1 1]"), 1, {1});
    model->step();
    sim::Block& mod = model->block("mod");
    model->terminate();
    EXPECT_EQ(mod.terminateCount(), 1);
    EXPECT_EQ(mod.record()->userData, nullptr);
    mod.callbacks().terminate(mod.record());
    EXPECT_EQ(mod.record()->userData, nullptr);
}

// Simulation mode 1 lets empty values past the checks; the start refuses
// what the run would read outside of.
TEST(CpmModWorked, StartRepeatsTheRunRequirements) {
    struct Case {
        int index;
        std::string error;
    };
    for (const Case& c : {Case{13, "comm:system:symPrehisLengthValuesErr"}, Case{12, "comm:system:pulsWrongNumCols"}}) {
        SCOPED_TRACE(c.index);
        auto model = frameModel(CpmModParams()
                                    .set(8, "3")
                                    .set(12, "[0.5 0.5 0.5 0.5; 0.25 0.25 0.25 0.25; 0.125 0.125 0.125 0.125]")
                                    .set(c.index, "[]"),
                                2, {1, 1});
        model->settings().simMode = 1;
        EXPECT_EQ(errorThrough(*model, sim::Stage::workWidths), "");
        EXPECT_EQ(errorThrough(*model, sim::Stage::start), c.error);
    }
}

}  // namespace

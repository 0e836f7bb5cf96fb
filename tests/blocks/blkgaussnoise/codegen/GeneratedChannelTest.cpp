// The channel's generated code, compiled with the system compiler
// (-Wall -Wextra -Werror) and run beside the simulation: "STDDEV" after
// initialization and the output after every step identical, in every mode,
// real and complex, double and single, with one value or one per channel,
// channels by column and by element; the negative or NaN variance of mode 5 at the
// same step; a triggered sample time refused; the shape of the code.
#include <emit/block_capture.h>
#include <emit/portable_c.h>
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "NoiseModel.h"
#include "sim/errors.h"

namespace {

struct Config {
    int mode;
    bool complex;
    int type;
    bool perChannel;  // per-channel values, channels by element; else one value, channels by column
};

std::string nameOf(const Config& c) {
    return "mode " + std::to_string(c.mode) + (c.complex ? " complex" : " real") + (c.type == 0 ? " double" : " single") +
           (c.perChannel ? " per channel, by element" : " one value, by column");
}

std::vector<double> randoms(std::mt19937& rng, size_t n) {
    std::normal_distribution<double> g(0.0, 1.0);
    std::vector<double> v(n);
    for (double& x : v) x = g(rng);
    return v;
}

NoiseSetup setupOf(const Config& c, int steps) {
    NoiseSetup s;
    s.complex = c.complex;
    s.dataType = c.type;
    if (c.perChannel) {
        s.rows = 1;
        s.channels = 3;
        s.frameBased = false;
        s.set(8, "2").set(1, "[2 -3 7.5]").set(2, "[1 4 -2]").set(3, "[10 0.5 3]").set(4, "[1 2 6]");
        s.set(5, "[1 0.5 2]").set(6, "[1 2 1.5]").set(7, "[0.25 4 0]").set(9, "[1 2 3]");
    } else {
        s.set(1, "3.5").set(2, "-1.5").set(3, "6").set(4, "3").set(5, "0.8").set(6, "0.25").set(7, "2.5");
    }
    s.set(0, std::to_string(c.mode));
    std::mt19937 rng(static_cast<unsigned>(c.mode * 8 + c.complex * 4 + c.type + c.perChannel * 2));
    const size_t n = static_cast<size_t>(s.rows * s.channels * steps);
    s.x = randoms(rng, n);
    s.n = randoms(rng, n);
    s.xi = randoms(rng, n);
    s.ni = randoms(rng, n);
    if (c.mode == 5) {
        s.varianceWidth = c.perChannel ? s.channels : 1;
        s.variance = {0.5, 2.0, 0.0, 3.0, 1.25, 0.75};
        s.variance.resize(static_cast<size_t>(s.varianceWidth * steps), 1.5);
    }
    return s;
}

std::string runParity(const Config& c) {
    SCOPED_TRACE(nameOf(c));
    const int steps = 3;
    auto model = noiseModel(setupOf(c, steps));
    emit::SimParity parity(*model, "awgn");
    const emit::Difference init = parity.checkInitialization();
    EXPECT_FALSE(init.found) << init.describe();
    const emit::Difference d = parity.run(steps);
    EXPECT_FALSE(d.found) << d.describe();
    return parity.source();
}

void parityOfMode(int mode) {
    for (bool complex : {false, true}) {
        for (int type : {0, 1}) {
            for (bool perChannel : {false, true}) runParity({mode, complex, type, perChannel});
        }
    }
}

TEST(GeneratedChannel, EbNoEqualsTheSimulation) { parityOfMode(1); }
TEST(GeneratedChannel, EsNoEqualsTheSimulation) { parityOfMode(2); }
TEST(GeneratedChannel, SnrEqualsTheSimulation) { parityOfMode(3); }
TEST(GeneratedChannel, VarianceEqualsTheSimulation) { parityOfMode(4); }
TEST(GeneratedChannel, VarianceInputEqualsTheSimulation) { parityOfMode(5); }

TEST(GeneratedChannel, NegativeOrNanVarianceStopsAtTheSameStep) {
    for (int type : {0, 1}) {
        for (const double bad : {-1.0, std::nan("")}) {
            NoiseSetup s;
            s.set(0, "5");
            s.dataType = type;
            s.rows = 2;
            s.channels = 4;
            std::mt19937 rng(5);
            s.x = randoms(rng, 16);
            s.n = randoms(rng, 16);
            s.variance = {1.0, 4.0, 1.0, 1.0, 1.0, 4.0, bad, 1.0};
            auto model = noiseModel(s);
            emit::SimParity parity(*model, "awgn");
            const emit::Difference d = parity.run(3);
            EXPECT_FALSE(d.found) << d.describe() << " variance " << bad;
            EXPECT_NE(parity.source().find("cg_check"), std::string::npos);
            ASSERT_FALSE(model->errors().empty());
            EXPECT_EQ(model->errors().front().message.id, "comm:system:varInNotRealNonNeg");
        }
    }
}

// Modes 1 and 2 under a triggered rate: the simulation stops at its initial
// conditions, and mdlORVCG raises the same identifier and emits nothing.
TEST(GeneratedChannel, TriggeredSampleTimeGeneratesNothing) {
    for (const char* mode : {"1", "2"}) {
        NoiseSetup s;
        s.set(0, mode);
        s.triggered = true;
        auto model = noiseModel(s);
        model->initializeThrough(sim::Stage::start);
        CG::ModelUnit unit;
        CG::BlockDesc desc = emit::describeBlock(*model->block("awgn").record());
        desc.name = "awgn";
        CG::GenContext ctx(desc, unit, emit::hostTypeResolver());
        std::string error;
        try {
            model->generateCode("awgn", &ctx);
        } catch (const sim::BlockError& e) {
            error = e.id();
        }
        EXPECT_EQ(error, "comm:system:trigSampTimesNotSupSnr") << mode;
        EXPECT_TRUE(ctx.unit().fcns.empty()) << mode;
    }
}

TEST(GeneratedChannel, ShapeOfTheCode) {
    const std::string realEbNo = runParity({1, false, 0, false});
    const std::string complexEbNo = runParity({1, true, 0, false});
    const std::string realSnr = runParity({3, false, 0, true});
    EXPECT_NE(realEbNo.find("/ sqrtTwo"), std::string::npos);
    EXPECT_EQ(complexEbNo.find("/ sqrtTwo"), std::string::npos);
    EXPECT_EQ(realSnr.find("/ sqrtTwo"), std::string::npos);
    EXPECT_NE(realEbNo.find("idxEbNodB = 0;"), std::string::npos);
    EXPECT_NE(realSnr.find("idxSNRdB = i;"), std::string::npos);
    const std::string shared = runParity({5, false, 0, false});
    const std::string perChannel = runParity({5, false, 0, true});
    EXPECT_NE(perChannel.find("u2[i]"), std::string::npos);
    EXPECT_EQ(shared.find("u2[i]"), std::string::npos);
    EXPECT_NE(shared.find("sqrt(ctx->u2[0])"), std::string::npos);
    // Mode 5 still sets every standard deviation to 0 at initialization.
    const size_t init = shared.find("void awgn_initialize");
    const size_t output = shared.find("void awgn_output");
    ASSERT_LT(init, output);
    EXPECT_NE(shared.substr(init, output - init).find("STDDEV[i]"), std::string::npos);
}

// Strict C99 with gcc and clang, and a 32-bit freestanding target.
TEST(GeneratedChannel, CompilesForEveryTarget) {
    EXPECT_EQ(emit::portabilityErrors(runParity({1, true, 1, true})), "");
    EXPECT_EQ(emit::portabilityErrors(runParity({5, false, 0, false})), "");
}

}  // namespace

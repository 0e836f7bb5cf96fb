// Worked cases: the first symbol of M 2, the tone selection by ordering,
// the input checks, multirate delivery and the input and output types.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "fsk_mod_harness.h"

namespace {

using Values = std::vector<double>;
constexpr double kPi = 3.141592653589793;

std::unique_ptr<sim::Model> frameModel(const FskModParams& params, int frame, const Values& values, int type = 0) {
    FskModSource source;
    source.frameSize = frame;
    source.values = values;
    source.dataType = type;
    source.period = frame;
    return buildFskModel(params, source);
}

// M 2, df 1, N 4, T 1: increments -pi/4 and pi/4; bit 0 gives
// exp(-j n pi/4) for n = 0 .. 3 and leaves the phase at -pi.
TEST(FskModWorked, FirstSymbolOfBinaryFsk) {
    auto model = frameModel(FskModParams(), 1, {0});
    const auto y = runAndCollect(*model, 1);
    ASSERT_EQ(y.size(), 4u);
    for (int n = 0; n < 4; ++n) EXPECT_LT(std::abs(y[static_cast<std::size_t>(n)] - std::polar(1.0, -n * kPi / 4)), 1e-15);
    const sim::Block& b = model->block("fsk");
    EXPECT_EQ(b.dworkValues(3), (Values{-kPi / 4, kPi / 4}));
    EXPECT_EQ(b.dworkValues(2), (Values{-kPi}));
}

TEST(FskModWorked, ToneSelectionByOrdering) {
    struct Case {
        const char* what;
        FskModParams params;
        Values bits;
        Values tones;
    };
    const FskModParams m4 = FskModParams().set(0, "4");
    const Case cases[] = {
        {"M 4 Gray", FskModParams(m4).set(2, "2"), {0, 0, 0, 1, 1, 1, 1, 0}, {0, 1, 2, 3}},
        {"M 4 binary", m4, {0, 0, 0, 1, 1, 1, 1, 0}, {0, 1, 3, 2}},
        {"M 2 Gray", FskModParams().set(2, "2"), {0, 1, 1, 0}, {0, 1, 1, 0}},
        {"M 2 binary", FskModParams(), {0, 1, 1, 0}, {0, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = frameModel(c.params, static_cast<int>(c.bits.size()), c.bits);
        model->step();
        EXPECT_EQ(model->block("fsk").dworkValues(0), c.tones);
    }
}

TEST(FskModWorked, BadInputValues) {
    struct Case {
        const char* what;
        FskModParams params;
        double value;
        int type;
        std::string error;
    };
    const FskModParams ints = FskModParams().set(0, "4").set(1, "2");
    const std::string range = "comm:system:inputIntRangeNot0ToMm1";
    const Case cases[] = {
        {"3.5", ints, 3.5, 0, range},          {"-1", ints, -1, 0, range},     {"M", ints, 4, 0, range},
        {"NaN", ints, std::nan(""), 0, range}, {"int8 -1", ints, -1, 2, range}, {"uint32 4", ints, 4, 7, range},
        {"bit 2", FskModParams(), 2, 0, "comm:system:inputNotOneOrZero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto model = frameModel(c.params, 2, {1, c.value}, c.type);
        try {
            model->step();
            ADD_FAILURE() << "no error";
        } catch (const sim::BlockError& e) {
            EXPECT_EQ(e.id(), c.error);
        }
    }
}

// Multirate, N 4: a symbol's four samples leave on the four output hits
// that begin with its input hit; outputIdx cycles 0 1 2 3 0.
TEST(FskModWorked, MultirateDelivery) {
    FskModSource source;
    source.frameBased = false;
    source.values = {1, 0};
    auto model = buildFskModel(FskModParams().set(6, "2"), source);
    std::vector<double> indices;
    sim::Block& b = model->block("fsk");
    for (int i = 0; i < 5; ++i) {
        model->step();
        indices.push_back(b.dworkValues(4)[0]);
    }
    EXPECT_EQ(indices, (std::vector<double>{1, 2, 3, 0, 1}));
    const auto& data = model->block("snk").sinkData();
    ASSERT_EQ(data.re.size(), 5u);
    for (int n = 0; n < 5; ++n) {
        // Tone 1 for the first symbol (+pi/16 per sample at T 1 / 4... T is
        // the input period 1), then tone 0 continuing from its phase.
        const double phase = n < 4 ? n * kPi / 4 : kPi - 0.0;
        EXPECT_LT(std::abs(std::complex<double>(data.re[static_cast<std::size_t>(n)], data.im[static_cast<std::size_t>(n)]) -
                           std::polar(1.0, phase)),
                  1e-15)
            << n;
    }
}

TEST(FskModWorked, BooleanInputAndSingleOutput) {
    auto boolean = frameModel(FskModParams(), 2, {1, 0}, 8);
    const auto y = runAndCollect(*boolean, 1);
    ASSERT_EQ(y.size(), 8u);
    EXPECT_LT(std::abs(y[1] - std::polar(1.0, kPi / 4)), 1e-15);
    auto single = frameModel(FskModParams().set(7, "2"), 2, {1, 0});
    single->step();
    const sim::Block& b = single->block("fsk");
    EXPECT_EQ(b.output(0).dataType, 1);
    const auto values = b.outputValues(0);
    EXPECT_EQ(values[2], static_cast<double>(static_cast<float>(std::cos(static_cast<double>(static_cast<float>(kPi / 4))))));
}

}  // namespace

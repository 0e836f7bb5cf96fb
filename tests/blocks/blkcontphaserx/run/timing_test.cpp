// When decisions come out: the zero fill of the decision delay, the frames
// of single-rate processing, the output steps of multirate processing, and
// the fill again after a re-initialisation.
#include <gtest/gtest.h>

#include <vector>

#include "demod_run.h"

namespace {

using cpmtest::CpmScheme;

const std::vector<int> kSent = {1, -1, -1, 1, 1, -1, 1, 1, -1, -1, 1, -1};

// Single-rate, D 2, frames of 3 symbols: 0, 0, dec(1), then dec(2), dec(3),
// dec(4). dec(1) is decided in the step that delivers it: the step buffers
// and decides before it reads.
TEST(CpmTiming, SingleRateFramesCarryTheDelay) {
    const CpmScheme msk;
    auto model = cpmtest::demodModel(cpmtest::schemeParams(msk, 2), cpmtest::cpmSignal(msk, kSent), {});
    model->run(2);
    const sim::SinkData& out = model->block("snk").sinkData();
    EXPECT_EQ(out.frameSizes, (std::vector<int>{3, 3}));
    EXPECT_EQ(out.re, (std::vector<double>{0, 0, 1, -1, -1, 1}));
}

// Multirate, D 2, sps 4: one symbol on the first step and every fourth after
// it; three zeros, then dec(1).
TEST(CpmTiming, MultirateDeliversEverySpsSteps) {
    const CpmScheme msk;
    cpmtest::RunShape shape;
    shape.multirate = true;
    auto model = cpmtest::demodModel(cpmtest::schemeParams(msk, 2), cpmtest::cpmSignal(msk, kSent), shape);
    model->run(4 * 5);
    const sim::SinkData& out = model->block("snk").sinkData();
    EXPECT_EQ(out.hitSteps, (std::vector<std::int64_t>{0, 4, 8, 12, 16}));
    EXPECT_EQ(out.re, (std::vector<double>{0, 0, 0, 1, -1}));
}

// A re-initialisation between frames delivers the zero fill again; a signal
// that starts again with it decodes as from the start.
TEST(CpmTiming, ResetDeliversTheFillAgain) {
    const CpmScheme msk;
    const std::vector<std::complex<double>> once = cpmtest::cpmSignal(msk, kSent);
    std::vector<std::complex<double>> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    auto model = cpmtest::demodModel(cpmtest::schemeParams(msk, 2), twice, {});
    model->run(4);
    model->resetBlock("cpm");
    model->run(4);
    const std::vector<double>& out = model->block("snk").sinkData().re;
    ASSERT_EQ(out.size(), 24u);
    const std::vector<double> first(out.begin(), out.begin() + 12);
    EXPECT_EQ(first, cpmtest::expectedStream(kSent, 2, 2, false, false, 12));
    EXPECT_EQ(std::vector<double>(out.begin() + 12, out.end()), first);
}

// The preloaded zero symbols as bits are the k bits of (M/2) - 1 after the
// mapping, and as integers 0.
TEST(CpmTiming, PreloadedZerosAsBitsAndIntegers) {
    const struct {
        const char* what;
        int m;
        int outputType;
        int mapping;
        std::vector<double> first;
    } cases[] = {
        {"M 2 bits", 2, 1, 1, {0}},
        {"M 4 binary bits", 4, 1, 1, {0, 1}},
        {"M 8 Gray bits", 8, 1, 2, {0, 1, 0}},
        {"M 8 integers", 8, 2, 1, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CpmScheme s;
        s.m = c.m;
        const std::vector<std::complex<double>> silence(8, {0.0, 0.0});
        const CpmParams params =
            cpmtest::schemeParams(s, 2).set(1, std::to_string(c.outputType)).set(2, std::to_string(c.mapping));
        cpmtest::RunShape shape;
        shape.frameSymbols = 1;
        const std::vector<double> out = cpmtest::runDemodulator(params, silence, shape);
        ASSERT_GE(out.size(), 2 * c.first.size());
        std::vector<double> expected = c.first;
        expected.insert(expected.end(), c.first.begin(), c.first.end());
        EXPECT_EQ(std::vector<double>(out.begin(), out.begin() + static_cast<long>(expected.size())), expected);
    }
}

}  // namespace

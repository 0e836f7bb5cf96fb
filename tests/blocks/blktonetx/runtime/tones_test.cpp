// The tones in closed form: every tone advances the phase by
// pi df T (2i - M + 1) / N per sample, continuously across symbols or from
// free-running oscillators; and continuous FSK equals the CPM modulator with
// the rectangular pulse of one symbol, h = df T and sps = N.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

#include "fsk_mod_harness.h"
#include "libyx/literal.h"

namespace {

using Samples = std::vector<std::complex<double>>;
constexpr double kPi = 3.141592653589793;

std::vector<int> toneIndices(int count, int m, std::uint32_t seed) {
    std::vector<int> t(static_cast<std::size_t>(count));
    for (int& v : t) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(m));
    }
    return t;
}

int bitsOf(int m) {
    int k = 0;
    while ((2 << k) <= m) ++k;
    return k;
}

// The input values for the tones: integers, or k bits each (of the Gray
// code with Gray ordering).
std::vector<double> inputFor(const std::vector<int>& tones, int m, bool bits, bool gray) {
    std::vector<double> v;
    const int k = bitsOf(m);
    for (int t : tones) {
        if (!bits) {
            v.push_back(t);
            continue;
        }
        const int pattern = gray ? t ^ (t >> 1) : t;
        for (int b = k - 1; b >= 0; --b) v.push_back((pattern >> b) & 1);
    }
    return v;
}

struct ToneRun {
    int m;
    bool bits;
    bool gray;
    bool discontinuous;
    int n;
    double df;
};

// Frames of 4 symbols with a frame period of 2: T = 0.5.
Samples runFsk(const ToneRun& r, const std::vector<int>& tones) {
    const int k = r.bits ? bitsOf(r.m) : 1;
    char df[32];
    std::snprintf(df, sizeof df, "%.17g", r.df);
    FskModParams params;
    params.set(0, std::to_string(r.m)).set(1, r.bits ? "1" : "2").set(2, r.gray ? "2" : "1").set(3, df);
    params.set(4, r.discontinuous ? "2" : "1").set(5, std::to_string(r.n));
    FskModSource source;
    source.frameSize = 4 * k;
    source.period = 2.0;
    source.values = inputFor(tones, r.m, r.bits, r.gray);
    auto model = buildFskModel(params, source);
    return runAndCollect(*model, static_cast<std::int64_t>(tones.size()) / 4);
}

double increment(const ToneRun& r, int tone) {
    return kPi * r.df * 0.5 * (2 * tone - r.m + 1) / r.n;
}

TEST(FskModTones, ContinuousPhaseStepsByTheTone) {
    for (const ToneRun& r : {ToneRun{2, true, false, false, 4, 1.0}, ToneRun{4, true, true, false, 8, 1.5},
                         ToneRun{8, true, false, false, 4, 0.75}, ToneRun{6, false, false, false, 5, 1.0}}) {
        SCOPED_TRACE(r.m);
        const std::vector<int> tones = toneIndices(64, r.m, 3u);
        const Samples y = runFsk(r, tones);
        ASSERT_EQ(y.size(), tones.size() * static_cast<std::size_t>(r.n));
        EXPECT_NEAR(std::abs(y[0] - 1.0), 0.0, 1e-15);
        // Every step, across symbol boundaries too, is the current tone's.
        for (std::size_t i = 0; i + 1 < y.size(); ++i) {
            const double step = std::arg(y[i + 1] * std::conj(y[i]));
            ASSERT_NEAR(step, increment(r, tones[i / static_cast<std::size_t>(r.n)]), 1e-12) << i;
        }
    }
}

// Discontinuous: a symbol on tone i gives exp(j n inc_i) at the absolute
// sample index n, whatever tones came before.
TEST(FskModTones, DiscontinuousToneOscillatorsRunFree) {
    for (const ToneRun& r : {ToneRun{2, true, false, true, 4, 1.0}, ToneRun{4, true, true, true, 8, 1.5},
                         ToneRun{6, false, false, true, 5, 1.0}}) {
        SCOPED_TRACE(r.m);
        const std::vector<int> tones = toneIndices(64, r.m, 5u);
        const Samples y = runFsk(r, tones);
        for (std::size_t i = 0; i < y.size(); ++i) {
            const int tone = tones[i / static_cast<std::size_t>(r.n)];
            const std::complex<double> expected = std::polar(1.0, static_cast<double>(i) * increment(r, tone));
            ASSERT_LT(std::abs(y[i] - expected), 1e-9) << i;
        }
    }
}

// Continuous FSK beside the CPM modulator: FILTER_ARG rows pi and 0,
// h = df T, sps = N, bipolar symbols 2i - M + 1 from the same bits.
TEST(FskModTones, EqualsCpmWithTheRectangularPulse) {
    for (const ToneRun& r : {ToneRun{2, true, false, false, 4, 1.0}, ToneRun{4, true, false, false, 8, 0.5},
                         ToneRun{4, true, true, false, 4, 1.0}, ToneRun{8, true, false, false, 4, 0.75},
                         ToneRun{8, true, true, false, 8, 0.5}}) {
        SCOPED_TRACE(std::to_string(r.m) + (r.gray ? " Gray" : " binary"));
        const std::vector<int> tones = toneIndices(64, r.m, 11u);
        const Samples fsk = runFsk(r, tones);
        std::string row0;
        std::string row1;
        for (int c = 0; c < r.n; ++c) {
            row0 += "3.141592653589793 ";
            row1 += "0 ";
        }
        char h[32];
        std::snprintf(h, sizeof h, "%.17g", r.df * 0.5);
        const std::vector<std::string> cpm = {std::to_string(r.m), "1", r.gray ? "2" : "1", h, "1", "0.3", "1", "0.2",
                                              "1", "0", std::to_string(r.n), "1", "[" + row0 + "; " + row1 + "]", "1",
                                              "0", "1"};
        auto model = std::make_unique<sim::Model>("cpm");
        sim::SourceSpec source;
        source.frameSize = 4 * bitsOf(r.m);
        source.frameBased = true;
        source.period = 2.0;
        source.re = inputFor(tones, r.m, true, r.gray);
        model->addSource("src", source);
        std::vector<sim::ArrayPtr> arrays;
        for (const std::string& literal : cpm) arrays.emplace_back(yx::parseLiteral(literal));
        model->addBlock("cpm", "blkcontphasetx", std::move(arrays));
        model->addSink("snk");
        model->connect("src", 0, "cpm", 0);
        model->connect("cpm", 0, "snk", 0);
        const Samples reference = runAndCollect(*model, static_cast<std::int64_t>(tones.size()) / 4);
        ASSERT_EQ(reference.size(), fsk.size());
        for (std::size_t i = 0; i < fsk.size(); ++i) ASSERT_LT(std::abs(fsk[i] - reference[i]), 1e-12) << i;
    }
}

}  // namespace

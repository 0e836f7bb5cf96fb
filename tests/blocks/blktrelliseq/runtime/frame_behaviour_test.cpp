// The equalizer through the simulator: output positions of both modes, the
// reset input, a channel port followed every frame, single precision,
// re-initialisation, a failed start-up allocation and one error-rate point.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "callback_harness.h"
#include "hostutil/FaultInjection.h"
#include "mlse_model.h"

namespace {

using namespace mlsetest;

struct Sent {
    std::vector<cd> points;   // every transmitted point
    std::vector<cd> samples;  // noiseless received samples
};

// Random points (preamble symbols at the start of every frame) with random
// symbols before the first.
Sent send(std::mt19937& rng, const MlseSetup& s, int frames) {
    const auto pick = [&] { return s.constellation[rng() % s.constellation.size()]; };
    std::vector<cd> history;
    for (int i = 0; i < s.channelMemory(); ++i) history.push_back(pick());
    Sent st;
    for (int f = 0; f < frames; ++f)
        for (int k = 0; k < s.frameSymbols; ++k)
            st.points.push_back(k < static_cast<int>(s.preamble.size())
                                    ? s.constellation[static_cast<size_t>(s.preamble[static_cast<size_t>(k)])]
                                    : pick());
    st.samples = throughChannel(history, st.points, s.channel, s.sps);
    return st;
}

MlseSetup qpskSetup(std::mt19937& rng, int mode, int depth, int frameSymbols, std::vector<int> preamble = {}) {
    MlseSetup s;
    s.constellation = qpsk();
    s.channel = randomChannel(rng, 2);
    s.mode = mode;
    s.depth = depth;
    s.frameSymbols = frameSymbols;
    s.preamble = std::move(preamble);
    return s;
}

// Mode 2 without a preamble (D 2, numSym 5), with a preamble of 3 (D 1,
// F 8), and mode 1 (D 3): every position holds its point; in mode 1 the
// first D are point 0.
TEST(MlseFrames, OutputPositions) {
    std::mt19937 rng(31);
    struct Case {
        const char* what;
        MlseSetup s;
    };
    const Case cases[] = {
        {"mode 2, D 2, numSym 5", qpskSetup(rng, 2, 2, 5)},
        {"mode 2, preamble 3, D 1, F 8", qpskSetup(rng, 2, 1, 8, {3, 0, 2})},
        {"mode 1, D 3", qpskSetup(rng, 1, 3, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Sent st = send(rng, c.s, 3);
        auto m = mlseModel(c.s, st.samples);
        m->run(3);
        std::vector<cd> want = st.points;
        if (c.s.mode == 1) {
            want.insert(want.begin(), static_cast<size_t>(c.s.depth), c.s.constellation[0]);
            want.resize(st.points.size());
        }
        EXPECT_EQ(outputPoints(*m), want);
    }
}

// A set reset input restarts the search before its frame: the frame's first
// D outputs are point 0, the later ones the symbols after the reset.
TEST(MlseFrames, ResetInputRestartsTheSearch) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int type;
        std::vector<double> values;
        std::vector<int> resetFrames;
    };
    const Case cases[] = {
        {0, {0, 1, 0, nan, 0}, {1, 3}},
        {0, {0, 0, 0, 0, 0}, {}},
        {8, {0, 0, 1, 0, 1}, {2, 4}},
    };
    std::mt19937 rng(32);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        MlseSetup s = qpskSetup(rng, 1, 3, 6);
        s.resetType = c.type;
        const Sent st = send(rng, s, 5);
        auto m = mlseModel(s, st.samples, {}, c.values);
        m->run(5);
        std::vector<cd> want(st.points.size());
        for (size_t g = 0; g < want.size(); ++g) {
            long since = 0;  // the first step of the search that decides g
            for (int r : c.resetFrames)
                if (r * s.frameSymbols <= static_cast<long>(g)) since = r * s.frameSymbols;
            const long src = static_cast<long>(g) - s.depth;
            want[g] = src >= since ? st.points[static_cast<size_t>(src)] : s.constellation[0];
        }
        EXPECT_EQ(outputPoints(*m), want);
    }
}

// ExpOutput (work vector 6) stays as the initial conditions left it for a
// dialog channel; for a port channel it follows the port at every frame.
TEST(MlseFrames, ExpectedOutputsFollowAPortChannel) {
    std::mt19937 rng(33);
    MlseSetup s = qpskSetup(rng, 2, 2, 4);
    const std::vector<cd> samples = randomComplex(rng, 8);
    auto dialog = mlseModel(s, samples);
    dialog->initialize();
    const std::vector<double> fixed = dialog->block("eq").dworkValues(6);
    dialog->run(2);
    EXPECT_EQ(dialog->block("eq").dworkValues(6), fixed);

    const std::vector<cd> second = randomChannel(rng, 2);
    MlseSetup other = s;
    other.channel = second;
    auto reference = mlseModel(other, samples);
    reference->initialize();

    s.channelFromPort = true;
    auto port = mlseModel(s, samples, {s.channel, second});
    port->run(1);
    EXPECT_EQ(port->block("eq").dworkValues(6), fixed);
    port->run(1);
    EXPECT_EQ(port->block("eq").dworkValues(6), reference->block("eq").dworkValues(6));
}

TEST(MlseFrames, SinglePrecisionKeepsSingleMetricsAndTheDecisions) {
    std::mt19937 rng(34);
    MlseSetup s = qpskSetup(rng, 2, 3, 9, {1});
    std::vector<cd> samples = send(rng, s, 4).samples;
    for (cd& y : samples) y += randomComplex(rng, 1, 0.3)[0];
    auto dbl = mlseModel(s, samples);
    dbl->run(4);
    s.dataType = 1;
    auto sgl = mlseModel(s, samples);
    sgl->run(4);
    for (int w : {0, 1, 2, 6, 7, 8, 12}) EXPECT_EQ(sgl->block("eq").dwork(w).dataType, 1) << w;
    EXPECT_EQ(sgl->block("eq").dworkValues(12)[0], 3.4028234663852886e38);
    EXPECT_EQ(dbl->block("eq").dworkValues(12)[0], 1.7976931348623157e308);
    // The decisions as constellation indices (single points are rounded).
    const auto indices = [&](const std::vector<cd>& pts) {
        std::vector<size_t> idx;
        for (const cd& y : pts) {
            size_t best = 0;
            for (size_t p = 1; p < 4; ++p)
                if (std::abs(y - s.constellation[p]) < std::abs(y - s.constellation[best])) best = p;
            idx.push_back(best);
        }
        return idx;
    };
    EXPECT_EQ(indices(outputPoints(*sgl)), indices(outputPoints(*dbl)));
}

// A re-initialisation mid-run: tbPtr is 0 again, and the outputs and work
// vectors equal those of a fresh block fed the later frames.
TEST(MlseFrames, ReinitialisationEqualsAFreshBlock) {
    std::mt19937 rng(35);
    MlseSetup s = qpskSetup(rng, 1, 4, 3);
    std::vector<cd> samples = send(rng, s, 6).samples;
    for (cd& y : samples) y += randomComplex(rng, 1, 0.3)[0];
    auto m = mlseModel(s, samples);
    m->run(2);  // 6 stages written: tbPtr 1
    ASSERT_EQ(m->block("eq").dworkValues(5)[0], 1.0);
    m->resetBlock("eq");
    EXPECT_EQ(m->block("eq").dworkValues(5)[0], 0.0);
    const size_t before = outputPoints(*m).size();
    m->run(4);
    const std::vector<cd> all = outputPoints(*m);
    auto fresh = mlseModel(s, std::vector<cd>(samples.begin() + 6, samples.end()));
    fresh->run(4);
    EXPECT_EQ(std::vector<cd>(all.begin() + static_cast<long>(before), all.end()), outputPoints(*fresh));
    for (int i = 0; i < 13; ++i) EXPECT_EQ(m->block("eq").dworkValues(i), fresh->block("eq").dworkValues(i)) << i;
}

// bnCalloc fails in mdlStart: its own message stands, the user data stays
// null and a step does nothing.
TEST(MlseFrames, FailedStartAllocationLeavesTheBlockInert) {
    hostutil::faults::FaultScope scope;
    std::mt19937 rng(36);
    cbtest::CallbackHarness h("blktrelliseq", literals(qpskSetup(rng, 1, 2, 4)));
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    ASSERT_EQ(h.proposeInputDims(0, {4, 1}), "");
    ASSERT_EQ(h.proposeInputType(0, 0), "");
    h.record().rates.resize(1);
    h.record().rates[0].period = 1.0;
    ASSERT_EQ(h.setWorkWidths(), "");
    h.allocate();
    hostutil::faults::failCall(hostutil::faults::Service::blockMemory, 1);
    EXPECT_EQ(h.call("mdlStart"), "dspshared:system:memoryAllocationFailed");
    EXPECT_EQ(h.errors().size(), 1u);
    EXPECT_EQ(h.record().userData, nullptr);
    h.clearMessages();
    h.outputData<double>(0)[0] = 5.0;
    EXPECT_EQ(h.outputs(), "");
    EXPECT_EQ(h.outputData<double>(0)[0], 5.0);
    EXPECT_EQ(h.call("mdlTerminate"), "");
}

// BPSK through [1 0.5] in continuous mode: the bit error rate lies between
// the matched-filter bound Q(|h| / sigma), which no detector beats, and
// twice that bound (the union bound's next error events add less).
TEST(MlseFrames, ErrorRateNearTheMatchedFilterBound) {
    std::mt19937 rng(37);
    MlseSetup s;
    s.constellation = bpsk();
    s.channel = {{1.0, 0.0}, {0.5, 0.0}};
    s.mode = 1;
    s.depth = 16;
    s.frameSymbols = 1000;
    const int frames = 20;
    const double sigma = 0.48;
    std::vector<cd> points;
    for (int i = 0; i < frames * s.frameSymbols; ++i) points.push_back(s.constellation[rng() & 1u]);
    std::vector<cd> samples = throughChannel({s.constellation[0]}, points, s.channel, 1);
    std::normal_distribution<double> noise(0.0, sigma);
    for (cd& y : samples) y += cd(noise(rng), noise(rng));
    auto m = mlseModel(s, samples);
    m->run(frames);
    const std::vector<cd> got = outputPoints(*m);
    long errors = 0, counted = 0;
    for (size_t g = static_cast<size_t>(s.depth); g < got.size(); ++g, ++counted)
        errors += got[g] != points[g - static_cast<size_t>(s.depth)];
    const double ber = static_cast<double>(errors) / static_cast<double>(counted);
    const double bound = 0.5 * std::erfc(std::sqrt(1.25) / sigma / std::sqrt(2.0));
    EXPECT_GT(ber, 0.8 * bound) << errors;
    EXPECT_LT(ber, 2.0 * bound) << errors;
}

}  // namespace

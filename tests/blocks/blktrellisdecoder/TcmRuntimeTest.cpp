// The TCM decoder plug-in in the simulator: the [7 5] code from fngentostates
// on four points, noiseless, in the three modes with each input and output
// type; the reset input; a re-initialisation in the middle of a run; the
// largest single for single input; and a failed start-up allocation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "TcmCodes.h"
#include "callback_harness.h"
#include "hostutil/FaultInjection.h"
#include "sim/model.h"
#include "sim/model_file.h"
#include "trellis_from_host.h"

namespace {

using hosttrellis::trellisFromHost;

// The [7 5] encoder: the first generator gives the high bit of the output
// index (points 0 ... 3 of the constellation below), from state 0 each frame.
std::vector<int> encode75(const std::vector<int>& bits) {
    std::vector<int> out;
    unsigned reg = 0;
    for (int b : bits) {
        const unsigned window = (static_cast<unsigned>(b) << 2) | reg;
        out.push_back(2 * __builtin_parity(window & 7u) + __builtin_parity(window & 5u));
        reg = window >> 1;
    }
    return out;
}

const std::vector<double> kRe = {1, 1, -1, -1}, kIm = {1, -1, 1, -1};

struct TcmSetup {
    int mode = 1;
    int depth = 3;
    int outputPopup = 2;  // 1 boolean, 2 double
    int inputType = 0;    // 0 double, 1 single
    int resetType = -1;   // -1 no reset port, 0 double, 8 boolean
    int frame = 8;
};

std::vector<std::string> literals(const TcmSetup& s) {
    const auto t = trellisFromHost("3", "[7 5]");
    return {"1", "2", std::to_string(t.numStates), t.outputs, t.nextStates, tcmtest::vectorLiteral(kRe),
            tcmtest::vectorLiteral(kIm), std::to_string(s.depth), std::to_string(s.mode),
            s.resetType >= 0 ? "1" : "0", std::to_string(s.outputPopup)};
}

std::unique_ptr<sim::Model> tcmModel(const TcmSetup& s, const std::vector<int>& points,
                                     const std::vector<double>& resets = {}) {
    auto m = std::make_unique<sim::Model>("model");
    sim::SourceSpec in;
    for (int p : points) {
        in.re.push_back(kRe[static_cast<size_t>(p)]);
        in.im.push_back(kIm[static_cast<size_t>(p)]);
    }
    in.complex = true;
    in.dataType = s.inputType;
    in.frameSize = s.frame;
    in.frameBased = true;
    m->addSource("src", in);
    m->addBlock("dec", "blktrellisdecoder", sim::literalParams(literals(s)));
    m->addSink("out");
    m->connect("src", 0, "dec", 0);
    if (s.resetType >= 0) {
        sim::SourceSpec r;
        r.re = resets;
        r.dataType = s.resetType;
        m->addSource("rst", r);
        m->connect("rst", 0, "dec", 1);
    }
    m->connect("dec", 0, "out", 0);
    return m;
}

// Random frames of bits, each coded from state 0 and ending with two zero
// bits, so that state 0 lies at every frame boundary.
std::vector<int> terminatedFrames(std::mt19937& rng, int frames, int frame, std::vector<int>& bits) {
    std::vector<int> points;
    for (int f = 0; f < frames; ++f) {
        std::vector<int> b(static_cast<size_t>(frame));
        for (int i = 0; i < frame - 2; ++i) b[static_cast<size_t>(i)] = static_cast<int>(rng() & 1u);
        const std::vector<int> p = encode75(b);
        bits.insert(bits.end(), b.begin(), b.end());
        points.insert(points.end(), p.begin(), p.end());
    }
    return points;
}

// Continuous mode: bit g of the run comes out at position g + D, and a reset
// at the start of frame r empties the D positions after it.
std::vector<double> delayed(const std::vector<int>& bits, int depth, int frame, const std::vector<int>& resetFrames) {
    std::vector<double> want(bits.size(), 0.0);
    for (size_t g = 0; g < bits.size(); ++g) {
        const long src = static_cast<long>(g) - depth;
        int lastReset = 0;
        for (int r : resetFrames)
            if (r * frame <= static_cast<long>(g)) lastReset = r * frame;
        want[g] = src >= lastReset ? bits[static_cast<size_t>(src)] : 0.0;
    }
    return want;
}

TEST(TcmRuntime, NoiselessFramesInEveryModeAndType) {
    std::mt19937 rng(47);
    for (int mode : {1, 2, 3})
        for (int inputType : {0, 1})
            for (int popup : {1, 2}) {
                SCOPED_TRACE(::testing::Message() << "mode " << mode << " input " << inputType << " popup " << popup);
                TcmSetup s;
                s.mode = mode;
                s.inputType = inputType;
                s.outputPopup = popup;
                s.depth = mode == 1 ? 4 : 6;
                std::vector<int> bits;
                std::vector<int> points = terminatedFrames(rng, 5, s.frame, bits);
                if (mode == 2) {  // truncated: frames need not end in state 0
                    bits.clear();
                    points.clear();
                    for (int f = 0; f < 5; ++f) {
                        std::vector<int> b(static_cast<size_t>(s.frame));
                        for (auto& x : b) x = static_cast<int>(rng() & 1u);
                        const std::vector<int> p = encode75(b);
                        bits.insert(bits.end(), b.begin(), b.end());
                        points.insert(points.end(), p.begin(), p.end());
                    }
                }
                auto m = tcmModel(s, points);
                m->run(5);
                const std::vector<double> got = m->block("out").sinkData().re;
                const std::vector<double> want =
                    mode == 1 ? delayed(bits, s.depth, s.frame, {}) : std::vector<double>(bits.begin(), bits.end());
                EXPECT_EQ(got, want);
                EXPECT_EQ(m->block("out").sinkData().dataType, popup == 1 ? 8 : 0);
            }
}

TEST(TcmRuntime, ResetInputClearsTheSearchBeforeItsFrame) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        int type;
        std::vector<double> values;
        std::vector<int> resetFrames;
    } cases[] = {
        {0, {0, 1, 0, nan, 0, 0}, {1, 3}},
        {0, {0, 0, 0, 0, 0, 0}, {}},
        {8, {0, 0, 1, 0, 0, 1}, {2, 5}},
    };
    std::mt19937 rng(48);
    for (const auto& c : cases) {
        TcmSetup s;
        s.resetType = c.type;
        std::vector<int> bits;
        const std::vector<int> points = terminatedFrames(rng, 6, s.frame, bits);
        auto m = tcmModel(s, points, c.values);
        m->run(6);
        EXPECT_EQ(m->block("out").sinkData().re, delayed(bits, s.depth, s.frame, c.resetFrames)) << c.type;
    }
}

// A re-initialisation in the middle of a run: tbPtr is 0 again, and the
// outputs and work vectors equal those of a fresh block fed the later frames.
TEST(TcmRuntime, ReinitialisationEqualsAFreshBlock) {
    std::mt19937 rng(49);
    TcmSetup s;
    s.depth = 5;
    std::vector<int> bits;
    const std::vector<int> points = terminatedFrames(rng, 6, s.frame, bits);
    auto m = tcmModel(s, points);
    m->run(2);  // 16 stages written: tbPtr 4
    ASSERT_EQ(m->block("dec").dworkValues(5)[0], 4.0);
    m->resetBlock("dec");
    EXPECT_EQ(m->block("dec").dworkValues(5)[0], 0.0);
    const size_t before = m->block("out").sinkData().re.size();
    m->run(4);
    const std::vector<double> all = m->block("out").sinkData().re;

    auto fresh = tcmModel(s, std::vector<int>(points.begin() + 2 * s.frame, points.end()));
    fresh->run(4);
    EXPECT_EQ(std::vector<double>(all.begin() + static_cast<long>(before), all.end()),
              fresh->block("out").sinkData().re);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(m->block("dec").dworkValues(i), fresh->block("dec").dworkValues(i)) << i;
}

TEST(TcmRuntime, SingleInputKeepsSingleMetrics) {
    TcmSetup s;
    s.inputType = 1;
    std::vector<int> bits;
    std::mt19937 rng(50);
    auto m = tcmModel(s, terminatedFrames(rng, 1, s.frame, bits));
    m->initialize();
    EXPECT_EQ(m->block("dec").dwork(6).dataType, 1);
    EXPECT_EQ(m->block("dec").dworkValues(6)[0], 3.4028234663852886e38);
    const std::vector<double> metrics = m->block("dec").dworkValues(1);
    EXPECT_EQ(metrics[0], 0.0);
    EXPECT_EQ(metrics[3], 3.4028234663852886e38);
}

// bnCalloc fails in mdlStart: its own message stands, the user data stays
// null and a step does nothing.
TEST(TcmRuntime, FailedStartAllocationLeavesTheBlockInert) {
    hostutil::faults::FaultScope scope;
    TcmSetup s;
    cbtest::CallbackHarness h("blktrellisdecoder", literals(s));
    ASSERT_EQ(h.registerAndCheck(), "");
    h.beginPropagation();
    ASSERT_EQ(h.proposeInputDims(0, {8, 1}), "");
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

}  // namespace

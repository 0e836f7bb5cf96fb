// Single-tasking and multitasking: a port-based multirate block (output
// twice as slow as its input), its calls, task ids and sample hits; what a
// faster block reads from a slower one; the sample-form timing recovery.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>

#include "sim_test_util.h"

using namespace simtest;

namespace {

struct Call {
    int tid, inHit, outHit;
    bool operator==(const Call&) const = default;
};

std::vector<Call> calls(const sim::Block& b) {
    std::vector<Call> v;
    for (const auto& m : b.messages())
        if (m.message.id == "fixture::hit")
            v.push_back({std::stoi(m.message.args[0]), std::stoi(m.message.args[1]), std::stoi(m.message.args[2])});
    return v;
}

void build(sim::Model& m, int solverMode) {
    m.settings().solverMode = solverMode;
    m.addSource("src", ramp(8, 1));
    m.addBlock("rate", "fxmultirate", params(2));
    m.addSink("out");
    m.connect("src", 0, "rate", 0);
    m.connect("rate", 0, "out", 0);
}

}  // namespace

TEST(Multirate, SampleTimesTaskIdsAndBaseStep) {
    sim::Model m;
    build(m, 0);
    m.initialize();
    EXPECT_EQ(m.baseStep(), 1.0);
    EXPECT_EQ(m.taskPeriods(), (std::vector<double>{1.0, 2.0}));
    const auto& rates = m.block("rate").messages().front();
    ASSERT_EQ(rates.message.id, "fixture::rates");
    // two block sample times; input index 0 (fastest), output index 1; tasks 0 and 1
    EXPECT_EQ(rates.message.args, (std::vector<std::string>{"2", "0", "1", "0", "1"}));
    EXPECT_EQ(m.block("out").input(0).period, 2.0);
}

TEST(Multirate, SingleTaskingCallsOncePerStepWithHitsPerRate) {
    for (int mode : {0, 1}) {
        sim::Model m;
        build(m, mode);
        m.run(4);
        const std::vector<Call> expected = {{0, 1, 1}, {0, 1, 0}, {0, 1, 1}, {0, 1, 0}};
        EXPECT_EQ(calls(m.block("rate")), expected);
        // the output is written before the input is added in a shared step
        EXPECT_EQ(m.block("out").sinkData().re, (std::vector<double>{0, 3}));
        EXPECT_EQ(m.block("out").sinkData().hitSteps, (std::vector<std::int64_t>{0, 2}));
    }
}

TEST(Multirate, MultitaskingCallsOncePerTaskFastestFirst) {
    sim::Model m;
    build(m, 2);
    m.run(5);
    const std::vector<Call> expected = {{0, 1, 0}, {1, 0, 1}, {0, 1, 0}, {0, 1, 0},
                                        {1, 0, 1}, {0, 1, 0}, {0, 1, 0}, {1, 0, 1}};
    EXPECT_EQ(calls(m.block("rate")), expected);
    // the fast task adds the input before the slow task writes the output
    EXPECT_EQ(m.block("out").sinkData().re, (std::vector<double>{1, 5, 9}));
    EXPECT_EQ(m.block("out").sinkData().hitSteps, (std::vector<std::int64_t>{0, 2, 4}));
}

TEST(Multirate, RunUntilCountsStepsOfTheBaseRate) {
    sim::Model m;
    m.addSource("src", ramp(8, 1, 0.25));
    m.addSink("out");
    m.connect("src", 0, "out", 0);
    EXPECT_EQ(m.runUntil(1.0), 5);
    EXPECT_EQ(m.baseStep(), 0.25);
    EXPECT_EQ(m.block("out").sinkData().re, (std::vector<double>{1, 2, 3, 4, 5}));
}

// Multitasking runs the tasks of a step fastest first. A block in a faster
// task therefore reads a slower block's frame from the step after the one
// that block sent it in (zeros before its first), where single-tasking reads
// it in the same step. The AWGN channel's held-noise model (its page): the
// signal every step, the noise every second step, both added.
TEST(Multirate, AFasterBlockReadsASlowerBlocksFrameOneStepLaterInMultitasking) {
    const struct {
        int solverMode;
        std::vector<double> expected;
    } rows[] = {
        {1, {11, 22, 13, 24, 35, 46, 37, 48}},
        {2, {1, 2, 13, 24, 15, 26, 37, 48}},
    };
    for (const auto& r : rows) {
        sim::Model m;
        m.settings().solverMode = r.solverMode;
        sim::SourceSpec x = ramp(8, 2), n;
        x.dims = n.dims = {1, 2};
        x.frameBased = n.frameBased = true;
        n.re = {10, 20, 30, 40};
        n.frameSize = 2;
        n.period = 2;
        m.addSource("x", x);
        m.addSource("n", n);
        m.addBlock("awgn", "blkgaussnoise", params(4, 0, 0, 0, 1, 1, 1, 1, 1, 0));
        m.addSink("y");
        m.connect("x", 0, "awgn", 0);
        m.connect("n", 0, "awgn", 1);
        m.connect("awgn", 0, "y", 0);
        m.run(4);
        EXPECT_EQ(m.block("y").sinkData().re, r.expected) << "solver mode " << r.solverMode;
    }
}

namespace {

using TimingSamples = std::vector<std::complex<double>>;

struct RecoveredSymbols {
    TimingSamples symbols;
    std::vector<double> phases;
};

// The sample form of the linear timing recovery (midpoint detector, no
// reset), step by step: the history of 3N samples newest first, the
// estimates tau[0..2]. At a step where both rates hit, single-tasking
// computes the symbol before it stores the sample, multitasking after.
RecoveredSymbols linearTimingRecovery(const TimingSamples& in, int n, double gain, bool sampleFirst) {
    const int length = 3 * n;
    TimingSamples x(static_cast<std::size_t>(length));
    double tau[3] = {0, 0, 0};
    // between x[e] and the newer x[e - 1], a fraction f of the way
    const auto between = [&](int e, double f) {
        const auto lo = x[static_cast<std::size_t>(e)], hi = x[static_cast<std::size_t>(e - 1)];
        return std::complex<double>((hi.real() - lo.real()) * f + lo.real(), (hi.imag() - lo.imag()) * f + lo.imag());
    };
    const auto at = [&](double t) {
        const double whole = std::floor(t);
        return between(length - n - 1 - static_cast<int>(whole), t - whole);
    };
    RecoveredSymbols out;
    const auto symbol = [&] {
        tau[0] = tau[1];
        tau[1] = tau[2];
        const auto a = at((0.0 + tau[0]) * n), b = at((1.0 + tau[1]) * n), m = at((0.5 + tau[0]) * n);
        const double err = (a.real() - b.real()) * m.real() + (a.imag() - b.imag()) * m.imag();
        tau[2] = err * gain + tau[1];
        if (std::fabs(tau[2]) > 0.5) {
            tau[2] = std::fmod(tau[2] + 0.5, 1.0);
            if (tau[2] < 0) tau[2] += 1.0;
            tau[2] -= 0.5;
        }
        const double d = n * (tau[0] < 0 ? tau[0] + 1 : tau[0]), whole = std::floor(d);
        out.phases.push_back(d);
        out.symbols.push_back(between(length - static_cast<int>(whole) - 1, d - whole));
    };
    const auto store = [&](std::complex<double> s) {
        std::copy_backward(x.begin(), x.end() - 1, x.end());
        x[0] = s;
    };
    for (std::size_t k = 0; k < in.size(); ++k) {
        if (sampleFirst) store(in[k]);
        if (k % static_cast<std::size_t>(n) == 0) symbol();
        if (!sampleFirst) store(in[k]);
    }
    return out;
}

RecoveredSymbols runTimingRecovery(const char* block, const TimingSamples& in, int n, int solverMode) {
    sim::Model m;
    m.settings().solverMode = solverMode;
    sim::SourceSpec s;
    for (const auto& v : in) {
        s.re.push_back(v.real());
        s.im.push_back(v.imag());
    }
    s.complex = true;
    m.addSource("x", s);
    m.addBlock("rec", block, params(n, 0.25, 1, 1));
    m.addSink("symbols");
    m.addSink("phase");
    m.connect("x", 0, "rec", 0);
    m.connect("rec", 0, "symbols", 0);
    m.connect("rec", 1, "phase", 0);
    m.run(static_cast<std::int64_t>(in.size()));
    RecoveredSymbols out;
    const sim::SinkData& y = m.block("symbols").sinkData();
    for (std::size_t k = 0; k < y.re.size(); ++k) out.symbols.emplace_back(y.re[k], y.im[k]);
    out.phases = m.block("phase").sinkData().re;
    return out;
}

}  // namespace

// The sample form of the timing recovery takes one sample per step and gives
// one symbol every N steps, computed before the step's sample is stored
// (single-tasking) or, in multitasking, where the sample task runs first,
// after: each symbol is read one sample later. So a signal whose first
// sample is 0 gives in multitasking exactly the symbols that single-tasking
// gives for the signal without that sample.
TEST(Multirate, SampleFormTimingRecoveryReadsEachSymbolOneSampleLaterInMultitasking) {
    const int n = 4;
    TimingSamples in;
    for (int k = 0; k < 40; ++k) in.emplace_back(std::sin(0.9 * k + 0.3), std::cos(0.4 * k));
    for (int mode : {1, 2}) {
        const RecoveredSymbols expected = linearTimingRecovery(in, n, 0.25, mode == 2);
        const RecoveredSymbols got = runTimingRecovery("blkclockrec", in, n, mode);
        EXPECT_EQ(got.symbols, expected.symbols) << "solver mode " << mode;
        EXPECT_EQ(got.phases, expected.phases) << "solver mode " << mode;
    }
    TimingSamples late = in;
    late[0] = 0;
    const TimingSamples early(late.begin() + 1, late.end());
    for (const char* block : {"blkclockrec", "blkminshiftclock"}) {
        const RecoveredSymbols multi = runTimingRecovery(block, late, n, 2);
        RecoveredSymbols single = runTimingRecovery(block, early, n, 1);
        EXPECT_EQ(multi.symbols, single.symbols) << block;
        EXPECT_EQ(multi.phases, single.phases) << block;
        EXPECT_NE(multi.symbols, runTimingRecovery(block, late, n, 1).symbols) << block;
    }
}

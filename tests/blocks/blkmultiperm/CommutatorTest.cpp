// The general multiplexed interleaver through the simulator: the worked
// examples, the convolutional interleaver and its deinterleaver, every type
// moved unchanged, resets, the messages, and the mended size faults one
// callback at a time.
#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "callback_harness.h"
#include "callbackbridge/bs.h"
#include "callbackbridge/host_services.h"
#include "multiperm_model.h"
#include "shape_guards.h"

namespace {

using multiperm_test::chainModel;
using multiperm_test::commutator;
using multiperm_test::Source;

// The values are distinct and nonzero, so a zero in an output can only be an initial value.
std::vector<double> oneToNine() { return {1, 2, 3, 4, 5, 6, 7, 8, 9}; }

TEST(MultiplexedInterleaver, WorkedExamples) {
    for (const int frameSize : {9, 3}) {
        SCOPED_TRACE(frameSize);
        // Samples go to the three branches in turn. Branch 0 passes 1, 4, 7 at once, branch 1 lags
        // one visit and gives 0, 2, 5, and branch 2 lags two visits and gives 0, 0, 3; interleaved
        // again, that is the expected list. Frames of 3 must give the same as one frame of 9.
        auto zero = chainModel({oneToNine(), {}, 0, frameSize}, {"[0 1 2]"}, "0");
        zero->run(9 / frameSize);
        EXPECT_EQ(zero->block("out").sinkData().re, (std::vector<double>{1, 0, 0, 4, 2, 0, 7, 5, 3}));
        auto perBranch = chainModel({oneToNine(), {}, 0, frameSize}, {"[0 1 2]"}, "[10 20 30]");
        perBranch->run(9 / frameSize);
        EXPECT_EQ(perBranch->block("out").sinkData().re, (std::vector<double>{1, 20, 30, 4, 2, 30, 7, 5, 3}));
    }
    // A frame of 4 is no whole number of rounds: its samples visit branches 0, 1, 2 and 0, so the
    // position has to be carried into the next step.
    auto four = chainModel({oneToNine(), {}, 0, 4}, {"[0 1 2]"});
    four->step();
    EXPECT_EQ(four->block("g0").dworkValues(3), (std::vector<double>{1}));  // RegSel: branch 1 next
    auto none = chainModel({oneToNine(), {}, 0, 3}, {"[0 0 0 0]"});
    none->run(3);
    EXPECT_EQ(none->block("out").sinkData().re, oneToNine());
}

// Delays [0, B, ..., (N-1)B] then [(N-1)B, ..., 0]: every sample is delayed
// by N(N-1)B samples.
TEST(MultiplexedInterleaver, ConvolutionalInterleaverAndDeinterleaverDelayByAWholeSpan) {
    // Branch b waits b B visits in the first block and (N - 1 - b) B in the second, together (N -
    // 1) B whatever b is. A branch is visited once in N samples, which gives the span: N = 3 and B
    // = 1 make 6 samples.
    for (const int N : {2, 3, 5}) {
        for (const int B : {1, 3}) {
            for (const int frameSize : {1, 4, 7}) {
                std::string forward = "[", backward = "[";
                for (int b = 0; b < N; ++b) {
                    forward += std::to_string(b * B) + " ";
                    backward += std::to_string((N - 1 - b) * B) + " ";
                }
                forward += "]";
                backward += "]";
                const int span = N * (N - 1) * B;
                // Enough whole frames to get past the span and at least three further rounds: N =
                // 3, B = 1 and frames of 4 give 15 / 4 + 2 = 5 frames, or 20 samples.
                const int frames = (span + 3 * N) / frameSize + 2;
                std::vector<double> in(static_cast<std::size_t>(frames * frameSize));
                std::iota(in.begin(), in.end(), 1.0);
                auto model = chainModel({in, {}, 0, frameSize}, {forward, backward});
                model->run(frames);
                const std::vector<double>& out = model->block("out").sinkData().re;
                ASSERT_EQ(out.size(), in.size());
                for (std::size_t t = 0; t < out.size(); ++t) {
                    // The first span outputs are initial values. The input counts up from 1, so a
                    // zero cannot be mistaken for a delayed sample.
                    const double expected = static_cast<int>(t) < span ? 0.0 : in[t - static_cast<std::size_t>(span)];
                    ASSERT_EQ(out[t], expected) << "N=" << N << " B=" << B << " frame " << frameSize << " t=" << t;
                }
            }
        }
    }
}

TEST(MultiplexedInterleaver, EveryTypeMovesUnchangedAgainstTheReference) {
    const std::vector<int> delays = {2, 0, 1, 3};
    std::vector<int> types = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    types.push_back(sysobj::host::registerFixptType(true, 24, 5));
    std::mt19937 rng(3);
    for (const int type : types) {
        SCOPED_TRACE(type);
        // Type 8 is boolean and takes only 0 and 1. The other types share the range 1 to 100,
        // which still fits int8, and their initial value 9 lies within it too.
        std::uniform_int_distribution<int> d(type == 8 ? 0 : 1, type == 8 ? 1 : 100);
        std::vector<double> in(30);
        for (double& x : in) x = d(rng);
        const double ic = type == 8 ? 1 : 9;
        // Frames of 5 over four branches start one branch further on each time, so the six steps
        // also exercise the carried branch position.
        auto model = chainModel({in, {}, type, 5}, {"[2 0 1 3]"}, type == 8 ? "1" : "9");
        model->run(6);
        EXPECT_EQ(model->block("out").sinkData().re, commutator(in, delays, {ic}));
    }
    // Complex int16: both parts together, initial values per branch.
    std::vector<double> re(21), im(21);
    std::iota(re.begin(), re.end(), 1.0);
    std::iota(im.begin(), im.end(), -30.0);
    // The reference handles one real sequence at a time, so the complex initial values are split
    // below into real parts 5, 6, 7, 8 and imaginary parts 1, 0, -2, 0. An output that mixed the
    // parts or the branches would differ from it.
    auto model = chainModel({re, im, 4, 7}, {"[2 0 1 3]"}, "[5+1i 6 7-2i 8]");
    model->run(3);
    const sim::SinkData& out = model->block("out").sinkData();
    EXPECT_EQ(out.re, commutator(re, delays, {5, 6, 7, 8}));
    EXPECT_EQ(out.im, commutator(im, delays, {1, 0, -2, 0}));
}

TEST(MultiplexedInterleaver, AResetRestoresTheStartState) {
    std::vector<double> in(24);
    std::iota(in.begin(), in.end(), 1.0);
    auto model = chainModel({in, {}, 0, 4}, {"[1 2 0]"}, "[4 5 6]");
    model->initialize();
    sim::Block& g = model->block("g0");
    std::vector<std::vector<double>> start;
    // The snapshot is taken after initialization and before the first step, so it holds each work
    // vector's start state for the comparison after the reset.
    for (int i = 0; i < g.numDWorks(); ++i) start.push_back(g.dworkValues(i));
    model->run(3);
    model->resetBlock("g0");
    for (int i = 0; i < g.numDWorks(); ++i) EXPECT_EQ(g.dworkValues(i), start[static_cast<std::size_t>(i)]) << i;
    model->run(3);
    // Only the interleaver is reset, while the source runs on. The three steps before it used up
    // 12 samples, so from output 12 on the result must equal a fresh interleaver fed with samples
    // 13 to 24.
    const std::vector<double>& out = model->block("out").sinkData().re;
    const std::vector<double> tail(in.begin() + 12, in.end());
    EXPECT_EQ(std::vector<double>(out.begin() + 12, out.end()), commutator(tail, {1, 2, 0}, {4, 5, 6}));
}

// Returns the id of the block error raised by initialization, or an empty string if it succeeds;
// an exception of another type passes through and fails the test.
std::string initializeError(sim::Model& model) {
    try {
        model.initialize();
    } catch (const sim::BlockError& e) {
        return e.id();
    }
    return "";
}

TEST(MultiplexedInterleaver, Messages) {
    auto complexInitial = chainModel({oneToNine(), {}, 0, 3}, {"[0 1 2]"}, "[1 2i 3]");
    EXPECT_EQ(initializeError(*complexInitial), "dspshared:system:initCondCmplxInputReal");
    auto twoForThree = chainModel({oneToNine(), {}, 0, 3}, {"[0 1 2]"}, "[1 2]");
    EXPECT_EQ(initializeError(*twoForThree), "comm:system:initCondNotSclVecOrDimWrong");
    auto negative = chainModel({oneToNine(), {}, 0, 3}, {"[0 -1 2]"});
    EXPECT_EQ(initializeError(*negative), "velshared:system:paramCheckFailed");

    // This model is put together by hand so that the source can deliver a 3 by 2 frame, that is
    // two channels of three samples.
    auto twoColumns = std::make_unique<sim::Model>();
    sim::SourceSpec source;
    source.re = oneToNine();
    source.re.resize(6);
    source.frameSize = 6;
    source.dims = {3, 2};
    source.frameBased = true;
    twoColumns->addSource("src", source);
    twoColumns->addBlock("g", "blkmultiperm", sim::literalParams({"[0 1]", "0"}));
    twoColumns->addSink("out");
    twoColumns->connect("src", 0, "g", 0);
    twoColumns->connect("g", 0, "out", 0);
    EXPECT_EQ(initializeError(*twoColumns), "dspshared:system:multChanNotSupport");
}

// Delays within the block's limits whose buffer is more than one buffer of
// the host may take: the host says so, naming the work vector and its bytes,
// rather than calling its size invalid.
TEST(MultiplexedInterleaver, ABufferBeyondTheHostsLimitIsNamedWithItsBytes) {
    // One delay of 400000000 doubles already needs 3200000000 bytes, more than the 2147483648 that
    // one buffer may take.
    auto model = chainModel({oneToNine(), {}, 0, 3}, {"[400000000 1 2]"});
    std::string text;
    try {
        model->initialize();
    } catch (const sim::BlockError& e) {
        EXPECT_EQ(e.id(), "host:system:allocationFailed");
        text = e.text();
    }
    // If initialization does not throw, text stays empty and both searches fail, so a missing
    // error is caught here as well.
    EXPECT_NE(text.find("Cannot allocate work vector 0 ('DelayElems') of block"), std::string::npos) << text;
    EXPECT_NE(text.find(" bytes are more than one buffer may take (2147483648 bytes)."), std::string::npos) << text;
}

// The block prepared up to its work widths; the dialog may be changed after
// the parameter check, as a mode that skips checks of empty values would.
std::string workWidthsWith(const std::string& delays, const std::string& initial, double sampleTime = 1.0) {
    cbtest::CallbackHarness h("blkmultiperm", {"[0 1 2]", "0"});
    // The check has to pass with the harmless parameters first; the values under test are put in
    // only afterwards, so that the work width stage is the one that judges them. Its error, or an
    // empty string, is the result.
    EXPECT_EQ(h.registerAndCheck(), "");
    h.setParam(0, delays);
    h.setParam(1, initial);
    h.beginPropagation();
    EXPECT_EQ(h.proposeInputDims(0, {3, 1}), "");
    EXPECT_EQ(h.proposeInputType(0, 0), "");
    EXPECT_EQ(h.proposeInputComplexity(0, 0), "");
    sysobj::bsSetSampleTime(h.block(), 0, sampleTime);
    return h.setWorkWidths();
}

TEST(MultiplexedInterleaver, SizesThatDoNotFitAreRefusedAtTheWorkWidths) {
    EXPECT_EQ(workWidthsWith("[]", "0"), "comm:system:initCondNotSclVecOrDimWrong");
    EXPECT_EQ(workWidthsWith("[0 1 2]", "[]"), "comm:system:initCondNotSclVecOrDimWrong");
    EXPECT_EQ(workWidthsWith("[0 1 2]", "[1 2]"), "comm:system:initCondNotSclVecOrDimWrong");
    EXPECT_EQ(workWidthsWith("[0 2147483648 2]", "0"), "comm:system:frameSizeTooLarge");
    // Each delay fits a 32-bit int here, but their sum is 2^31 and does not. The line before has a
    // single delay that is already too large by one.
    EXPECT_EQ(workWidthsWith("[2147483647 1]", "0"), "comm:system:frameSizeTooLarge");
    // The largest total that still fits is accepted, as this stage only computes sizes:
    // workWidthsWith never allocates, so the host's limit on one buffer does not come into play.
    EXPECT_EQ(workWidthsWith("[1073741823 1073741823]", "0"), "");  // S + 1 = 2^31 - 1
    EXPECT_EQ(workWidthsWith("[0 1 2]", "0", 0.0), "dspshared:system:sampleTimeNotDiscrete");
    EXPECT_EQ(workWidthsWith("[0 1 2]", "[4 5 6]"), "");
}

// Whatever host drives it, the block itself refuses what its kernels were
// not sized for: more than two dimensions at any port, a variable-size
// input before it runs.
TEST(Commutator, ShapesOutsideTheFramesAreRefusedByTheBlock) {
    using namespace cbtest;
    const std::vector<std::string> params = {"[0 1 2]", "0"};
    const ShapeGuardCase guards{"blkmultiperm", params, {{Side::input, 0}, {3, 1}},
                                {{Side::input, 0}, {Side::output, 0}}, 3, {0}};
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // faults that were found.
    EXPECT_EQ(shapeGuardFaults(guards), std::vector<std::string>{});
}

}  // namespace

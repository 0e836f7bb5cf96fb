// Soft decisions through the block: the run-time-parameter layouts, the
// variance from a port and from the dialog (tuned), closed forms, single
// precision, empty frames, and the failure paths of the table building.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "hostutil/FaultInjection.h"
#include "libyx/literal.h"
#include "lnkrt/llr.h"
#include "psk_harness.h"
#include "sim/errors.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Bit output, decision type (2 exact, 3 approximate), variance source (1
// dialog, 2 port).
PskParams soft(int decision, int source) {
    return PskParams().set(1, "1").set(6, std::to_string(decision)).set(7, std::to_string(source));
}

// The harness up to allocation with a column of width samples of type.
void prepare(PskBlock& b, int type, int width) {
    // The steps follow the order in which the host settles types, sizes and work memory before the
    // start. A failed ASSERT leaves only this helper, not the calling test. mdlStart is left to
    // the caller, so a test can still change parameters or inspect the slots first.
    ASSERT_EQ(b.registerAndCheck(), "");
    b.beginPropagation();
    ASSERT_EQ(b.proposeInputType(0, type), "");
    ASSERT_EQ(b.proposeInputDims(0, {width, 1}), "");
    ASSERT_EQ(b.proposeFrame(0, 1), "");
    ASSERT_EQ(b.proposeDimsMode(0, FIXED_DIMS_MODE), "");
    ASSERT_EQ(b.setWorkWidths(), "");
    b.allocate();
}

// reIm alternates real and imaginary parts, two values per sample. Its length is not checked, so
// it must not exceed the width given to prepare.
template <class T>
void setSamples(PskBlock& b, const std::vector<double>& reIm) {
    T* x = b.inputData<T>(0);
    for (std::size_t i = 0; i < reIm.size(); ++i) x[i] = static_cast<T>(reIm[i]);
}

TEST(PskSoftDecisions, RunTimeParameterLayouts) {
    struct Case {
        int decision, source;
        std::vector<std::string> names;
        std::vector<int> sizes;
    };
    // With these values s0 and s1 hold 12 indices each, 4 points for each of 3 bits. minIdx0 and
    // minIdx1 hold 48 each, for 16 sectors and 3 bits.
    const int M = 8, k = 3;
    const std::vector<Case> cases = {
        {2, 2, {"constellation", "s0", "s1"}, {M, M * k / 2, M * k / 2}},
        {2, 1, {"constellation", "s0", "s1", "noiseVariance"}, {M, M * k / 2, M * k / 2, 1}},
        {3, 2, {"constellation", "minIdx0", "minIdx1", "cosInitPhase", "sinInitPhase"}, {M, 2 * M * k, 2 * M * k, 1, 1}},
        {3, 1,
         {"constellation", "minIdx0", "minIdx1", "cosInitPhase", "sinInitPhase", "noiseVariance"},
         {M, 2 * M * k, 2 * M * k, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        for (int type : {0, 1}) {
            SCOPED_TRACE(std::to_string(c.decision) + " " + std::to_string(c.source) + " type " + std::to_string(type));
            PskBlock b(soft(c.decision, c.source).set(8, "0.25"));
            prepare(b, type, 4);
            const auto& rtps = b.record().rtps;
            ASSERT_EQ(rtps.size(), c.names.size());
            for (std::size_t i = 0; i < rtps.size(); ++i) {
                EXPECT_EQ(rtps[i].name, c.names[i]);
                EXPECT_EQ(rtps[i].numElements, c.sizes[i]);
                const bool index = c.names[i].rfind("s", 0) == 0 || c.names[i].rfind("minIdx", 0) == 0;
                // The prefix "s" also matches sinInitPhase, which is a value and not an index
                // table, so it is excluded here. Index tables have type 6 for both input types.
                EXPECT_EQ(rtps[i].dataType, index && c.names[i] != "sinInitPhase" ? 6 : type) << c.names[i];
            }
            EXPECT_EQ(rtps[0].complexity, 1);
            const bool dialog = c.source == 1;
            // The variance is the last slot when it comes from the dialog, tied to parameter 8.
            // With a port the last slot is s1 or sinInitPhase, which belongs to no dialog
            // parameter.
            EXPECT_EQ(rtps.back().dialogIndex, dialog ? 8 : -1);
            // The variance can be tuned only while the dialog supplies it; as a port source it
            // adds a second input instead.
            EXPECT_EQ(b.record().tunable.at(8), dialog ? 1 : 0);
            EXPECT_EQ(b.record().inputs.size(), dialog ? 1u : 2u);
        }
    }
}

// BPSK at phase 0: 4 Re(x) / var; QPSK Gray at pi/4: 2 sqrt(2) Im(x) / var
// and 2 sqrt(2) Re(x) / var.
TEST(PskSoftDecisions, ExactClosedFormsThroughTheBlock) {
    // Three samples with alternating parts: 0.3 - 0.2i, -1.1 + 0.4i and 0.05 + 0.9i.
    const std::vector<double> x = {0.3, -0.2, -1.1, 0.4, 0.05, 0.9};
    {
        PskBlock b(soft(2, 1).set(0, "2").set(4, "0").set(8, "0.5"));
        prepare(b, 0, 3);
        ASSERT_EQ(b.call("mdlStart"), "");
        setSamples<double>(b, x);
        ASSERT_EQ(b.outputs(), "");
        // The first sample gives 4 * 0.3 / 0.5 = 2.4; its imaginary part has no influence.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(b.outputData<double>(0)[i], 4 * x[2 * i] / 0.5, 1e-12);
        EXPECT_EQ(b.call("mdlTerminate"), "");
    }
    {
        PskBlock b(soft(2, 2).set(0, "4").set(4, exactLiteral(kPi / 4)));
        prepare(b, 0, 3);
        ASSERT_EQ(b.call("mdlStart"), "");
        setSamples<double>(b, x);
        // Input 1 is the variance port, a single value for the whole frame.
        b.inputData<double>(1)[0] = 0.25;
        ASSERT_EQ(b.outputs(), "");
        for (int i = 0; i < 3; ++i) {
            // Gray labels 0 1 3 2 start at pi/4, so the top bit is 0 in the upper half plane and
            // the low bit is 0 in the right one. Hence the first output follows the imaginary part
            // and the second the real part: -0.2 gives about -2.26 and 0.3 about 3.39.
            EXPECT_NEAR(b.outputData<double>(0)[2 * i], 2 * std::sqrt(2.0) * x[2 * i + 1] / 0.25, 1e-12);
            EXPECT_NEAR(b.outputData<double>(0)[2 * i + 1], 2 * std::sqrt(2.0) * x[2 * i] / 0.25, 1e-12);
        }
        EXPECT_EQ(b.call("mdlTerminate"), "");
    }
}

// The ratios stay finite while the squared distances do: up to |x| of
// about sqrt(largest value), 1.34e154 in double and 1.84e19 in single;
// beyond, both kinds are NaN.
TEST(PskSoftDecisions, RatiosAreFiniteUpToTheOverflowOfTheSquaredDistances) {
    struct Row {
        int type;
        double below, above;
    };
    // Squaring shows the limit: 1.3e154 gives 1.69e308, which fits in double, while 1.4e154 gives
    // 1.96e308, which does not. In single, 1.8e19 gives 3.24e38 against a largest value of about
    // 3.40e38, and 1.9e19 gives 3.61e38. The difference of two infinite distances is NaN.
    const Row rows[] = {{0, 1.3e154, 1.4e154}, {1, 1.8e19, 1.9e19}};
    for (const Row& row : rows) {
        for (int decision : {2, 3}) {
            for (const char* M : {"2", "8"}) {
                SCOPED_TRACE(::testing::Message() << "type " << row.type << ", decision " << decision << ", M " << M);
                PskBlock b(soft(decision, 1).set(0, M).set(2, "1").set(4, "0").set(8, "0.5"));
                prepare(b, row.type, 2);
                ASSERT_EQ(b.call("mdlStart"), "");
                // Both samples share one frame, so the test also shows that the overflowing one
                // does not spoil its neighbour.
                const std::vector<double> x = {row.below, 0.0, row.above, 0.0};
                if (row.type == 0) setSamples<double>(b, x); else setSamples<float>(b, x);
                ASSERT_EQ(b.outputs(), "");
                // Outputs are grouped by sample, so the second sample's values start at index
                // bits.
                const int bits = std::string(M) == "2" ? 1 : 3;
                for (int i = 0; i < bits; ++i) {
                    const double near = row.type == 0 ? b.outputData<double>(0)[i] : b.outputData<float>(0)[i];
                    const double far =
                        row.type == 0 ? b.outputData<double>(0)[bits + i] : b.outputData<float>(0)[bits + i];
                    EXPECT_TRUE(std::isfinite(near)) << i;
                    EXPECT_TRUE(std::isnan(far)) << i;
                }
                EXPECT_EQ(b.call("mdlTerminate"), "");
            }
        }
    }
}

// A port variance not greater than 0 stops the step with the block's
// message and leaves the output as it was; tiny positive values pass.
TEST(PskSoftDecisions, PortVarianceIsTestedInTheKernelsPrecision) {
    for (int decision : {2, 3}) {
        for (int type : {0, 1}) {
            SCOPED_TRACE(std::to_string(decision) + " type " + std::to_string(type));
            PskBlock b(soft(decision, 2));
            prepare(b, type, 2);
            ASSERT_EQ(b.call("mdlStart"), "");
            const std::vector<double> x = {0.5, 0.1, -0.3, 0.8};
            if (type == 0) setSamples<double>(b, x); else setSamples<float>(b, x);
            const std::size_t bytes = b.output(0).buffer.size();
            std::vector<unsigned char> before(bytes, 0x5a);
            // NaN belongs here because every ordered comparison with it is false: a test for "v <=
            // 0" would let it pass, while "not v > 0" refuses it.
            const double bad[] = {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()};
            for (double v : bad) {
                // The pattern is written again before each attempt, so the later comparison
                // reveals a write by that very step.
                std::memcpy(b.outputData<unsigned char>(0), before.data(), bytes);
                if (type == 0) b.inputData<double>(1)[0] = v; else b.inputData<float>(1)[0] = static_cast<float>(v);
                EXPECT_EQ(b.outputs(), "comm:system:noiseVarNotRealPosScl") << v;
                EXPECT_EQ(std::memcmp(b.outputData<unsigned char>(0), before.data(), bytes), 0) << v;
                // The messages are cleared so that the next call reports only its own result.
                b.clearMessages();
            }
            // Each type gets a value it can still represent as positive; 1e-300 would become 0 in
            // single.
            if (type == 0) b.inputData<double>(1)[0] = 1e-300;
            else b.inputData<float>(1)[0] = std::numeric_limits<float>::denorm_min();
            EXPECT_EQ(b.outputs(), "");
            EXPECT_EQ(b.call("mdlTerminate"), "");
        }
    }
}

// Single output runs the single kernels, with M/pi rounded to single.
TEST(PskSoftDecisions, SingleOutputUsesTheSingleKernels) {
    PskBlock b(soft(3, 1).set(0, "16").set(4, "0.3").set(8, "0.7"));
    prepare(b, 1, 5);
    ASSERT_EQ(b.call("mdlStart"), "");
    const std::vector<double> x = {0.9, 0.2, -0.4, 0.7, 0.1, -1.0, -0.8, -0.5, 1.2, 0.6};
    setSamples<float>(b, x);
    ASSERT_EQ(b.outputs(), "");
    const auto& rtps = b.record().rtps;
    // The positions follow the layout for the approximate type with a dialog variance: 0 is the
    // constellation, 1 and 2 are the index tables, 3 the cosine and 4 the sine.
    auto data = [&](int i) { return rtps[static_cast<std::size_t>(i)].buffer.data(); };
    std::vector<float> want(5 * 4);
    const float variance = 0.7f;
    // The kernel is called on the block's own tables, and its results must match the block's
    // output exactly. The arguments therefore have to be rounded the same way, with 16 / pi
    // computed in double and narrowed afterwards.
    psk_opt_approx_llr_r(b.inputData<creal32_T>(0), 5, &variance, 16, 4, static_cast<float>(16 / kPi),
                         static_cast<const float*>(data(3)), static_cast<const float*>(data(4)),
                         static_cast<const creal32_T*>(data(0)), static_cast<const int*>(data(1)),
                         static_cast<const int*>(data(2)), want.data());
    for (int i = 0; i < 20; ++i) EXPECT_EQ(b.outputData<float>(0)[i], want[i]) << i;
    EXPECT_EQ(b.call("mdlTerminate"), "");
}

TEST(PskSoftDecisions, EmptyVariableSizeFrameWritesNothing) {
    PskSource source;
    source.frameSize = 4;
    // The first step carries 3 of at most 4 samples and the second none.
    source.variableSizes = {3, 0};
    for (int i = 0; i < 8; ++i) {
        source.re.push_back(std::cos(0.4 * i));
        source.im.push_back(std::sin(0.4 * i));
    }
    auto model = buildPskModel(soft(2, 1).set(8, "0.5"), source);
    ASSERT_EQ(initializeError(*model), "");
    model->step();
    sim::Block& psk = model->block("psk");
    const auto* raw = static_cast<const double*>(psk.record()->outputs[0].buffer.data());
    // The whole buffer is copied, 4 samples of 3 bits, although the first step has only 3 samples.
    // A write anywhere in it during the empty step would show up below.
    const std::vector<double> first(raw, raw + 12);
    model->step();
    EXPECT_EQ(psk.currentOutputDims(0), (std::vector<int>{0, 1}));
    EXPECT_EQ(std::vector<double>(raw, raw + 12), first);
}

// A tuned dialog variance changes the next step; a refused one (0) keeps the
// old value in force.
TEST(PskSoftDecisions, TunedDialogVariance) {
    PskSource source;
    source.frameSize = 2;
    source.re = {0.4, -0.6};
    source.im = {0.0, 0.0};
    // M = 2 at phase 0 allows the closed form 4 Re(x) / variance, so each result reveals which
    // variance was used: 3.2 with 0.5 and 0.8 with 2.
    auto model = buildPskModel(soft(2, 1).set(0, "2").set(4, "0").set(8, "0.5"), source);
    ASSERT_EQ(initializeError(*model), "");
    model->step();
    sim::Block& psk = model->block("psk");
    EXPECT_NEAR(psk.outputValues(0)[0], 4 * 0.4 / 0.5, 1e-12);
    model->tuneParameter("psk", 8, sim::ArrayPtr(yx::parseLiteral("2")));
    model->step();
    EXPECT_NEAR(psk.outputValues(0)[0], 4 * 0.4 / 2, 1e-12);
    EXPECT_THROW(model->tuneParameter("psk", 8, sim::ArrayPtr(yx::parseLiteral("0"))), sim::ParameterRefused);
    model->step();
    // The second sample still gives -1.2, the value for variance 2, after the refusal of 0.
    EXPECT_NEAR(psk.outputValues(0)[1], 4 * -0.6 / 2, 1e-12);
}

// A variance positive in double but 0 in single: refused at the work widths
// and, when tuned, keeping the previous value.
TEST(PskSoftDecisions, DialogVarianceVanishingInSingleIsRefused) {
    // The smallest positive single is about 1.4e-45, so 1e-50 rounds to 0 there. The refusal
    // depends on the single input type proposed below.
    PskBlock refused(soft(2, 1).set(8, "1e-50"));
    ASSERT_EQ(refused.registerAndCheck(), "");
    refused.beginPropagation();
    ASSERT_EQ(refused.proposeInputType(0, 1), "");
    ASSERT_EQ(refused.proposeInputDims(0, {2, 1}), "");
    EXPECT_EQ(refused.setWorkWidths(), "comm:system:noiseVarNotRealPosScl");

    PskBlock b(soft(2, 1).set(0, "2").set(4, "0").set(8, "1"));
    prepare(b, 1, 1);
    ASSERT_EQ(b.call("mdlStart"), "");
    // The parameter changes after the start, so the refusal has to come from the parameter
    // callback and leave the variance of 1 in use.
    b.setParam(8, "1e-50");
    EXPECT_EQ(b.call("mdlProcessParameters"), "comm:system:noiseVarNotRealPosScl");
    b.clearMessages();
    setSamples<float>(b, {0.25, 0.0});
    ASSERT_EQ(b.outputs(), "");
    EXPECT_FLOAT_EQ(b.outputData<float>(0)[0], 1.0f);  // 4 * 0.25 / 1
    EXPECT_EQ(b.call("mdlTerminate"), "");
}

TEST(PskSoftDecisions, ProcessParametersAfterAStopThatLeftNoObject) {
    PskBlock b(soft(2, 1));
    prepare(b, 0, 2);
    b.setParam(0, "'x'");  // the start cannot read M
    EXPECT_NE(b.call("mdlStart"), "");
    // The failed start leaves no object behind, so the parameter callback below has to cope with a
    // null userData.
    EXPECT_EQ(b.record().userData, nullptr);
    b.clearMessages();
    // M is made readable again before the callback, and the variance changes too, so there is a
    // new value to process.
    b.setParam(0, "8");
    b.setParam(8, "3");
    EXPECT_EQ(b.call("mdlProcessParameters"), "");
}

// Tables beyond the 2^31 bytes of one buffer fail before anything is
// allocated, naming M.
TEST(PskSoftDecisions, HugeTablesFailWithoutAllocating) {
    using hostutil::faults::Service;
    for (int decision : {2, 3}) {
        // M is 2^28, so k is 28. The constellation alone would take 2^28 points of 16 bytes, or
        // 2^32 bytes, and the index tables are larger still.
        PskBlock b(soft(decision, 1).set(0, "268435456"));
        ASSERT_EQ(b.registerAndCheck(), "");
        b.beginPropagation();
        ASSERT_EQ(b.proposeInputType(0, 0), "");
        ASSERT_EQ(b.proposeInputDims(0, {1, 1}), "");
        hostutil::faults::FaultScope scope;
        hostutil::faults::failCall(Service::blockMemory, 0);
        EXPECT_EQ(b.setWorkWidths(), "comm:system:maryMemoryTooLarge");
        // The count of 0 shows that the size check comes before the first request for block
        // memory, not as a result of a failed one.
        EXPECT_EQ(hostutil::faults::callsSeen(Service::blockMemory), 0u);
        EXPECT_TRUE(b.record().rtps.empty() || !b.record().rtps[0].registered);
    }
}

// Every allocation and every run-time parameter refused in turn: the host's
// message, and nothing leaks (LeakSanitizer).
TEST(PskSoftDecisions, EachFailedAllocationFreesWhatWasAllocated) {
    using hostutil::faults::Service;
    for (int decision : {2, 3}) {
        for (Service service : {Service::blockMemory, Service::runTimeParam}) {
            // Round n makes the n-th call of the service fail. The loop has no upper limit of its
            // own: it ends in the first round where n exceeds the number of calls, so that no
            // failure was injected.
            for (std::uint64_t n = 1;; ++n) {
                // A new block in each round keeps a failed setup from affecting the next one; its
                // destruction also lets the leak checker see what was not released.
                PskBlock b(soft(decision, 1).set(0, "16"));
                ASSERT_EQ(b.registerAndCheck(), "");
                b.beginPropagation();
                ASSERT_EQ(b.proposeInputType(0, 0), "");
                ASSERT_EQ(b.proposeInputDims(0, {1, 1}), "");
                hostutil::faults::FaultScope scope;
                // The failure is armed after the proposals, so it can only strike in
                // setWorkWidths.
                hostutil::faults::failCall(service, n);
                const std::string error = b.setWorkWidths();
                if (hostutil::faults::failuresInjected(service) == 0) {
                    EXPECT_EQ(error, "");
                    // The final round has n one above the number of calls, so this demands at
                    // least two and keeps the test from passing on a service that was hardly used.
                    EXPECT_GT(n, 2u);
                    break;
                }
                EXPECT_NE(error, "") << n;
            }
        }
    }
}

// Labels that are not a permutation reach the tables when the checks are
// skipped (simulation mode 1, empty user mapping): the run stays in bounds.
TEST(PskSoftDecisions, RepeatedLabelsStayInsideTheTables) {
    for (int decision : {2, 3}) {
        PskBlock b(soft(decision, 1).set(0, "8").set(2, "3").set(3, "[]"));
        // The mode has to be set before prepare, because the parameter checks run in there.
        b.settings().simMode = 1;
        prepare(b, 0, 3);
        ASSERT_EQ(b.call("mdlStart"), "");
        setSamples<double>(b, {0.5, 0.5, -1, 0, 0.2, -0.9});
        // Repeated labels break the even split of the points: if all eight were 0, each bit would
        // have 8 points on one side and none on the other instead of 4 and 4. Only the absence of
        // an error is tested, not the values.
        EXPECT_EQ(b.outputs(), "");
        EXPECT_EQ(b.call("mdlTerminate"), "");
    }
}

}  // namespace

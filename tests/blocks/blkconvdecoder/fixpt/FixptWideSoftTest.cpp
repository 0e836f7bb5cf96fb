// The fixed-point decoder checks soft widths against its own ceiling,
// 2^(w - 1) - 1 for a state-metric word length w: it accepts 15 soft bits
// with 24-bit state metrics and the production-hardware route with uint16
// input and 16 soft bits (both used to be refused against the integer
// decoder's 32767), decodes them as an integer model of its rule does, and
// refuses a width whose path metrics its state metrics cannot hold, naming
// the widest one the trellis allows. On the production-hardware route the
// state metrics are 32-bit signed work vectors, so a 32-bit word length
// leaves no room above its ceiling of 2^31 - 1 and is refused (generated
// code wrapped where the simulation saturated).
#include <gtest/gtest.h>

#include <random>

#include "../setup/decoder_harness.h"
#include "FixptDecoderHarness.h"
#include "SaturatingModel.h"

namespace vfx {
namespace {

struct WideCase {
    const char* name;
    int bits;
    int wordLength;
    int inputType;
    int deviceType;
};

TEST(FixptDecoder, WideSoftDecisionsAreAcceptedAndFollowTheFixedPointRule) {
    const vrt::TrellisLiterals trellis = vrt::trellisFromHost("7", "[171 133]");
    constexpr int kFrame = 80, kSteps = 4, kDepth = 30;
    const WideCase cases[] = {
        {"ufix15, 15 soft bits, 24-bit state metrics", 15, 24, ufixType(15), 0},
        {"production hardware, uint16, 16 soft bits, 31-bit state metrics", 16, 31, 5, 1},
    };
    for (const WideCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Noisy codewords of random bits, quantised to b bits.
        std::mt19937 rng(static_cast<unsigned>(c.bits));
        std::normal_distribution<double> noise(0.0, 0.9);
        std::vector<double> antipodal(kFrame * kSteps);
        for (double& y : antipodal) y = ((rng() & 1u) ? -1.0 : 1.0) + noise(rng);
        const std::vector<double> received = vrt::softDecisions(antipodal, c.bits);

        vrt::DecoderSetup setup(trellis, kDepth);
        setup.set(5, 3).set(6, c.bits).set(15, c.wordLength).set(10, 1);
        const DecoderRun run = runAndCollect(setup, {{received, kFrame, c.inputType, {}}}, kSteps, c.deviceType);
        ASSERT_FALSE(run.logsOf("State metrics").empty()) << "the fixed-point decoder did not run";

        SaturatingModel model(trellis.numStates, 2, kDepth, c.bits, c.wordLength,
                              parseTable(trellis.outputs, trellis.numStates),
                              parseTable(trellis.nextStates, trellis.numStates));
        EXPECT_EQ(run.output, model.decode(received));
        std::vector<double> metrics(model.metric.begin(), model.metric.end());
        EXPECT_EQ(run.stateMetric, metrics);
        EXPECT_EQ(model.candidateSaturations, 0u);
    }
}

void expectRefusal(sim::Model& model, const std::string& id, const std::string& widest) {
    const std::string error = initializeError(model);
    EXPECT_EQ(error, id);
    if (!error.empty()) {
        ASSERT_FALSE(model.messages().empty());
        EXPECT_NE(model.messages().back().message.text.find(widest), std::string::npos)
            << model.messages().back().message.text;
    }
}

TEST(FixptDecoder, SoftWidthsBeyondTheStateMetricsAreRefusedNamingTheWidest) {
    // K = 5, rate 1/2, 16-bit state metrics (ceiling 32767): the spread
    // (4 + 1) x 2 x (2^b - 1) stays below it up to b = 11.
    const vrt::TrellisLiterals trellis = vrt::trellisFromHost("5", "[23 35]");
    struct Case {
        int bits;
        int wordLength;
        const char* error;
        const char* widest;
    };
    const Case cases[] = {{11, 16, "", ""},
                          {12, 16, "comm:system:softBitsTooWideForTrellis", "at most 11 soft decision bits"},
                          {2, 6, "", ""},
                          {3, 6, "comm:system:softBitsTooWideForTrellis", "at most 2 soft decision bits"},
                          {1, 4, "comm:system:softBitsTooWideForTrellis", "at most 0 soft decision bits"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bits << " bits, " << c.wordLength << "-bit metrics");
        vrt::DecoderSetup setup(trellis, 10);
        setup.set(5, 3).set(6, c.bits).set(15, c.wordLength);
        auto model = vrt::decoderModel(setup, {{{0, 0}, 2, ufixType(c.bits), {}}});
        expectRefusal(*model, c.error, c.widest);
    }
    // The refusal names the width and shows every parameter the bound uses.
    {
        vrt::DecoderSetup setup(trellis, 10);
        setup.set(5, 3).set(6, 12).set(15, 16);
        auto model = vrt::decoderModel(setup, {{{0, 0}, 2, ufixType(12), {}}});
        ASSERT_EQ(initializeError(*model), "comm:system:softBitsTooWideForTrellis");
        const auto& refused = model->messages().back().message;
        EXPECT_EQ(refused.text.rfind("Parameter 6 (b, bits per soft decision) is too large for the fixed-point "
                                     "decoder: with soft decisions, the state metrics must hold",
                                     0),
                  0u)
            << refused.text;
        EXPECT_EQ(refused.detail, "parameter 6 is 12, parameter 15 is 16, parameter 2 is 16, parameter 0 is 1, "
                                  "parameter 1 is 2");
    }
    // The production-hardware route: uint16 input, 16 soft bits.
    installDeviceTypeFiller();
    for (const int wordLength : {31, 32}) {
        SCOPED_TRACE(::testing::Message() << "production hardware, " << wordLength << "-bit metrics");
        vrt::DecoderSetup setup(vrt::trellisFromHost("7", "[171 133]"), 10);
        setup.set(5, 3).set(6, 16).set(15, wordLength);
        auto model = vrt::decoderModel(setup, {{{0, 0}, 2, 5, {}}});
        model->settings().prodHWDeviceType = 1;
        if (wordLength == 31) {
            expectRefusal(*model, "", "");
        } else {
            expectRefusal(*model, "comm:system:softBitsTooWideForTrellis", "at most 0 soft decision bits");
        }
    }
}

}  // namespace
}  // namespace vfx

// The fixed-point decoder checks soft widths against its own ceiling,
// 2^(w - 1) - 1 for a state-metric word length w: it accepts 15 soft bits
// with 24-bit state metrics and the production-hardware route with uint16
// input and 16 soft bits (both used to be refused against the integer
// decoder's 32767), decodes them as an integer model of its rule does, and
// refuses a state-metric word length that cannot hold the path metrics of
// the width, naming the word lengths that can, or, where none can, the width,
// naming the widest one the word length holds. On the production-hardware
// route the state metrics are 32-bit signed work vectors, so a 32-bit word
// length leaves no room above its ceiling of 2^31 - 1 and is refused
// (generated code wrapped where the simulation saturated).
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
    // K = 5, rate 1/2, m = 4: the spread (4 + 1) x 2 x (2^b - 1) stays below
    // the 16-bit ceiling 32767 up to b = 11; 12 bits need 17-bit metrics, and
    // from 28 bits on no word length up to 32 holds the spread.
    const vrt::TrellisLiterals trellis = vrt::trellisFromHost("5", "[23 35]");
    struct Case {
        int bits;
        int wordLength;
        const char* error;
        const char* named;
    };
    const char* narrow = "comm:system:stateMetricWordLenOutOfRange";
    const char* wide = "comm:system:softBitsTooWideForTrellis";
    const Case cases[] = {{11, 16, "", ""},
                          {12, 16, narrow, "must be from 17 to 32"},
                          {12, 17, "", ""},
                          {2, 6, "", ""},
                          {3, 6, narrow, "must be from 8 to 32"},
                          {1, 4, narrow, "must be from 5 to 32"},
                          {27, 32, "", ""},
                          {28, 32, wide, "at most 27 soft decision bits"},
                          {28, 16, wide, "at most 11 soft decision bits"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bits << " bits, " << c.wordLength << "-bit metrics");
        vrt::DecoderSetup setup(trellis, 10);
        setup.set(5, 3).set(6, c.bits).set(15, c.wordLength);
        auto model = vrt::decoderModel(setup, {{{0, 0}, 2, ufixType(c.bits), {}}});
        expectRefusal(*model, c.error, c.named);
    }
    // The refusal names the word length and shows every parameter the bound uses.
    {
        vrt::DecoderSetup setup(trellis, 10);
        setup.set(5, 3).set(6, 12).set(15, 16);
        auto model = vrt::decoderModel(setup, {{{0, 0}, 2, ufixType(12), {}}});
        ASSERT_EQ(initializeError(*model), narrow);
        const auto& refused = model->messages().back().message;
        EXPECT_EQ(refused.text.rfind("Parameter 15 (State-metric word length of the fixed-point decoder) must be "
                                     "from 17 to 32 for the fixed-point decoder on this trellis and decision type",
                                     0),
                  0u)
            << refused.text;
        EXPECT_EQ(refused.detail, "parameter 15 is 16, parameter 5 is 3, parameter 6 is 12, parameter 1 is 2, "
                                  "parameter 2 is 16, parameter 0 is 1: m = 4 steps, a spread of 40950 against a "
                                  "ceiling of 32767; input 0 (\"dec:0\") is ufix12; output 0 (\"dec:0\") is uint8");
    }
    // A width no word length holds names parameter 6.
    {
        vrt::DecoderSetup setup(trellis, 10);
        setup.set(5, 3).set(6, 28).set(15, 32);
        auto model = vrt::decoderModel(setup, {{{0, 0}, 2, ufixType(28), {}}});
        ASSERT_EQ(initializeError(*model), wide);
        EXPECT_EQ(model->messages().back().message.text.rfind(
                      "Parameter 6 (b, bits per soft decision) is too large for the fixed-point decoder", 0),
                  0u);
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
            expectRefusal(*model, "comm:system:stateMetricWordLenOutOfRange", "must be from 21 to 31");
        }
    }
}

}  // namespace
}  // namespace vfx

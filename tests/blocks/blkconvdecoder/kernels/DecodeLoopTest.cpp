// Every frame decoder against the plain step-by-step decode loop: decoded bits
// and every work vector after every frame, across trellises (some take the
// shift-register route, some the general one), modes, decision types, input and
// output types, puncturing and erasures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "DecoderHarness.h"
#include "ReferenceDecoder.h"
#include "Trellises.h"

namespace vittest {
namespace {

// Feeds the same received values to the frame decoder and to a reference decoder and demands exact
// equality after each frame. A LoopCase row becomes one parameterised test: the test body picks
// the metric type from the row, and runCase builds both decoders and takes them through six
// frames. Both decoders carry metrics, traceback entries and a ring position onward, so resets and
// frame lengths must reach them in the same order. A mismatch left standing would spoil the frames
// after it, hence the fatal assertions.
struct LoopCase {
    std::string name;
    Trellis trellis;
    int32_t decision;
    // Takes effect for soft decisions; for the other decision types both decoders are given 1
    // instead.
    int32_t softBits;
    int32_t inputType;
    int32_t outputType;
    int32_t depth;
    int32_t mode;
    // Trellis steps in a full frame. A step uses n depunctured values, so 9 steps of a code with n
    // = 2 need 18.
    int32_t steps;
    // One flag per depunctured position, repeated along the frame; 1 means the value was received.
    // steps * n has to be a multiple of the pattern length.
    std::vector<uint8_t> puncture;
    bool erasurePort = false;
    int32_t erasureType = kTypeBoolean;
    bool hugeValues = false; // quantized values far above 2^b - 1, so candidates reach the ceiling
    bool spikes = false;     // now and then a value far above 2^b - 1
};

// GoogleTest finds this operator through the namespace of LoopCase and prints the row's name on a
// failure; without it the parameter would appear as raw bytes.
std::ostream& operator<<(std::ostream& os, const LoopCase& c) { return os << c.name; }

class DecodeLoopAgainstReference : public ::testing::TestWithParam<LoopCase> {};

// M is the type of the path metrics and ceiling their largest value. Both must agree with what the
// harness derives from the same row, or the metric comparisons below fail.
template <typename M>
void runCase(const LoopCase& c, M ceiling)
{
    DecoderConfig cfg;
    cfg.trellis = c.trellis;
    cfg.decisionType = c.decision;
    cfg.softBits = c.softBits;
    cfg.depth = c.depth;
    cfg.mode = c.mode;
    cfg.inputType = c.inputType;
    cfg.outputType = c.outputType;
    cfg.erasurePort = c.erasurePort;
    cfg.erasureType = c.erasureType;
    cfg.puncture = c.puncture;
    const int32_t n = c.trellis.n;
    const int32_t k = c.trellis.k;
    const int32_t depunctured = c.steps * n;
    int32_t received = depunctured;
    if (!c.puncture.empty()) {
        int32_t ones = 0;
        for (uint8_t p : c.puncture) ones += p;
        // The division comes first and is exact when the frame holds whole patterns: 8 steps of n
        // = 2 give 16 positions, and 16 / 4 * 3 = 12 received values for the pattern 1101.
        received = depunctured / static_cast<int32_t>(c.puncture.size()) * ones;
    }
    // The width counts received values. The harness works back from it to the depunctured length,
    // 12 / 3 * 4 = 16 in the example above.
    cfg.width = received;
    DecoderHarness dec(cfg);
    ReferenceDecoder<M> ref(c.trellis, c.depth, c.mode, c.decision == kVitDecSoft ? c.softBits : 1, ceiling);

    std::mt19937 rng(static_cast<uint32_t>(std::hash<std::string>{}(c.name)));
    std::normal_distribution<double> normal(0.0, 1.0);
    // The same two decoders live through all six frames, so in continuous mode an error in the
    // state one frame leaves behind shows up in the next.
    for (int frame = 0; frame < 6; ++frame) {
        // Frame 2 follows a reset; frame 3 is shorter (variable-size input, unpunctured cases).
        if (frame == 2) {
            // Both sides are reset together. In continuous mode step() does not reset, so this
            // call is what puts the harness back to its initial state there.
            dec.initialConditions();
            ref.reset();
        }
        int32_t frameReceived = received;
        if (frame == 3 && c.puncture.empty()) {
            // Outside continuous mode a frame shorter than the depth decodes nothing, so the short
            // frame is held at the depth or above: depth 8 with 8 steps stays at 8, while a
            // continuous case of 9 steps drops to 4.
            const int32_t shorter = c.mode == kVitDecContinuous ? c.steps / 2 : std::max(c.depth, c.steps / 2);
            frameReceived = shorter * n;
        }
        // Set on each pass, so that frame 4 returns to the full length after the short frame 3.
        ASSERT_TRUE(setVitDecFrameLength(dec.record(), frameReceived));
        std::vector<double> rx(frameReceived), era(frameReceived, 0.0);
        // Depunctured values and whether each position counts.
        const int32_t frameDepunctured = c.puncture.empty() ? frameReceived : depunctured;
        std::vector<double> values(frameDepunctured, 0.0);
        std::vector<bool> counts(frameDepunctured, true);
        // i walks the depunctured positions and j the received values. With the pattern 1101,
        // positions 0, 1 and 3 take received values 0, 1 and 2, and position 2 keeps 0.0 and does
        // not count.
        for (int32_t i = 0, j = 0; i < frameDepunctured; ++i) {
            const bool kept = c.puncture.empty() || c.puncture[i % c.puncture.size()] != 0;
            if (kept) {
                values[i] = rx[j];
                // With an erasure port a nonzero erasure value takes the position out of the
                // metric; the received value is still copied.
                counts[i] = !c.erasurePort || era[j] == 0.0;
                ++j;
            } else {
                counts[i] = false;
            }
        }
        const std::vector<double> out = dec.step(rx, era);
        const std::vector<uint32_t> symbols = ref.frame(values, counts);
        // At least, not equal: the output buffer is sized for the full frame, so after the short
        // frame its tail still holds older bits.
        ASSERT_GE(out.size(), symbols.size() * k);
        for (size_t m = 0; m < symbols.size(); ++m) {
            for (int32_t j = 0; j < k; ++j) {
                // The symbol is unpacked from its top bit down: for k = 2, symbol 2 must appear as
                // 1, then 0.
                ASSERT_EQ(out[m * k + j], static_cast<double>((symbols[m] >> (k - 1 - j)) & 1u))
                    << "frame " << frame << " symbol " << m;
            }
        }
        // Exact comparison is sound because double holds each int32 and float value without
        // rounding.
        for (size_t s = 0; s < ref.sm.size(); ++s) {
            ASSERT_EQ(dec.stateMetric().get(s), static_cast<double>(ref.sm[s])) << "frame " << frame;
            ASSERT_EQ(dec.tempMetric().get(s), static_cast<double>(ref.temp[s])) << "frame " << frame;
        }
        for (size_t b = 0; b < ref.bm.size(); ++b) {
            ASSERT_EQ(dec.bMetric().get(b), static_cast<double>(ref.bm[b]));
        }
        // The ring is compared whole, not just the columns this frame wrote, so a stray write to
        // an older column is caught too.
        for (size_t q = 0; q < ref.tbState.size(); ++q) {
            ASSERT_EQ(dec.tbState().get(q), ref.tbState[q]) << "frame " << frame << " entry " << q;
            ASSERT_EQ(dec.tbInput().get(q), ref.tbInput[q]) << "frame " << frame << " entry " << q;
        }
        // The next frame goes on from this ring position in continuous mode, so it has to match as
        // well as the contents.
        ASSERT_EQ(dec.tbPtr(), ref.ptr);
    }
}

TEST_P(DecodeLoopAgainstReference, SameBitsAndWorkVectors)
{
    const LoopCase& c = GetParam();
    // Hard and soft decisions use int32 metrics whatever the input type, while unquantized ones
    // use the type of the input. The choice mirrors metricType_ in the harness; the unquantized
    // rows have single or double input.
    if (c.decision != kVitDecUnquantized) {
        runCase<int32_t>(c, kMaxValInt32);
    } else if (c.inputType == kTypeSingle) {
        runCase<float>(c, kMaxValSingle);
    } else {
        runCase<double>(c, kMaxValDouble);
    }
}

const std::vector<uint8_t> none;
const std::vector<uint8_t> p1101{1, 1, 0, 1};

// Rows are positional, so a new field belongs at the end of LoopCase with a default, or the values
// shift into the wrong fields. Names become part of the test names and must be unique, made of
// letters, digits and underscores. A depth above the frame length appears just in continuous rows,
// such as depth 70 with 30 steps, where the traceback reaches back over several frames.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeLoopAgainstReference,
    ::testing::Values(
        LoopCase{"k3_hard_continuous", code75(), kVitDecHard, 1, kTypeUint8, kTypeDouble, 5, 1, 9, none},
        LoopCase{"k3_hard_truncated", code75(), kVitDecHard, 1, kTypeBoolean, kTypeBoolean, 4, 2, 11, none},
        LoopCase{"k3_hard_terminated", code75(), kVitDecHard, 1, kTypeInt8, kTypeInt16, 4, 3, 11, none},
        LoopCase{"k3_depth_equals_frame", code75(), kVitDecHard, 1, kTypeDouble, kTypeUint16, 8, 3, 8, none},
        LoopCase{"k3_soft_continuous_long_depth", code75(), kVitDecSoft, 3, kTypeDouble, kTypeInt32, 20, 1, 7, none},
        LoopCase{"k3_soft_depth_beyond_register", code75(), kVitDecSoft, 2, kTypeInt16, kTypeUint32, 70, 1, 30, none},
        LoopCase{"k7_soft_continuous", code171133(), kVitDecSoft, 3, kTypeUint8, kTypeUint8, 42, 1, 50, none},
        LoopCase{"k7_soft_truncated", code171133(), kVitDecSoft, 4, kTypeUint16, kTypeSingle, 30, 2, 40, none},
        LoopCase{"k7_hard_terminated_single_in", code171133(), kVitDecHard, 1, kTypeSingle, kTypeInt8, 30, 3, 40,
                 none},
        LoopCase{"k7_unquantized_double", code171133(), kVitDecUnquantized, 1, kTypeDouble, kTypeDouble, 35, 1, 40,
                 none},
        LoopCase{"k7_unquantized_single_trunc", code171133(), kVitDecUnquantized, 1, kTypeSingle, kTypeBoolean, 20,
                 2, 30, none},
        LoopCase{"k7_ceiling_reached", code171133(), kVitDecSoft, 3, kTypeInt32, kTypeDouble, 12, 1, 30, none, false,
                 kTypeBoolean, true},
        LoopCase{"k3_ceiling_reached_uint32", code75(), kVitDecHard, 1, kTypeUint32, kTypeDouble, 6, 2, 12, none,
                 false, kTypeBoolean, true},
        LoopCase{"k7_metric_spikes_continuous", code171133(), kVitDecSoft, 3, kTypeInt32, kTypeDouble, 20, 1, 60,
                 none, false, kTypeBoolean, false, true},
        LoopCase{"k7_metric_spikes_terminated", code171133(), kVitDecHard, 1, kTypeUint32, kTypeDouble, 25, 3, 60,
                 none, false, kTypeBoolean, false, true},
        LoopCase{"k5_soft_continuous", ShiftRegisterEncoder(5, {023, 035}).trellis(), kVitDecSoft, 3, kTypeUint8,
                 kTypeDouble, 15, 1, 40, none},
        LoopCase{"k5_soft_truncated_depth_equals_frame", ShiftRegisterEncoder(5, {023, 035}).trellis(), kVitDecSoft,
                 3, kTypeUint8, kTypeDouble, 40, 2, 40, none},
        LoopCase{"k9_rate13_hard", ShiftRegisterEncoder(9, {0557, 0663, 0711}).trellis(), kVitDecHard, 1,
                 kTypeDouble, kTypeDouble, 45, 1, 50, none},
        LoopCase{"rate13_soft_continuous", code151713(), kVitDecSoft, 3, kTypeInt32, kTypeDouble, 9, 1, 13, none},
        LoopCase{"recursive_hard_continuous", code75Recursive(), kVitDecHard, 1, kTypeDouble, kTypeDouble, 5, 1, 9,
                 none},
        LoopCase{"recursive_soft_terminated", code75Recursive(), kVitDecSoft, 3, kTypeDouble, kTypeDouble, 5, 3, 12,
                 none},
        LoopCase{"relabelled_unquantized", relabelStates(code75(), {0, 2, 1, 3}), kVitDecUnquantized, 1, kTypeDouble,
                 kTypeDouble, 4, 1, 10, none},
        LoopCase{"two_inputs_hard", codeTwoInputs(), kVitDecHard, 1, kTypeUint8, kTypeDouble, 3, 1, 8, none},
        LoopCase{"two_inputs_soft_terminated", codeTwoInputs(), kVitDecSoft, 2, kTypeDouble, kTypeInt8, 3, 3, 8,
                 none},
        LoopCase{"punctured_hard", code75(), kVitDecHard, 1, kTypeDouble, kTypeDouble, 5, 1, 8, p1101},
        LoopCase{"punctured_k7_soft_trunc", code171133(), kVitDecSoft, 3, kTypeUint8, kTypeDouble, 20, 2, 30,
                 std::vector<uint8_t>{1, 1, 1, 0, 0, 1}},
        LoopCase{"punctured_unquantized", code75(), kVitDecUnquantized, 1, kTypeSingle, kTypeDouble, 5, 1, 8, p1101},
        LoopCase{"erasures_bool", code75(), kVitDecHard, 1, kTypeDouble, kTypeDouble, 5, 1, 9, none, true,
                 kTypeBoolean},
        LoopCase{"erasures_double", code171133(), kVitDecSoft, 3, kTypeDouble, kTypeDouble, 10, 3, 16, none, true,
                 kTypeDouble},
        LoopCase{"erasures_double_unquantized", code75(), kVitDecUnquantized, 1, kTypeDouble, kTypeDouble, 5, 2, 9,
                 none, true, kTypeDouble},
        LoopCase{"punctured_erasures_bool", code75(), kVitDecSoft, 3, kTypeInt16, kTypeDouble, 5, 1, 8, p1101, true,
                 kTypeBoolean},
        LoopCase{"punctured_erasures_double", code171133(), kVitDecUnquantized, 1, kTypeDouble, kTypeDouble, 12, 3,
                 16, p1101, true, kTypeDouble}),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return info.param.name; });

} // namespace
} // namespace vittest

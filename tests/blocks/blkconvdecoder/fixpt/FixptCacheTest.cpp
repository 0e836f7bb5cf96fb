// The fixed-point cache on buffers of its own, without a host: the input
// check on unsigned integer input wider than the soft decisions, the frame
// length of a punctured variable-size input, and the raw add-compare-select
// step against the step on fixed-point values.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fixpt/VitDecFixptSFcnCache.h"
#include "IntegerAttributes.h"
#include "velnumeric/FixptFactory.h"
#include "vitdec/InputValueChecks.h"

namespace {

using VELDSPFixpt::DSPDataAttributesHandle;
using VELDSPFixpt::Fixpt;
using VELDSPFixpt::FixptFactory;
using Members = VitDecFixptCache<unsigned char>::Members;

// A four-state rate 1/2 decoder over uint8 input with 3-bit soft decisions
// and int32 metrics, as the production-hardware route builds it.
struct Fixture {
    // Eight code values make four steps of two coded bits, hence four output bits. The 9s are not
    // a bit value and the metrics 5 to 8 are distinct, so a stray write to either array shows.
    std::array<std::uint8_t, 8> input{1, 2, 3, 4, 5, 6, 7, 0};
    std::array<std::uint8_t, 4> output{9, 9, 9, 9};
    std::array<std::int32_t, 4> bm{}, sm{5, 6, 7, 8}, temp{};
    // Both traceback tables hold (D + 1) * states entries: (2 + 1) * 4 = 12. The pointer starts on
    // the last slot, so its first advance has to wrap.
    std::array<std::uint32_t, 12> tbState{}, tbInput{};
    std::int32_t tbPtr = 2;
    // Both tables are indexed by input * states + state. Input 1 in state 2 reads entry 6: output
    // symbol 1, next state (1 << 1) | (2 >> 1) = 3.
    const std::array<std::uint32_t, 8> outputs{0, 3, 2, 1, 3, 0, 1, 2};
    const std::array<std::uint32_t, 8> next{0, 0, 1, 1, 2, 2, 3, 3};
    // Holds pointers into the arrays above, so a copied Fixture would still decode into the
    // buffers of the original.
    Members m;

    Fixture() {
        const auto in = integerHandle("Input", 8, false, FXP_OVERFLOW_SATURATE);
        // Wraps where the input format saturates: a difference of 7 - 200 = -193 comes out as 63
        // in eight unsigned bits, not as 0.
        const auto tmp = integerHandle("tmpInput", 8, false, FXP_OVERFLOW_WRAP);
        const auto branch = integerHandle("Branch metrics", 32, true, FXP_OVERFLOW_SATURATE);
        const auto state = integerHandle("State metrics", 32, true, FXP_OVERFLOW_SATURATE);
        const auto out = integerHandle("Output", 8, false, FXP_OVERFLOW_SATURATE);
        m.inputSignal = FixptFactory::createFixpt(in, static_cast<const void*>(input.data()), 8);
        m.outputSignal = FixptFactory::createFixpt(out, static_cast<void*>(output.data()), 4);
        m.bMetric = FixptFactory::createFixpt(branch, static_cast<void*>(bm.data()), 4);
        m.stateMetric = FixptFactory::createFixpt(state, static_cast<void*>(sm.data()), 4);
        m.tempMetric = FixptFactory::createFixpt(state, static_cast<void*>(temp.data()), 4);
        m.maxVal = 32767;
        m.tbState = tbState.data();
        m.tbInput = tbInput.data();
        m.outputTable = outputs.data();
        m.nextStateTable = next.data();
        m.tbPtr = &tbPtr;
        m.numStates = 4;
        m.numUncodedBits = 1;
        m.numCodedBits = 2;
        m.tracebackDepth = 2;
        m.numSteps = 4;
        // Without puncturing the decoder reads the input signal directly. The member is a
        // non-const pointer, hence the cast.
        m.preDecodVect = const_cast<Fixpt*>(m.inputSignal);
        m.inputCheckEnabled = true;
        m.maxInput = FixptFactory::createFixpt(tmp, 1, 7);
        m.difference = FixptFactory::createFixpt(tmp, 1, 0);
        m.minMetric = FixptFactory::createFixpt(state, 1, 0);
        m.curMetric = FixptFactory::createFixpt(state, 1, 0);
        m.candidate = FixptFactory::createFixpt(state, 1, 0);
        m.renormMetric = FixptFactory::createFixpt(state, 1, 0);
        m.stepInput = FixptFactory::createFixpt(tmp, 2, 0);
        m.decodedBits = FixptFactory::createFixpt(out, 1, 0);
    }
};

TEST(FixptCache, ValueAboveTheSoftDecisionRangeThrowsWithNothingWritten) {
    Fixture f;
    // Index 5 falls in the third step, after two steps of valid values. A check made step by step
    // would already have changed the metrics, so the untouched buffers below show that the whole
    // frame is checked first.
    f.input[5] = 8;  // 3-bit soft decisions end at 7
    VitDecFixptCache<unsigned char> cache(f.m);
    EXPECT_THROW(cache.outputs(), VitRuntimeError);
    EXPECT_EQ(f.output, (std::array<std::uint8_t, 4>{9, 9, 9, 9}));
    EXPECT_EQ(f.sm, (std::array<std::int32_t, 4>{5, 6, 7, 8}));
    EXPECT_EQ(f.tbPtr, 2);
    EXPECT_EQ(f.tbState, (std::array<std::uint32_t, 12>{}));

    // The same cache is used again, so this also covers recovery after the throw. It sees the new
    // value because the input signal refers to this array.
    f.input[5] = 7;  // the largest code value passes
    EXPECT_NO_THROW(cache.outputs());
    // The ring has D + 1 = 3 slots, and (2 + 4) mod 3 = 0.
    EXPECT_EQ(f.tbPtr, 0);  // four steps from slot 2 with D = 2
    for (std::uint8_t bit : f.output) EXPECT_LE(bit, 1);
}

TEST(FixptCache, CheckOffDecodesOutOfRangeValues) {
    Fixture f;
    f.input[0] = 200;
    f.m.inputCheckEnabled = false;
    VitDecFixptCache<unsigned char> cache(f.m);
    EXPECT_NO_THROW(cache.outputs());
}

TEST(FixptCache, PuncturedFrameLength) {
    Fixture f;
    // The pattern keeps three of every four positions, so six received values fill two periods, or
    // eight depunctured values. At two coded bits a step that makes four steps.
    const std::array<std::uint8_t, 4> pattern{1, 1, 0, 1};
    std::array<std::uint8_t, 8> depunctured{};
    f.m.isPunctured = true;
    f.m.puncPattern = pattern.data();
    f.m.puncLength = 4;
    // One array can back both the selection vector and the depunctured values here because
    // outputs() is not called; a test that decodes needs two.
    f.m.expEraPuncVect = depunctured.data();
    f.m.preDecodVect = FixptFactory::createFixpt(integerHandle("PreDecodVect", 8, false, FXP_OVERFLOW_SATURATE),
                                                 static_cast<void*>(depunctured.data()), 8);
    VitDecFixptCache<unsigned char> cache(f.m);
    cache.setFrameLength(6);
    EXPECT_EQ(cache.members().depuncLength, 8);
    EXPECT_EQ(cache.members().numSteps, 4);
    EXPECT_EQ(cache.branchMetricRoutine(), &VitDecFixptCache<unsigned char>::branchMetricsFixptPunctured);
}

// The raw add-compare-select step against the step on the values: same
// output, metrics, traceback tables and published statistics, for 32-bit
// signed metrics, 16-bit unsigned ones and 4-bit unsigned ones that saturate.
struct Published {
    std::string label;
    VELDSPFixpt::FixptLogRecord record;
    bool operator==(const Published& o) const {
        // Compares the records as bytes, so floating-point fields must agree to the last bit, and
        // 0.0 and -0.0 count as different.
        return label == o.label && std::memcmp(&record, &o.record, sizeof record) == 0;
    }
};

// Lives in the caller, so that the final contents can be compared after the cache is gone.
struct MetricBuffers {
    std::vector<std::uint8_t> input, output;
    std::vector<std::uint8_t> bm, sm, temp;  // raw container bytes
    std::vector<std::uint32_t> tbState, tbInput;
    std::int32_t tbPtr = 0;
};

// Decodes all whole frames on one path and returns the published records in order, with a marker
// after each frame. Apart from raw, a pair of runs to be compared must get the same arguments.
std::vector<Published> runCache(bool raw, unsigned smWordLength, bool smSigned, int maxVal,
                                const std::vector<std::uint8_t>& frames, MetricBuffers& b) {
    constexpr int kStates = 4, kFrame = 40, kDepth = 3;
    const std::array<std::uint32_t, 8> outputs{0, 3, 2, 1, 3, 0, 1, 2};
    const std::array<std::uint32_t, 8> next{0, 0, 1, 1, 2, 2, 3, 3};
    // Picks the smallest container that holds the word: 3 and 4 bits take one byte, 16 bits two,
    // 32 bits four.
    const int smBytes = smWordLength <= 8 ? 1 : (smWordLength <= 16 ? 2 : 4);
    b.input.assign(kFrame, 0);
    b.output.assign(kFrame / 2, 0);
    b.bm.assign(4 * 4, 0);
    b.sm.assign(static_cast<std::size_t>(kStates * smBytes), 0);
    b.temp = b.sm;
    b.tbState.assign((kDepth + 1) * kStates, 0);
    b.tbInput = b.tbState;
    std::vector<Published> published;
    VELDSPFixpt::setFixptLogSink(
        [&published](SysObjAdaptorSFun*, const std::string& label, const VELDSPFixpt::FixptLogRecord& r) {
            published.push_back({label, r});
        });
    {
        // The inner scope destroys the cache and the handles while the sink is still installed, so
        // records published as late as that are kept too.
        const auto tmp = integerHandle("tmpInput", 8, false, FXP_OVERFLOW_WRAP);
        const auto state = integerHandle("State metrics", smWordLength, smSigned, FXP_OVERFLOW_SATURATE);
        const auto out = integerHandle("Output", 8, false, FXP_OVERFLOW_SATURATE);
        Members m;
        m.inputSignal = FixptFactory::createFixpt(integerHandle("Input", 8, false, FXP_OVERFLOW_SATURATE),
                                                  static_cast<const void*>(b.input.data()), kFrame);
        m.outputSignal = FixptFactory::createFixpt(out, static_cast<void*>(b.output.data()), kFrame / 2);
        m.bMetric = FixptFactory::createFixpt(integerHandle("Branch metrics", 32, true, FXP_OVERFLOW_SATURATE),
                                              static_cast<void*>(b.bm.data()), 4);
        m.stateMetric = FixptFactory::createFixpt(state, static_cast<void*>(b.sm.data()), kStates);
        m.tempMetric = FixptFactory::createFixpt(state, static_cast<void*>(b.temp.data()), kStates);
        m.maxVal = maxVal;
        m.tbState = b.tbState.data();
        m.tbInput = b.tbInput.data();
        m.outputTable = outputs.data();
        m.nextStateTable = next.data();
        m.tbPtr = &b.tbPtr;
        m.numStates = kStates;
        m.numUncodedBits = 1;
        m.numCodedBits = 2;
        m.tracebackDepth = kDepth;
        m.numSteps = kFrame / 2;
        m.preDecodVect = const_cast<Fixpt*>(m.inputSignal);
        m.maxInput = FixptFactory::createFixpt(tmp, 1, 7);
        m.difference = FixptFactory::createFixpt(tmp, 1, 0);
        m.minMetric = FixptFactory::createFixpt(state, 1, 0);
        m.curMetric = FixptFactory::createFixpt(state, 1, 0);
        m.candidate = FixptFactory::createFixpt(state, 1, 0);
        m.renormMetric = FixptFactory::createFixpt(state, 1, 0);
        m.stepInput = FixptFactory::createFixpt(tmp, 2, 0);
        m.decodedBits = FixptFactory::createFixpt(out, 1, 0);
        m.rawArithmetic = raw;
        VitDecFixptCache<unsigned char> cache(m);
        // If the raw request fell back to the fixed-point values, both runs would take the same
        // path and agree without proving anything.
        EXPECT_EQ(cache.usesRawArithmetic(), raw);
        // Called once, not per frame, so what one frame leaves in the work buffers carries over to
        // the next.
        cache.initializeConditions();
        for (std::size_t f = 0; f + kFrame <= frames.size(); f += kFrame) {
            // Copied into the existing storage because the input signal was built on its address;
            // reallocating the vector would leave that pointer dangling.
            std::memcpy(b.input.data(), frames.data() + f, kFrame);
            cache.outputs();
            // The marker ties records to their frame: one published a frame early or late changes
            // the sequence and fails the comparison.
            published.push_back({"output", {}});
            // The frame's decoded bits, packed, between the records.
            for (std::uint8_t bit : b.output) {
                // The first bit ends up highest: 1, 0, 1 gives 5. A frame has 20 bits.
                published.back().record.counters[0] = published.back().record.counters[0] * 2 + bit;
            }
        }
    }
    // The sink refers to the local vector, so it has to go before the function returns.
    VELDSPFixpt::setFixptLogSink(nullptr);
    return published;
}

TEST(FixptCache, RawStepEqualsTheStepOnFixedPointValues) {
    std::mt19937 rng(88);
    std::uniform_int_distribution<int> value(0, 7);
    std::vector<std::uint8_t> frames(40 * 6);
    for (auto& v : frames) v = static_cast<std::uint8_t>(value(rng));
    struct Format {
        unsigned wordLength;
        bool isSigned;
        int maxVal;
    };
    for (const Format& f :
         {Format{32, true, 32767}, Format{16, false, 32767}, Format{4, false, 7}, Format{3, true, 3}}) {
        SCOPED_TRACE(f.wordLength);
        // Fresh buffers for each run, so neither path starts from what the other left.
        MetricBuffers onValues, onIntegers;
        const auto expected = runCache(false, f.wordLength, f.isSigned, f.maxVal, frames, onValues);
        const auto actual = runCache(true, f.wordLength, f.isSigned, f.maxVal, frames, onIntegers);
        EXPECT_EQ(actual, expected);
        std::uint32_t saturations = 0;
        // The label test also keeps the frame markers, whose counters hold decoded bits, out of
        // the sum.
        for (const Published& p : expected) saturations += p.label == "State metrics" ? p.record.counters[1] : 0;
        // Checks both directions: the narrow formats must reach saturation, or the comparison
        // would not cover it, and the wide ones must never do so.
        EXPECT_EQ(saturations > 0, f.wordLength <= 4);  // the narrow formats do saturate
        EXPECT_EQ(onIntegers.output, onValues.output);
        EXPECT_EQ(onIntegers.sm, onValues.sm);
        // The scratch metrics are compared as well, so the raw step must leave the same values
        // there, not just the same results.
        EXPECT_EQ(onIntegers.temp, onValues.temp);
        EXPECT_EQ(onIntegers.tbState, onValues.tbState);
        EXPECT_EQ(onIntegers.tbInput, onValues.tbInput);
        EXPECT_EQ(onIntegers.tbPtr, onValues.tbPtr);
    }
}

}  // namespace

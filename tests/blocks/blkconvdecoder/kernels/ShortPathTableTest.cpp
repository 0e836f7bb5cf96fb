// Hard and soft decisions over a table of codes, widths, modes and frame
// sequences against the plain step-by-step decode loop: decoded bits and every
// work vector after every frame. Shift-register codes of 16 to 256 states run
// in 16-bit lanes in runs of steps while that is exact; the table reaches the
// run's edges (frames of 1 and 5 steps, runs cut by a frame end, by a step
// whose metrics do not fit or by a spread that grows too wide), smaller
// trellises and depths beyond the decision store, erasures and puncturing),
// with the set-up per frame and with the frame cache the plug-in keeps, and
// resets between frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>

#include "DecoderHarness.h"
#include "ReferenceDecoder.h"
#include "ShiftRegisterEncoder.h"
#include "vitdec/LaneWidth.h"

namespace vittest {
namespace {

struct TableCase {
    std::string name;
    int32_t constraintLength;
    std::vector<uint32_t> generators;
    int32_t softBits; // 0: hard decisions
    int32_t inputType;
    int32_t depth;
    int32_t mode;
    std::vector<int32_t> frames; // trellis steps of each frame in turn (at least the depth outside continuous mode)
    std::vector<uint8_t> puncture;
    bool erasures = false;
    int32_t erasureType = kTypeBoolean;
    double noise = 0.5;   // standard deviation in units of the largest soft value
    double spikes = 0.0;  // share of values far above the largest soft value
    std::vector<size_t> resetBefore = {}; // frames that start with the initial conditions (a reset)
};

std::ostream& operator<<(std::ostream& os, const TableCase& c) { return os << c.name; }

// A value in the input type's range.
double fitType(double v, int32_t type)
{
    switch (type) {
    case kTypeInt8: return std::clamp(v, -128.0, 127.0);
    case kTypeUint8: case kTypeBoolean: return std::clamp(v, 0.0, 255.0);
    case kTypeInt16: return std::clamp(v, -32768.0, 32767.0);
    case kTypeUint16: return std::clamp(v, 0.0, 65535.0);
    default: return std::clamp(v, -1e9, 1e9);
    }
}

// Each case runs with sixteen lanes (where the processor has them) and with eight.
class ShortPathTable : public ::testing::TestWithParam<std::tuple<TableCase, bool>> {
protected:
    void SetUp() override { setVitDecWideLanesAllowed(std::get<1>(GetParam())); }
    void TearDown() override { setVitDecWideLanesAllowed(true); }
};

// Decodes the case's frames, with or without the frame cache the plug-in keeps
// across frames, checking each against the plain loop.
void checkAgainstThePlainLoop(const TableCase& c, bool frameCache)
{
    ShiftRegisterEncoder encoder(c.constraintLength, c.generators);
    const Trellis trellis = encoder.trellis();
    const int32_t n = trellis.n;
    const bool hard = c.softBits == 0;
    const int32_t b = hard ? 1 : c.softBits;
    const int32_t top = (1 << b) - 1;
    const bool punctured = !c.puncture.empty();
    int32_t ones = 0;
    for (uint8_t p : c.puncture) ones += p;
    auto received = [&](int32_t steps) {
        return punctured ? steps * n / static_cast<int32_t>(c.puncture.size()) * ones : steps * n;
    };

    DecoderConfig cfg;
    cfg.trellis = trellis;
    cfg.decisionType = hard ? kVitDecHard : kVitDecSoft;
    cfg.softBits = b;
    cfg.depth = c.depth;
    cfg.mode = c.mode;
    cfg.inputType = c.inputType;
    cfg.outputType = kTypeDouble;
    cfg.erasurePort = c.erasures;
    cfg.erasureType = c.erasureType;
    cfg.puncture = c.puncture;
    cfg.width = received(*std::max_element(c.frames.begin(), c.frames.end()));
    cfg.frameCache = frameCache;
    DecoderHarness dec(cfg);
    ReferenceDecoder<int32_t> ref(trellis, c.depth, c.mode, b, kMaxValInt32);

    std::mt19937 rng(static_cast<uint32_t>(std::hash<std::string>{}(c.name)));
    std::normal_distribution<double> normal(0.0, 1.0);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    for (size_t frame = 0; frame < c.frames.size(); ++frame) {
        const int32_t steps = c.frames[frame];
        const int32_t width = received(steps);
        ASSERT_TRUE(setVitDecFrameLength(dec.record(), width));
        if (std::find(c.resetBefore.begin(), c.resetBefore.end(), frame) != c.resetBefore.end()) {
            dec.initialConditions();
            ref.reset();
        }
        // Coded bits of random messages, as received values with noise.
        std::vector<double> depunctured;
        for (int32_t i = 0; i < steps; ++i) {
            for (uint8_t bit : encoder.push(rng() & 1u)) {
                double v = (bit != 0 ? top : 0) + std::round(normal(rng) * c.noise * top);
                v = std::clamp(v, 0.0, static_cast<double>(top));
                if (uniform(rng) < c.spikes) {
                    v = top + 1 + std::floor(uniform(rng) * 20000.0);
                }
                depunctured.push_back(fitType(v, c.inputType));
            }
        }
        std::vector<double> rx, era;
        std::vector<bool> counts(depunctured.size(), true);
        for (size_t i = 0; i < depunctured.size(); ++i) {
            if (punctured && c.puncture[i % c.puncture.size()] == 0) {
                counts[i] = false;
                continue;
            }
            rx.push_back(depunctured[i]);
            const bool erased = c.erasures && uniform(rng) < 0.1;
            era.push_back(erased ? (c.erasureType == kTypeDouble && uniform(rng) < 0.5 ? -1.0 : 1.0) : 0.0);
            counts[i] = !erased;
        }
        ASSERT_EQ(static_cast<int32_t>(rx.size()), width);
        const std::vector<double> out = dec.step(rx, era);
        const std::vector<uint32_t> symbols = ref.frame(depunctured, counts);
        if (c.mode == kVitDecContinuous || steps >= c.depth) {
            for (size_t m = 0; m < symbols.size(); ++m) {
                ASSERT_EQ(out[m], static_cast<double>(symbols[m])) << "frame " << frame << " bit " << m;
            }
        }
        for (size_t s = 0; s < ref.sm.size(); ++s) {
            ASSERT_EQ(dec.stateMetric().get(s), ref.sm[s]) << "frame " << frame << " state " << s;
            ASSERT_EQ(dec.tempMetric().get(s), ref.temp[s]) << "frame " << frame << " state " << s;
        }
        for (size_t m = 0; m < ref.bm.size(); ++m) {
            ASSERT_EQ(dec.bMetric().get(m), ref.bm[m]) << "frame " << frame;
        }
        for (size_t q = 0; q < ref.tbState.size(); ++q) {
            ASSERT_EQ(dec.tbState().get(q), ref.tbState[q]) << "frame " << frame << " entry " << q;
            ASSERT_EQ(dec.tbInput().get(q), ref.tbInput[q]) << "frame " << frame << " entry " << q;
        }
        ASSERT_EQ(dec.tbPtr(), ref.ptr) << "frame " << frame;
    }
}

TEST_P(ShortPathTable, SameBitsAndWorkVectorsAsThePlainLoop)
{
    checkAgainstThePlainLoop(std::get<0>(GetParam()), false);
}

// The trellis set-up done once and the traceback chain carried from frame to frame.
TEST_P(ShortPathTable, SameWithTheFrameCacheKeptAcrossFrames)
{
    checkAgainstThePlainLoop(std::get<0>(GetParam()), true);
}

// A record whose branch-metric kernel is not the table's own for its input
// type (here the unsigned-byte kernel on signed bytes that are never
// negative) has each step's metrics formed by that kernel.
TEST(ShortPathKernel, ARecordsOwnKernelFormsTheMetrics)
{
    ShiftRegisterEncoder encoder(7, {0171, 0133});
    DecoderConfig cfg;
    cfg.trellis = encoder.trellis();
    cfg.decisionType = kVitDecSoft;
    cfg.softBits = 3;
    cfg.depth = 30;
    cfg.mode = kVitDecContinuous;
    cfg.inputType = kTypeInt8;
    cfg.outputType = kTypeUint8;
    cfg.width = 2 * 200;
    DecoderHarness dec(cfg);
    dec.record().branchMetric.quantized = quantizedBranchMetricTable[kTypeUint8];
    ReferenceDecoder<int32_t> ref(cfg.trellis, cfg.depth, cfg.mode, 3, kMaxValInt32);
    std::mt19937 rng(5);
    for (int frame = 0; frame < 3; ++frame) {
        std::vector<double> rx;
        for (int i = 0; i < 200; ++i) {
            for (uint8_t bit : encoder.push(rng() & 1u)) {
                rx.push_back(std::clamp(bit * 7.0 + static_cast<double>(rng() % 5) - 2.0, 0.0, 7.0));
            }
        }
        const std::vector<double> out = dec.step(rx);
        const std::vector<uint32_t> symbols = ref.frame(rx, std::vector<bool>(rx.size(), true));
        for (size_t m = 0; m < symbols.size(); ++m) {
            ASSERT_EQ(out[m], static_cast<double>(symbols[m])) << "frame " << frame << " bit " << m;
        }
        for (size_t q = 0; q < ref.tbState.size(); ++q) {
            ASSERT_EQ(dec.tbState().get(q), ref.tbState[q]) << "frame " << frame << " entry " << q;
        }
        for (size_t s = 0; s < ref.sm.size(); ++s) {
            ASSERT_EQ(dec.stateMetric().get(s), ref.sm[s]) << "frame " << frame << " state " << s;
        }
    }
}

const std::vector<uint32_t>& generatorsOf(int32_t constraintLength, int32_t rate)
{
    static const std::vector<std::vector<uint32_t>> half{{07, 05},     {017, 015},   {023, 035},  {053, 075},
                                                         {0171, 0133}, {0247, 0371}, {0753, 0561}};
    static const std::vector<std::vector<uint32_t>> third{{07, 07, 05},       {017, 015, 013},   {025, 033, 037},
                                                          {047, 053, 075},    {0133, 0165, 0171}, {0225, 0331, 0367},
                                                          {0557, 0663, 0711}};
    static const std::vector<std::vector<uint32_t>> quarter{
        {07, 07, 05, 05},         {017, 015, 013, 013},     {025, 027, 033, 037},    {053, 067, 071, 075},
        {0135, 0135, 0147, 0163}, {0235, 0275, 0313, 0357}, {0463, 0535, 0733, 0745}};
    const auto& table = rate == 2 ? half : rate == 3 ? third : quarter;
    return table[static_cast<size_t>(constraintLength - 3)];
}

std::vector<TableCase> tableCases()
{
    const int32_t inputTypes[] = {kTypeUint8, kTypeInt16, kTypeDouble, kTypeInt32, kTypeSingle, kTypeUint16,
                                  kTypeInt8};
    const char* modeNames[] = {"", "continuous", "truncated", "terminated"};
    std::vector<TableCase> cases;
    int32_t row = 0;
    for (int32_t K = 3; K <= 9; ++K) {
        for (int32_t rate = 2; rate <= 4; ++rate) {
            for (int32_t mode = 1; mode <= 3; ++mode, ++row) {
                TableCase c;
                c.constraintLength = K;
                c.generators = generatorsOf(K, rate);
                c.softBits = row % 9; // 0 hard, 1..8 soft
                c.inputType = c.softBits == 0 && row % 2 == 0 ? kTypeBoolean : inputTypes[row % 7];
                if (c.inputType == kTypeInt8 && c.softBits == 8) c.inputType = kTypeInt16;
                c.depth = row % 4 == 0 ? 1 : 5 * K + row % 7;
                c.mode = mode;
                if (mode == kVitDecContinuous) {
                    c.frames = row % 2 == 0 ? std::vector<int32_t>{100, 1, 5, 100, 37}
                                            : std::vector<int32_t>{1, 5, 100, 64, 65};
                } else {
                    c.frames = {std::max(c.depth, 100), c.depth, std::max(c.depth, 5), 130};
                }
                c.noise = 0.3 + 0.1 * (row % 5);
                c.name = "K" + std::to_string(K) + "_rate1_" + std::to_string(rate) + "_" +
                         (c.softBits == 0 ? std::string("hard") : "soft" + std::to_string(c.softBits)) + "_" +
                         modeNames[mode];
                cases.push_back(c);
            }
        }
    }
    // Long frames, and runs cut by values far above the largest soft value
    // (a branch metric beyond 8191, or state metrics spreading past it).
    for (int32_t K : {5, 7, 9}) {
        TableCase c;
        c.constraintLength = K;
        c.generators = generatorsOf(K, 2);
        c.softBits = 3;
        c.inputType = kTypeUint8;
        c.depth = 5 * K;
        c.mode = kVitDecContinuous;
        c.frames = {10000, 100, 10000};
        c.name = "K" + std::to_string(K) + "_long_frames";
        cases.push_back(c);
        c.frames = {300, 300, 1, 300};
        c.inputType = kTypeInt32;
        c.spikes = 0.01;
        c.name = "K" + std::to_string(K) + "_spikes_continuous";
        cases.push_back(c);
        c.mode = kVitDecTerminated;
        c.frames = {300, 300, 300};
        c.spikes = 0.003;
        c.name = "K" + std::to_string(K) + "_spikes_terminated";
        cases.push_back(c);
        c.mode = kVitDecContinuous;
        c.softBits = 8;
        c.noise = 2.0;
        c.spikes = 0.0;
        c.frames = {2000, 2000};
        c.name = "K" + std::to_string(K) + "_soft8_wide_noise";
        cases.push_back(c);
    }
    // Hard decisions of a clean channel: ties everywhere.
    {
        TableCase c{"K7_hard_clean", 7, generatorsOf(7, 2), 0, kTypeDouble, 42, kVitDecContinuous, {100, 5, 1, 1000},
                    {}};
        c.noise = 0.0;
        cases.push_back(c);
    }
    // Erasures and puncturing.
    const std::vector<uint8_t> p23{1, 1, 1, 0};
    const std::vector<uint8_t> p34{1, 1, 0, 1, 1, 0};
    cases.push_back({"K7_punctured_2_3_soft3", 7, generatorsOf(7, 2), 3, kTypeUint8, 42, kVitDecContinuous,
                     {100, 2, 100}, p23});
    cases.push_back({"K9_punctured_3_4_hard_terminated", 9, generatorsOf(9, 2), 0, kTypeDouble, 40,
                     kVitDecTerminated, {120, 120}, p34});
    cases.push_back({"K7_erasures_bool_soft4", 7, generatorsOf(7, 2), 4, kTypeInt16, 30, kVitDecContinuous,
                     {100, 1, 5, 100}, {}, true, kTypeBoolean});
    cases.push_back({"K8_rate13_erasures_double_soft2_truncated", 8, generatorsOf(8, 3), 2, kTypeDouble, 35,
                     kVitDecTruncated, {100, 100}, {}, true, kTypeDouble});
    cases.push_back({"K6_punctured_erasures_double_soft5", 6, generatorsOf(6, 2), 5, kTypeUint8, 25,
                     kVitDecContinuous, {100, 100, 4}, p23, true, kTypeDouble});
    // Frames of one step after long ones, and resets between frames (the
    // chain kept from the last frame must not outlive them).
    {
        TableCase c{"K7_one_step_frames_after_long", 7, generatorsOf(7, 2), 3, kTypeUint8, 42, kVitDecContinuous,
                    {10000, 1, 1, 100, 1, 3000, 1}, {}};
        cases.push_back(c);
        c.name = "K7_resets_between_frames";
        c.frames = {500, 100, 1, 100, 300, 1, 43, 200};
        c.resetBefore = {1, 3, 5, 6};
        cases.push_back(c);
        c.name = "K5_hard_resets_between_frames";
        c.constraintLength = 5;
        c.generators = generatorsOf(5, 2);
        c.softBits = 0;
        c.inputType = kTypeDouble;
        c.depth = 25;
        cases.push_back(c);
        c.name = "K9_resets_depth_beyond_store";
        c.constraintLength = 9;
        c.generators = generatorsOf(9, 2);
        c.softBits = 3;
        c.inputType = kTypeUint8;
        c.depth = 70;
        cases.push_back(c);
    }
    // Frames whose last D + 1 steps all write their ring columns or just miss
    // it (D = 42): one run of D, D + 1 and D + 2 steps, two runs (64 + 42 and
    // on), and a frame ending in the exact 32-bit step after a run.
    {
        TableCase c{"K7_frames_around_the_ring_length", 7, generatorsOf(7, 2), 3, kTypeUint8, 42, kVitDecContinuous,
                    {42, 43, 44, 41, 106, 107, 108, 63, 64, 65, 129, 1, 43}, {}};
        cases.push_back(c);
        c.name = "K7_frames_around_the_ring_length_spikes";
        c.inputType = kTypeInt32;
        c.spikes = 0.02;
        cases.push_back(c);
        c.name = "K8_frames_around_the_ring_length_terminated";
        c.constraintLength = 8;
        c.generators = generatorsOf(8, 2);
        c.inputType = kTypeUint8;
        c.spikes = 0.0;
        c.mode = kVitDecTerminated;
        c.depth = 40;
        c.frames = {40, 41, 42, 104, 105, 106, 40};
        cases.push_back(c);
    }
    // Depth beyond the 16-bit decision store at 256 states.
    cases.push_back({"K9_depth_beyond_store", 9, generatorsOf(9, 2), 3, kTypeUint8, 70, kVitDecContinuous,
                     {200, 5, 200}, {}});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, ShortPathTable, ::testing::Combine(::testing::ValuesIn(tableCases()), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<TableCase, bool>>& info) {
                             return std::get<0>(info.param).name + (std::get<1>(info.param) ? "_wide" : "_narrow");
                         });

// Sixteen lanes without 512-bit vectors and mask registers, where the
// processor has them (elsewhere the same as the wide rows above).
class ShortPathTableWithoutMaskRegisters : public ::testing::TestWithParam<TableCase> {
protected:
    void SetUp() override { setVitDecMaskRegistersAllowed(false); }
    void TearDown() override { setVitDecMaskRegistersAllowed(true); }
};

TEST_P(ShortPathTableWithoutMaskRegisters, SameBitsAndWorkVectorsAsThePlainLoop)
{
    checkAgainstThePlainLoop(GetParam(), false);
    checkAgainstThePlainLoop(GetParam(), true);
}

INSTANTIATE_TEST_SUITE_P(Table, ShortPathTableWithoutMaskRegisters, ::testing::ValuesIn(tableCases()),
                         [](const ::testing::TestParamInfo<TableCase>& info) { return info.param.name; });

} // namespace
} // namespace vittest

// The fixed-point decoder's raw paths (shift-register kernel on 16-bit and
// 32-bit lanes, branch metrics and symbols on raw integers, remembered traceback
// chain) against the decoder working on the fixed-point values themselves,
// bit for bit: decoded bits, every work vector, the traceback ring and every
// statistics record published, over a table of trellises, metric formats,
// input formats, decision widths, erasures, puncturing and operation modes,
// on noisy frames and on frames with out-of-range values that make the
// narrow formats saturate or wrap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fixpt/VitDecFixptSFcnCache.h"
#include "numformat/Storage.h"
#include "IntegerAttributes.h"
#include "SaturatingModel.h"
#include "velnumeric/FixptFactory.h"

namespace {

using VELDSPFixpt::DSPDataAttributesHandle;
using VELDSPFixpt::Fixpt;
using VELDSPFixpt::FixptFactory;

// A rate 1/n feed-forward code of constraint length K: the newest input in
// the top bit of the state (the block's own trellis), or in the bottom bit.
struct Trellis {
    int states = 0, n = 0;
    std::vector<std::uint32_t> next, out;
    Trellis(int K, const std::vector<std::uint32_t>& generators, bool newestOnTop)
        : states(1 << (K - 1)), n(static_cast<int>(generators.size())) {
        next.resize(2 * static_cast<std::size_t>(states));
        out.resize(next.size());
        for (std::uint32_t u = 0; u < 2; ++u) {
            for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(states); ++s) {
                const std::uint32_t reg = (u << (K - 1)) | s;
                std::uint32_t sym = 0;
                for (std::uint32_t g : generators) sym = (sym << 1) | (__builtin_popcount(reg & g) & 1u);
                out[u * states + s] = sym;
                next[u * states + s] =
                    newestOnTop ? reg >> 1 : ((s << 1) | u) & static_cast<std::uint32_t>(states - 1);
            }
        }
    }
};

enum class Selection { none, erasures, puncturing, puncturedErasures };

// Which kernel steps take 16-bit lanes when the widest lanes are asked for
// (with 32-bit ones asked for, none does). With the ceiling at the top of 16
// signed bits, the first steps of a run (metrics still at the ceiling plus a
// branch metric) take 32-bit lanes.
enum class ShortSteps { all, some, none };

struct Case {
    const char* name;
    int K;
    std::vector<std::uint32_t> generators;
    bool newestOnTop = true;
    int softBits = 3;            // 1: hard decisions
    int inputWordLength = 8;
    bool inputSigned = false;
    int branchWordLength = 0;    // 0: softBits + n - 1
    int metricWordLength = 16;
    bool metricSigned = false;
    fxpModeOverflow_tag metricOverflow = FXP_OVERFLOW_SATURATE;
    int maxVal = 0;              // 0: 2^(w-1) - 1
    Selection selection = Selection::none;
    int opMode = 1;
    int depth = 20;
    bool outOfRange = false;     // frames carry values beyond 2^b - 1 (input check off)
    bool expectShiftKernel = true;
    bool expectOverflow = false;  // some state metric or branch metric overflows
    ShortSteps expectShort = ShortSteps::some;
    int steps = 60;               // trellis steps a frame
    // Whether steps run with the metrics held in registers (widest lanes);
    // unset: not checked.
    std::optional<bool> expectRegisterRuns = std::nullopt;
};

struct Published {
    std::string label;
    VELDSPFixpt::FixptLogRecord record;
    bool operator==(const Published& o) const {
        return label == o.label && std::memcmp(&record, &o.record, sizeof record) == 0;
    }
};

struct Run {
    std::vector<std::uint8_t> output, bm, sm, temp, maxValWork;
    std::vector<std::uint32_t> tbState, tbInput;
    std::int32_t tbPtr = 0;
    std::vector<Published> published;
    std::vector<std::vector<std::uint8_t>> frameOutputs;
    bool shiftKernel = false, rawBranch = false, rawSymbols = false;
    std::int64_t shortSteps = 0, wideSteps = 0, registerSteps = 0;
};

constexpr int kFrames = 4;

// Noisy code values of kFrames frames of c.steps steps, as soft decisions
// (0 the surest 0, 2^b - 1 the surest 1); out of range ones when asked.
std::vector<std::int64_t> codeValues(const Case& c, const Trellis& t, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, 0.8);
    const int top = (1 << c.softBits) - 1;
    std::vector<std::int64_t> values;
    std::uint32_t state = 0;
    for (int i = 0; i < kFrames * c.steps; ++i) {
        const std::uint32_t bit = rng() & 1u;
        const std::uint32_t sym = t.out[bit * t.states + state];
        state = t.next[bit * t.states + state];
        for (int j = t.n - 1; j >= 0; --j) {
            const double y = (((sym >> j) & 1u) != 0 ? 1.0 : -1.0) + noise(rng);
            const double scaled = std::floor((y + 1.0) / 2.0 * (top + 1));
            std::int64_t v = static_cast<std::int64_t>(std::min<double>(top, std::max(0.0, scaled)));
            if (c.outOfRange && rng() % 5 == 0) {
                const std::int64_t hi = c.inputSigned ? (std::int64_t{1} << (c.inputWordLength - 1)) - 1
                                                      : (std::int64_t{1} << c.inputWordLength) - 1;
                const std::int64_t lo = c.inputSigned ? -hi - 1 : 0;
                v = lo + static_cast<std::int64_t>(rng() % static_cast<std::uint64_t>(hi - lo + 1));
            }
            values.push_back(v);
        }
    }
    return values;
}

template <class E>
Run decode(const Case& c, bool raw, int kernelLanes = 0) {
    const Trellis t(c.K, c.generators, c.newestOnTop);
    const int n = t.n, S = t.states, D = c.depth;
    const int branchWl = c.branchWordLength > 0 ? c.branchWordLength : c.softBits + n - 1;
    const bool punctured = c.selection == Selection::puncturing || c.selection == Selection::puncturedErasures;
    const bool erasures = c.selection == Selection::erasures || c.selection == Selection::puncturedErasures;
    // Puncturing keeps three positions of every four (rate 1/2) or five of six (rate 1/3).
    const std::vector<std::uint8_t> pattern = n == 2 ? std::vector<std::uint8_t>{1, 1, 0, 1}
                                                     : std::vector<std::uint8_t>{1, 1, 1, 0, 1, 1};
    int kept = 0;
    for (std::uint8_t p : pattern) kept += p;
    const int steps = c.steps;
    const int depunctured = steps * n;
    const int width = punctured ? depunctured / static_cast<int>(pattern.size()) * kept : depunctured;

    const std::vector<std::int64_t> all = codeValues(c, t, 1234);
    std::mt19937 eraseRng(99);
    const int inBytes = numformat::containerBytes(c.inputWordLength);
    const int smBytes = numformat::containerBytes(c.metricWordLength);
    const int bmBytes = numformat::containerBytes(branchWl);

    Run r;
    std::vector<std::uint8_t> input(static_cast<std::size_t>(width * inBytes));
    std::vector<std::uint8_t> preDecod(static_cast<std::size_t>(depunctured * inBytes));
    std::vector<E> erasureSignal(static_cast<std::size_t>(width));
    std::vector<E> selectionWork(static_cast<std::size_t>(depunctured));
    r.output.assign(static_cast<std::size_t>(steps), 0);
    r.bm.assign(static_cast<std::size_t>((1 << n) * bmBytes), 0);
    r.sm.assign(static_cast<std::size_t>(S * smBytes), 0);
    r.temp = r.sm;
    r.maxValWork.assign(4, 0);
    r.tbState.assign(static_cast<std::size_t>((D + 1) * S), 7);
    r.tbInput = r.tbState;
    std::vector<Published>& published = r.published;
    VELDSPFixpt::setFixptLogSink(
        [&published](SysObjAdaptorSFun*, const std::string& label, const VELDSPFixpt::FixptLogRecord& rec) {
            published.push_back({label, rec});
        });
    {
        const auto in = integerHandle("Input", c.inputWordLength, c.inputSigned, FXP_OVERFLOW_SATURATE);
        const auto tmp = integerHandle("tmpInput", c.inputWordLength, c.inputSigned, FXP_OVERFLOW_WRAP);
        const auto state = integerHandle("State metrics", c.metricWordLength, c.metricSigned, c.metricOverflow);
        const auto out = integerHandle("Output", 8, false, FXP_OVERFLOW_SATURATE);
        VitDecFixptMembers<Fixpt, Fixpt, Fixpt, Fixpt, E> m;
        m.inputSignal = FixptFactory::createFixpt(in, static_cast<const void*>(input.data()), width);
        m.outputSignal = FixptFactory::createFixpt(out, static_cast<void*>(r.output.data()), steps);
        m.bMetric = FixptFactory::createFixpt(integerHandle("Branch metrics", branchWl, false, FXP_OVERFLOW_SATURATE),
                                              static_cast<void*>(r.bm.data()), 1 << n);
        m.stateMetric = FixptFactory::createFixpt(state, static_cast<void*>(r.sm.data()), S);
        m.tempMetric = FixptFactory::createFixpt(state, static_cast<void*>(r.temp.data()), S);
        m.maxVal = c.maxVal > 0 ? c.maxVal
                                : static_cast<std::int32_t>((std::int64_t{1} << (c.metricWordLength - 1)) - 1);
        m.maxValWork = r.maxValWork.data();
        m.maxValBytes = 4;
        m.tbState = r.tbState.data();
        m.tbInput = r.tbInput.data();
        m.outputTable = t.out.data();
        m.nextStateTable = t.next.data();
        m.tbPtr = &r.tbPtr;
        m.numStates = S;
        m.numUncodedBits = 1;
        m.numCodedBits = n;
        m.tracebackDepth = D;
        m.opMode = c.opMode;
        m.numSteps = steps;
        m.inputCheckEnabled = !c.outOfRange;
        m.maxInput = FixptFactory::createFixpt(tmp, 1, (1 << c.softBits) - 1);
        m.difference = FixptFactory::createFixpt(tmp, 1, 0);
        m.minMetric = FixptFactory::createFixpt(state, 1, 0);
        m.curMetric = FixptFactory::createFixpt(state, 1, 0);
        m.candidate = FixptFactory::createFixpt(state, 1, 0);
        m.renormMetric = FixptFactory::createFixpt(state, 1, 0);
        m.stepInput = FixptFactory::createFixpt(tmp, n, 0);
        m.decodedBits = FixptFactory::createFixpt(out, 1, 0);
        m.isPunctured = punctured;
        if (punctured) {
            m.preDecodVect = FixptFactory::createFixpt(
                integerHandle("PreDecodVect", c.inputWordLength, c.inputSigned, FXP_OVERFLOW_SATURATE),
                static_cast<void*>(preDecod.data()), depunctured);
            m.puncPattern = pattern.data();
            m.puncLength = static_cast<std::int32_t>(pattern.size());
            m.depuncLength = depunctured;
            m.expEraPuncVect = selectionWork.data();
            for (int j = 0; j < depunctured; ++j) selectionWork[static_cast<std::size_t>(j)] = pattern[j % pattern.size()];
        } else {
            m.preDecodVect = const_cast<Fixpt*>(m.inputSignal);
        }
        if (erasures) {
            m.hasErasurePort = true;
            m.erasureSignal = erasureSignal.data();
        }
        m.rawArithmetic = raw;
        m.kernelLanes = kernelLanes;
        VitDecFixptSFcnCache<Fixpt, Fixpt, Fixpt, Fixpt, E> cache(m);
        r.shiftKernel = cache.usesShiftKernel();
        r.rawBranch = cache.usesRawBranchMetrics();
        r.rawSymbols = cache.usesRawSymbols();
        cache.initializeConditions();
        const auto countSteps = [&r, &cache] {
            r.shortSteps = cache.shortKernelSteps();
            r.wideSteps = cache.wideKernelSteps();
            r.registerSteps = cache.registerRunSteps();
        };
        for (int f = 0; f < kFrames; ++f) {
            for (int i = 0; i < width; ++i) {
                numformat::storeStored(input.data() + i * inBytes, all[static_cast<std::size_t>(f * depunctured + i)],
                                       inBytes);
                erasureSignal[static_cast<std::size_t>(i)] = static_cast<E>(eraseRng() % 7 == 0 ? 1 : 0);
            }
            cache.outputs();
            r.frameOutputs.push_back(r.output);
        }
        countSteps();
    }
    VELDSPFixpt::setFixptLogSink(nullptr);
    return r;
}

std::uint32_t overflows(const Run& r) {
    std::uint32_t count = 0;
    for (const Published& p : r.published) {
        if (p.label == "State metrics" || p.label == "Branch metrics") {
            count += p.record.counters[0] + p.record.counters[1];
        }
    }
    return count;
}

bool hasShortLanes() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

template <class E>
void expectSame(const Case& c) {
    SCOPED_TRACE(c.name);
    const Run values = decode<E>(c, false);
    EXPECT_FALSE(values.shiftKernel || values.rawBranch || values.rawSymbols);
    EXPECT_EQ(overflows(values) > 0, c.expectOverflow);
    // The widest lanes the processor runs, 256-bit and 128-bit ones of 32 bits.
    for (int lanes : {0, 8, 4}) {
        SCOPED_TRACE(lanes);
        const Run fast = decode<E>(c, true, lanes);
        EXPECT_EQ(fast.shiftKernel, c.expectShiftKernel);
        if (lanes != 0 || !c.expectShiftKernel || !hasShortLanes()) {
            EXPECT_EQ(fast.shortSteps, 0);
        } else if (c.expectShort == ShortSteps::all) {
            EXPECT_GT(fast.shortSteps, 0);
            EXPECT_EQ(fast.wideSteps, 0);
        } else if (c.expectShort == ShortSteps::some) {
            EXPECT_GT(fast.shortSteps, 0);
            EXPECT_GT(fast.wideSteps, 0);
        } else {
            EXPECT_EQ(fast.shortSteps, 0);
        }
        if (lanes != 0 || !hasShortLanes()) {
            EXPECT_EQ(fast.registerSteps, 0);
        } else if (c.expectRegisterRuns.has_value()) {
            EXPECT_EQ(fast.registerSteps > 0, *c.expectRegisterRuns);
        }
        EXPECT_TRUE(fast.rawBranch);
        EXPECT_TRUE(fast.rawSymbols);
        EXPECT_EQ(fast.frameOutputs, values.frameOutputs);
        EXPECT_EQ(fast.bm, values.bm);
        EXPECT_EQ(fast.sm, values.sm);
        EXPECT_EQ(fast.temp, values.temp);
        EXPECT_EQ(fast.maxValWork, values.maxValWork);
        EXPECT_EQ(fast.tbState, values.tbState);
        EXPECT_EQ(fast.tbInput, values.tbInput);
        EXPECT_EQ(fast.tbPtr, values.tbPtr);
        EXPECT_EQ(fast.published, values.published);
    }
}

const std::vector<std::uint32_t> kK3{07, 05}, kK7{0171, 0133}, kK9{0753, 0561};
const std::vector<std::uint32_t> kK3r3{07, 07, 05}, kK7r3{0133, 0165, 0171}, kK9r3{0557, 0663, 0711};

TEST(FixptFastPath, EqualsTheStepOnFixedPointValues) {
    std::vector<Case> cases;
    auto add = [&cases](Case c) { cases.push_back(std::move(c)); };
    add({.name = "K7 soft3 ufix16 metrics", .K = 7, .generators = kK7});
    // A signed format whose top is the ceiling saturates in the first steps,
    // where candidates leave states still at the ceiling.
    add({.name = "K7 soft3 sfix16 metrics", .K = 7, .generators = kK7, .metricSigned = true, .expectOverflow = true,
         .expectShort = ShortSteps::all});
    add({.name = "K9 soft3 ufix12", .K = 9, .generators = kK9, .metricWordLength = 12,
         .expectShort = ShortSteps::all});
    add({.name = "K7 rate 1/3 soft3 ufix10", .K = 7, .generators = kK7r3, .metricWordLength = 10,
         .expectShort = ShortSteps::all});
    add({.name = "K9 rate 1/3 soft3 sfix24", .K = 9, .generators = kK9r3, .metricWordLength = 24, .metricSigned = true,
         .expectOverflow = true,
         .expectShort = ShortSteps::none});
    add({.name = "K7 soft3 sfix32", .K = 7, .generators = kK7, .metricWordLength = 32, .metricSigned = true,
         .expectOverflow = true,
         .expectShort = ShortSteps::none});
    add({.name = "K7 soft3 ufix31", .K = 7, .generators = kK7, .metricWordLength = 31,
         .expectShort = ShortSteps::none});
    add({.name = "K7 soft3 ufix32 (beyond 32-bit lanes)", .K = 7, .generators = kK7, .metricWordLength = 32,
         .expectShiftKernel = false});
    add({.name = "K7 hard ufix8", .K = 7, .generators = kK7, .softBits = 1, .metricWordLength = 8,
         .expectShort = ShortSteps::all});
    add({.name = "K9 hard rate 1/3 ufix8", .K = 9, .generators = kK9r3, .softBits = 1, .metricWordLength = 8,
         .expectShort = ShortSteps::all});
    add({.name = "K3 soft3 (too few states for the kernel)", .K = 3, .generators = kK3, .expectShiftKernel = false});
    add({.name = "K3 rate 1/3 hard ufix2", .K = 3, .generators = kK3r3, .softBits = 1, .metricWordLength = 2,
         .expectShiftKernel = false, .expectOverflow = true});
    add({.name = "K7 newest state bit at the bottom", .K = 7, .generators = kK7, .newestOnTop = false,
         .expectShiftKernel = false});
    // Rate 1/4 (16 codewords) and 1/5 (32): branch metrics picked without
    // the eight-entry permute.
    add({.name = "K7 rate 1/4 soft3", .K = 7, .generators = {0117, 0127, 0155, 0171}});
    add({.name = "K5 rate 1/5 soft2", .K = 5, .generators = {025, 027, 033, 035, 037}, .softBits = 2,
         .expectShort = ShortSteps::none});
    add({.name = "K7 soft3 signed sfix8 input", .K = 7, .generators = kK7, .inputSigned = true});
    add({.name = "K7 soft4 ufix5 input", .K = 7, .generators = kK7, .softBits = 4, .inputWordLength = 5});
    // Candidates past the top of the format: a ceiling near it, narrow
    // signed metrics.
    add({.name = "K7 soft3 ufix8 saturating", .K = 7, .generators = kK7, .metricWordLength = 8, .maxVal = 250,
         .expectOverflow = true,
         .expectShort = ShortSteps::all});
    add({.name = "K9 rate 1/3 soft3 sfix8 saturating", .K = 9, .generators = kK9r3, .metricWordLength = 8,
         .metricSigned = true, .expectOverflow = true,
         .expectShort = ShortSteps::all});
    add({.name = "K7 soft3 sfix6 wrapping", .K = 7, .generators = kK7, .metricWordLength = 6, .metricSigned = true,
         .metricOverflow = FXP_OVERFLOW_WRAP, .expectOverflow = true,
         .expectShort = ShortSteps::all});
    add({.name = "K9 soft3 ufix7 wrapping", .K = 9, .generators = kK9, .metricWordLength = 7,
         .metricOverflow = FXP_OVERFLOW_WRAP, .maxVal = 120, .expectOverflow = true,
         .expectShort = ShortSteps::all});
    add({.name = "K7 soft3 ceiling above the format", .K = 7, .generators = kK7, .metricWordLength = 8, .maxVal = 300,
         .expectOverflow = true,
         .expectShort = ShortSteps::all});
    // Values beyond 2^b - 1 (input check off): differences wrap, narrow
    // branch metrics saturate.
    add({.name = "K7 out of range ufix8 input", .K = 7, .generators = kK7, .outOfRange = true,
         .expectOverflow = true});
    add({.name = "K7 out of range sfix8 input, 3-bit branch metrics", .K = 7, .generators = kK7, .inputSigned = true,
         .branchWordLength = 3, .metricWordLength = 12, .metricSigned = true, .outOfRange = true,
         .expectOverflow = true,
         .expectShort = ShortSteps::all});
    // Branch metrics beyond 32 bits: the steps that meet them leave the
    // kernel and the next ones return to it.
    add({.name = "K7 out of range ufix32 input, 40-bit branch metrics", .K = 7, .generators = kK7,
         .inputWordLength = 32, .branchWordLength = 40, .metricWordLength = 31, .outOfRange = true,
         .expectOverflow = true,
         .expectShort = ShortSteps::none});
    // 16-bit lanes: a single block of sixteen next states per input, rate
    // 1/5 (branch metrics picked lane by lane), a ceiling beyond 16 bits, and
    // branch metrics beyond 16 bits that send single steps to 32-bit lanes.
    add({.name = "K6 soft3", .K = 6, .generators = {053, 075}});
    add({.name = "K7 rate 1/5 soft2", .K = 7, .generators = {0117, 0127, 0155, 0171, 0133}, .softBits = 2});
    add({.name = "K7 soft3 ufix17", .K = 7, .generators = kK7, .metricWordLength = 17,
         .expectShort = ShortSteps::none});
    add({.name = "K7 out of range ufix16 input, ceiling 30000", .K = 7, .generators = kK7, .inputWordLength = 16,
         .branchWordLength = 20, .metricWordLength = 20, .maxVal = 30000, .outOfRange = true});
    add({.name = "K7 erasures", .K = 7, .generators = kK7, .selection = Selection::erasures});
    add({.name = "K7 puncturing", .K = 7, .generators = kK7, .selection = Selection::puncturing});
    add({.name = "K9 rate 1/3 punctured erasures", .K = 9, .generators = kK9r3,
         .selection = Selection::puncturedErasures});
    add({.name = "K7 truncated", .K = 7, .generators = kK7, .opMode = 2});
    add({.name = "K9 terminated", .K = 9, .generators = kK9, .opMode = 3, .depth = 45});
    add({.name = "K7 terminated, depth beyond the frame", .K = 7, .generators = kK7, .opMode = 3, .depth = 70});
    add({.name = "K7 continuous depth 0", .K = 7, .generators = kK7, .depth = 0});
    add({.name = "K7 continuous depth beyond the frame", .K = 7, .generators = kK7, .depth = 130});
    // Frames longer than a batch of staged steps (64), so that register runs
    // cross batches and frames, stop mid-batch where a step leaves them
    // (branch metrics beyond 16 bits, a candidate that may reach the
    // ceiling, saturation or wrapping) and resume; 32, 64, 128 and 256
    // states; long runs whose bound on the largest metric passes the
    // ceiling, so the metrics are searched again.
    add({.name = "K7 soft3 ufix16, 150 steps", .K = 7, .generators = kK7, .steps = 150,
         .expectRegisterRuns = true});
    add({.name = "K6 soft3, 150 steps", .K = 6, .generators = {053, 075}, .steps = 150, .expectRegisterRuns = true});
    add({.name = "K8 soft3, 150 steps", .K = 8, .generators = {0247, 0371}, .steps = 150,
         .expectRegisterRuns = true});
    add({.name = "K9 soft3 ufix12, 150 steps", .K = 9, .generators = kK9, .metricWordLength = 12,
         .expectShort = ShortSteps::all, .steps = 150, .expectRegisterRuns = true});
    add({.name = "K7 soft3 ufix9, 200 steps (bound searched again, candidates reaching the ceiling)", .K = 7,
         .generators = kK7, .metricWordLength = 9, .expectShort = ShortSteps::all, .steps = 200,
         .expectRegisterRuns = true});
    add({.name = "K7 hard ufix6, 200 steps", .K = 7, .generators = kK7, .softBits = 1, .metricWordLength = 6,
         .expectShort = ShortSteps::all, .steps = 200, .expectRegisterRuns = true});
    add({.name = "K7 soft3 sfix16 metrics, 150 steps", .K = 7, .generators = kK7, .metricSigned = true,
         .expectOverflow = true, .expectShort = ShortSteps::all, .steps = 150, .expectRegisterRuns = true});
    add({.name = "K7 soft3 ufix8 saturating, 150 steps", .K = 7, .generators = kK7, .metricWordLength = 8,
         .maxVal = 250, .expectOverflow = true, .expectShort = ShortSteps::all, .steps = 150,
         .expectRegisterRuns = true});
    add({.name = "K7 soft3 sfix6 wrapping, 150 steps", .K = 7, .generators = kK7, .metricWordLength = 6,
         .metricSigned = true, .metricOverflow = FXP_OVERFLOW_WRAP, .expectOverflow = true,
         .expectShort = ShortSteps::all, .steps = 150, .expectRegisterRuns = true});
    add({.name = "K7 out of range sfix8 input, 3-bit branch metrics, 150 steps", .K = 7, .generators = kK7,
         .inputSigned = true, .branchWordLength = 3, .metricWordLength = 12, .metricSigned = true,
         .outOfRange = true, .expectOverflow = true, .expectShort = ShortSteps::all, .steps = 150,
         .expectRegisterRuns = true});
    add({.name = "K7 out of range ufix16 input, ceiling 30000, 150 steps", .K = 7, .generators = kK7,
         .inputWordLength = 16, .branchWordLength = 20, .metricWordLength = 20, .maxVal = 30000,
         .outOfRange = true, .steps = 150, .expectRegisterRuns = true});
    add({.name = "K7 soft3 ufix17, 150 steps (no 16-bit lanes)", .K = 7, .generators = kK7, .metricWordLength = 17,
         .expectShort = ShortSteps::none, .steps = 150, .expectRegisterRuns = false});
    add({.name = "K7 rate 1/4, 150 steps (16 codewords: step by step)", .K = 7,
         .generators = {0117, 0127, 0155, 0171}, .steps = 150, .expectRegisterRuns = false});
    add({.name = "K9 rate 1/3 punctured erasures, 150 steps", .K = 9, .generators = kK9r3,
         .selection = Selection::puncturedErasures, .steps = 150, .expectRegisterRuns = true});
    add({.name = "K7 truncated, 150 steps", .K = 7, .generators = kK7, .opMode = 2, .steps = 150,
         .expectRegisterRuns = true});
    add({.name = "K9 terminated, 150 steps", .K = 9, .generators = kK9, .opMode = 3, .depth = 45, .steps = 150,
         .expectRegisterRuns = true});
    add({.name = "K7 terminated, depth 70, 150 steps", .K = 7, .generators = kK7, .opMode = 3, .depth = 70,
         .steps = 150, .expectRegisterRuns = true});
    add({.name = "K7 continuous depth 0, 150 steps", .K = 7, .generators = kK7, .depth = 0, .steps = 150,
         .expectRegisterRuns = true});
    add({.name = "K7 continuous depth 130, 150 steps", .K = 7, .generators = kK7, .depth = 130, .steps = 150,
         .expectRegisterRuns = true});
    for (const Case& c : cases) {
        expectSame<unsigned char>(c);
    }
    // Erasures given as doubles.
    expectSame<double>({.name = "K7 double erasures", .K = 7, .generators = kK7, .selection = Selection::erasures});
    expectSame<double>({.name = "K7 punctured double erasures", .K = 7, .generators = kK7,
                        .selection = Selection::puncturedErasures, .opMode = 2});
}

// The fixed-point rule where the metrics saturate: 2-bit state metrics with
// hard decisions on a rate 1/3 code (ceiling 1, candidates of up to 1 + 3
// saturating at 3). Setup refuses such a word length, so only a decoder
// built on buffers of its own runs it. Against a plain integer model of the
// rule, on the fixed-point values and on the raw paths alike; the candidate
// sums' saturations appear in the statistics published under "State metrics".
TEST(FixptFastPath, NarrowMetricsSaturateAsAnIntegerModelOfTheRule) {
    const Case c{.name = "K3 rate 1/3 hard ufix2", .K = 3, .generators = kK3r3, .softBits = 1, .metricWordLength = 2,
                 .depth = 8};
    const Trellis t(c.K, c.generators, c.newestOnTop);
    const std::vector<std::int64_t> values = codeValues(c, t, 1234);  // the values decode() feeds
    vfx::SaturatingModel model(t.states, t.n, c.depth, c.softBits, c.metricWordLength, t.out, t.next);
    const std::vector<double> expected = model.decode(std::vector<double>(values.begin(), values.end()));
    ASSERT_GT(model.candidateSaturations, 0u);
    for (const bool raw : {false, true}) {
        SCOPED_TRACE(raw ? "raw paths" : "fixed-point values");
        const auto r = decode<unsigned char>(c, raw);
        std::vector<double> decoded;
        for (const auto& frame : r.frameOutputs) decoded.insert(decoded.end(), frame.begin(), frame.end());
        EXPECT_EQ(decoded, expected);
        EXPECT_EQ(std::vector<std::int64_t>(r.sm.begin(), r.sm.end()), model.metric);
        std::uint32_t saturations = 0;
        double largest = 0.0;
        for (const Published& p : r.published) {
            if (p.label == "State metrics") {
                saturations += p.record.counters[1];
                largest = std::max(largest, p.record.maximum);
            }
        }
        EXPECT_EQ(saturations, model.candidateSaturations);  // only the candidate sums overflow
        EXPECT_EQ(largest, 3.0);                              // the top of two bits
    }
}

}  // namespace

// The combiner in fixed point, in models with fixed-point sources: outputs
// against the exact quotients of the stored integers, a zero energy, a
// short accumulator's saturations in the logged statistics; and a floating
// input with logging on, which takes the fixed-point values in its own type.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <map>
#include <random>

#include "callbackbridge/host_services.h"
#include "combiner_harness.h"
#include "ostbc_codes.h"
#include "sim/model_file.h"
#include "velnumeric/FixptLog.h"

namespace {

using cd = std::complex<double>;

// Collects every published statistics record by label for its lifetime.
class LogCapture {
public:
    LogCapture() {
        VELDSPFixpt::setFixptLogSink([this](SysObjAdaptorSFun*, const std::string& label,
                                            const VELDSPFixpt::FixptLogRecord& r) {
            for (int i = 0; i < 3; ++i) counters[label][static_cast<std::size_t>(i)] += r.counters[i];
        });
    }
    ~LogCapture() { VELDSPFixpt::setFixptLogSink(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::map<std::string, std::array<unsigned, 3>> counters;
};

sim::SourceSpec source(const std::vector<int>& dims, const std::vector<cd>& v, int type) {
    sim::SourceSpec s;
    s.complex = true;
    s.dataType = type;
    s.frameBased = true;
    s.frameSize = static_cast<int>(v.size());
    s.dims = dims;
    for (const cd& x : v) {
        s.re.push_back(x.real());
        s.im.push_back(x.imag());
    }
    return s;
}

struct Combined {
    std::vector<cd> out;
    int outType = -1;
};

// One frame through a model; `logging` is the model's min/max/overflow mode.
// The host fits full-precision products to its integer sizes where
// `hostFits` is set, as for a model file; the channel estimate has the type
// chType, or `type` for -1.
Combined combineInModel(const CombinerParams& p, const std::vector<int>& rxDims, const std::vector<cd>& rx,
                        const std::vector<int>& chDims, const std::vector<cd>& ch, int type, int logging = 1,
                        int simMode = 0, bool hostFits = false, int chType = -1) {
    sim::Model model("model");
    model.settings().needToCheckHWImplementation = hostFits;
    model.settings().minMaxOverflowLogging = logging;
    model.settings().simMode = simMode;
    model.addSource("rx", source(rxDims, rx, type));
    model.addSource("chan", source(chDims, ch, chType < 0 ? type : chType));
    model.addBlock("comb", "blkspacetimerx", sim::literalParams(p.literals()));
    model.addSink("snk");
    model.connect("rx", 0, "comb", 0);
    model.connect("chan", 0, "comb", 1);
    model.connect("comb", 0, "snk", 0);
    model.initialize();
    model.step();
    Combined c;
    const std::vector<double> v = model.block("comb").outputValues(0);
    for (std::size_t i = 0; i + 1 < v.size(); i += 2) c.out.emplace_back(v[i], v[i + 1]);
    c.outType = model.block("comb").output(0).dataType;
    model.terminate();
    return c;
}

// Multiples of 2^-fl of magnitude below 0.5 (so no partial-product sum
// reaches the top of its format).
std::vector<cd> grid(std::size_t n, int fl, std::mt19937& gen) {
    const int top = 1 << (fl - 1);
    std::uniform_int_distribution<int> u(-top + 1, top - 1);
    std::vector<cd> v(n);
    for (cd& x : v) x = cd(std::ldexp(u(gen), -fl), std::ldexp(u(gen), -fl));
    return v;
}

// The exact symbol sums and energy of one two-antenna block (as the test
// forms them with exact arithmetic on the dyadic values).
void twoAntennaExact(const cd& y1, const cd& y2, const cd& h1, const cd& h2, cd& s1, cd& s2) {
    const double e = std::norm(h1) + std::norm(h2);
    s1 = (std::conj(h1) * y1 + h2 * std::conj(y2)) / e;
    s2 = (std::conj(h2) * y1 - h1 * std::conj(y2)) / e;
}

}  // namespace

TEST(OstbcFixptCombining, FullPrecisionOutputsLieWithinOneStepOfTheExactQuotient) {
    const int fl = 14;
    const int type = sysobj::host::registerFixptType(true, 16, fl);
    std::mt19937 gen(21);
    const int slots = 16;
    const std::vector<cd> rx = grid(slots, fl, gen);
    std::vector<cd> ch = grid(2 * slots, fl, gen);
    LogCapture logs;
    const Combined c = combineInModel(combinerCode(2, 1.0, 1), {slots, 1}, rx, {slots, 2}, ch, type);
    // D = A: (16 + 16 + 1) + 1 bits for two terms, fraction 2 * 14.
    EXPECT_EQ(c.outType, sysobj::host::registerFixptType(true, 34, 28));
    const double step = std::ldexp(1.0, -28);
    ASSERT_EQ(c.out.size(), static_cast<std::size_t>(slots));
    for (int j = 0; j < slots / 2; ++j) {
        cd s1, s2;
        twoAntennaExact(rx[2 * j], rx[2 * j + 1], ch[2 * j], ch[slots + 2 * j], s1, s2);
        // A quotient beyond the output's range saturates; these stay inside.
        if (std::abs(s1.real()) < 16 && std::abs(s1.imag()) < 16) {
            EXPECT_LE(std::abs(c.out[2 * j].real() - s1.real()), step) << j;
            EXPECT_LE(std::abs(c.out[2 * j].imag() - s1.imag()), step) << j;
        }
        if (std::abs(s2.real()) < 16 && std::abs(s2.imag()) < 16) {
            EXPECT_LE(std::abs(c.out[2 * j + 1].real() - s2.real()), step) << j;
            EXPECT_LE(std::abs(c.out[2 * j + 1].imag() - s2.imag()), step) << j;
        }
    }
    EXPECT_EQ(logs.counters["Accumulator"][0] + logs.counters["Accumulator"][1], 0u);
}

TEST(OstbcFixptCombining, ZeroEnergyGivesZeroAndCountsTheEvent) {
    const int type = sysobj::host::registerFixptType(true, 16, 14);
    // Block 0: h1 = 0.5, h2 = 0: s1 = y1 / h1 = (1, 0.5), s2 = -conj(y2) / h1 = (-0.5, -1).
    // Block 1: every estimate zero.
    const std::vector<cd> rx{{0.5, 0.25}, {0.25, -0.5}, {0.5, 0.25}, {0.25, -0.5}};
    const std::vector<cd> ch{{0.5, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
    LogCapture logs;
    const Combined c = combineInModel(combinerCode(2, 1.0, 1), {4, 1}, rx, {4, 2}, ch, type);
    ASSERT_EQ(c.out.size(), 4u);
    EXPECT_EQ(c.out[0], cd(1.0, 0.5));
    EXPECT_EQ(c.out[1], cd(-0.5, -1.0));
    EXPECT_EQ(c.out[2], cd(0.0, 0.0));
    EXPECT_EQ(c.out[3], cd(0.0, 0.0));
    EXPECT_GE(logs.counters["Outport"][1], 2u);
}

TEST(OstbcFixptCombining, ShortAccumulatorSaturationsAreLogged) {
    const int type = sysobj::host::registerFixptType(true, 16, 14);
    std::mt19937 gen(3);
    const std::vector<cd> rx = grid(8, 14, gen);
    const std::vector<cd> ch = grid(16, 14, gen);
    CombinerParams p = combinerCode(2, 1.0, 1);
    p.set(4, "2").set(8, "3").set(9, "6").set(10, "28");  // saturate; accumulator (6, 28): |sum| < 2^-23
    LogCapture logs;
    combineInModel(p, {8, 1}, rx, {8, 2}, ch, type);
    EXPECT_GT(logs.counters["Accumulator"][1], 0u);
}

TEST(OstbcFixptCombining, FloatingInputWithLoggingComputesInItsOwnType) {
    std::mt19937 gen(8);
    std::normal_distribution<double> g(0.0, 1.0);
    for (const CodeTable& code : allCodes()) {
        const int slots = 2 * code.T;
        std::vector<cd> rx(static_cast<std::size_t>(2 * slots)), ch(static_cast<std::size_t>(2 * slots * code.numTx));
        for (cd& v : rx) v = cd(g(gen), g(gen));
        for (cd& v : ch) v = cd(g(gen), g(gen));
        const CombinerParams p = combinerCode(code.numTx, code.rate, 2);
        const std::vector<int> rxDims{slots, 2}, chDims{slots, code.numTx, 2};
        for (int type : {0, 1}) {
            Combined plain, logged;
            {
                LogCapture logs;
                plain = combineInModel(p, rxDims, rx, chDims, ch, type, 0);
                EXPECT_TRUE(logs.counters.empty()) << code.name;
            }
            {
                LogCapture logs;
                logged = combineInModel(p, rxDims, rx, chDims, ch, type, 1);
                EXPECT_EQ(logs.counters.count("Accumulator"), 1u) << code.name;
                EXPECT_EQ(logs.counters.count("Energy accumulator"), 1u) << code.name;
            }
            for (int simMode : {2, 3}) {
                LogCapture logs;
                const Combined fast = combineInModel(p, rxDims, rx, chDims, ch, type, 1, simMode);
                EXPECT_TRUE(logs.counters.empty()) << code.name << " mode " << simMode;
                EXPECT_EQ(fast.out, plain.out);
            }
            ASSERT_EQ(plain.out.size(), logged.out.size());
            const double tol = type == 0 ? 1e-14 : 1e-5;
            for (std::size_t i = 0; i < plain.out.size(); ++i) {
                EXPECT_NEAR(logged.out[i].real(), plain.out[i].real(), tol * (1 + std::abs(plain.out[i])))
                    << code.name << " type " << type;
                EXPECT_NEAR(logged.out[i].imag(), plain.out[i].imag(), tol * (1 + std::abs(plain.out[i])))
                    << code.name << " type " << type;
            }
        }
    }
}

// A complex product sums its partial products into the product-output
// format Q, one bit wider than the partial products' P: the product of the
// most negative values, conj(-2 - 2i)·(-2 - 2i) = 8, needs that bit (full
// precision P is 32 bits with 28 fraction bits, range ±8). The energy runs
// in a wider specified format, so only the symbol sum could lose it.
TEST(OstbcFixptCombining, FullPrecisionProductKeepsItsTopBit) {
    const int type = sysobj::host::registerFixptType(true, 16, 14);
    const std::vector<cd> rx{{-2, -2}, {0, 0}};
    const std::vector<cd> ch{{-2, -2}, {0, 0}, {0, 0}, {0, 0}};
    const CombinerParams p = combinerCode(2, 1.0, 1).set(11, "3").set(12, "40").set(13, "28");
    const Combined c = combineInModel(p, {2, 1}, rx, {2, 2}, ch, type);
    ASSERT_EQ(c.out.size(), 2u);
    EXPECT_EQ(c.out[0], cd(1.0, 0.0));
    EXPECT_EQ(c.out[1], cd(0.0, 0.0));
}

// As a model file runs it, the host fitting full-precision products to its
// 32-bit int: one received sample 5 over a channel estimate 1. The 32 bits of
// an int16 product hold it whole: 5 + 0i. An int32 product (64 bits, fraction
// length 0) would give up its 32 lowest bits, all integer bits, and the 5
// with them: refused before the first step, naming parameter 5, the int's
// size and the bits, as int32 with int16 (16 bits) is; the energy products
// of an int32 estimate name parameter 11. Fraction bits go first:
// sfix32_En31 inputs give up 32 of their 62 and run. With the product output
// specified (40/1) an int32 combiner runs, 5 + 0i.
TEST(OstbcFixptCombining, FullPrecisionFittedToTheHostsIntegerKeepsWholeValuesOrIsRefused) {
    // One two-antenna block, through a model with the host's settings.
    const auto combine = [](const CombinerParams& p, const std::vector<cd>& rx, const std::vector<cd>& ch, int rxType,
                            int chType) { return combineInModel(p, {2, 1}, rx, {2, 2}, ch, rxType, 0, 0, true, chType).out; };
    const std::vector<cd> five{{5, 0}, {0, 0}}, one{{1, 0}, {0, 0}, {0, 0}, {0, 0}};
    const int int16 = 4, int32 = 6;
    const CombinerParams fullPrecision = combinerCode(2, 1.0, 1);
    EXPECT_EQ(combine(fullPrecision, five, one, int16, int16), (std::vector<cd>{{5, 0}, {0, 0}}));
    const int sfix32En31 = sysobj::host::registerFixptType(true, 32, 31);
    const std::vector<cd> half{{0.5, 0}, {0, 0}}, halfGain{{0.5, 0}, {0, 0}, {0, 0}, {0, 0}};
    EXPECT_EQ(combine(fullPrecision, half, halfGain, sfix32En31, sfix32En31), (std::vector<cd>{{1, 0}, {0, 0}}));

    struct Refused {
        const char* name;
        CombinerParams params;
        int rxType, chType;
        const char* text;
        const char* detail;
    };
    const Refused rows[] = {
        {"int32 with int32", fullPrecision, int32, int32,
         "Parameter 5 (Product output mode): full precision fits each product into the 32-bit integer of the "
         "production hardware, which here gives up 32 of the product's integer bits",
         "parameter 5 is 1, input 0 is int32, input 1 is int32: a product of 64 bits with fraction length 0 fitted "
         "to 32 bits with fraction length -32"},
        {"int32 with int16", fullPrecision, int32, int16, "which here gives up 16 of the product's integer bits",
         "input 0 is int32, input 1 is int16: a product of 48 bits"},
        {"int16 with an int32 estimate, the product specified", combinerCode(2, 1.0, 1).set(5, "2").set(6, "40").set(7, "1"),
         int16, int32, "Parameter 11 (Energy product output mode): full precision fits each product into the 32-bit",
         "parameter 11 is 1, input 1 is int32 with itself: a product of 64 bits"},
    };
    for (const Refused& r : rows) {
        SCOPED_TRACE(r.name);
        try {
            combine(r.params, five, one, r.rxType, r.chType);
            ADD_FAILURE() << "ran";
        } catch (const sim::BlockError& e) {
            EXPECT_EQ(e.id(), "comm:system:fullPrecProdLosesValues");
            EXPECT_NE(e.text().find(r.text), std::string::npos) << e.text();
            EXPECT_NE(e.detail().find(r.detail), std::string::npos) << e.detail();
        }
    }
    const CombinerParams specified = combinerCode(2, 1.0, 1).set(5, "2").set(6, "40").set(7, "1").set(11, "2");
    EXPECT_EQ(combine(specified, five, one, int32, int32), (std::vector<cd>{{5, 0}, {0, 0}}));
}

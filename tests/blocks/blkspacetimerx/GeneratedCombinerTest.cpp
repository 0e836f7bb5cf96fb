// The generated combiner, compiled with the system compiler (-Werror) and run
// beside the simulation over several frames: the five codes, one, two and
// eight receive antennas, the four layouts of the received signal, fixed and
// variable size, double, single and fixed point, bit for bit (both divide
// by the complex energy in the same steps: signed zeros, a zero energy and
// infinite sums included).
#include <emit/block_capture.h>
#include <emit/comparison_rules.h>
#include <emit/portable_c.h>
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "callbackbridge/host_services.h"
#include "combiner_harness.h"
#include "random_parity_sweep.h"
#include "sim/errors.h"
#include "sim/model_file.h"

namespace {

using Dims = std::vector<int>;

struct Code {
    int numTx;
    double rate;
};
const std::vector<Code> kCodes = {{2, 1.0}, {3, 0.75}, {3, 0.5}, {4, 0.75}, {4, 0.5}};

sim::SourceSpec source(const Dims& dims, int type, std::mt19937& gen, const std::vector<Dims>& variable = {}) {
    sim::SourceSpec s;
    s.complex = true;
    s.dataType = type;
    s.dims = dims;
    s.variableDims = variable;
    s.cyclic = true;
    int n = 1;
    for (int d : dims) n *= d;
    s.frameSize = n;
    std::normal_distribution<double> g(0.0, 1.0);
    for (int i = 0; i < 3 * n; ++i) {
        s.re.push_back(g(gen));
        s.im.push_back(g(gen));
    }
    return s;
}

std::unique_ptr<sim::Model> model(const CombinerParams& p, const sim::SourceSpec& rx, const sim::SourceSpec& ch) {
    auto m = std::make_unique<sim::Model>("model");
    m->addSource("rx", rx);
    m->addSource("chan", ch);
    m->addBlock("comb", "blkspacetimerx", sim::literalParams(p.literals()));
    m->addSink("snk");
    m->connect("rx", 0, "comb", 0);
    m->connect("chan", 0, "comb", 1);
    m->connect("comb", 0, "snk", 0);
    return m;
}

// The received and channel-estimate dimensions of each layout: rows C = 2
// streams or one, time D = 8 slots.
struct Layout {
    std::string name;
    Dims rx, ch;
};
std::vector<Layout> layouts(int numTx, int numRx) {
    if (numRx == 1) return {{"column", {8, 1}, {8, numTx}}, {"rows", {2, 8}, {2, 8, numTx}}};
    return {{"column per antenna", {8, numRx}, {8, numTx, numRx}}, {"rows per antenna", {2, 8, numRx}, {2, 8, numTx, numRx}}};
}

std::string runParity(const std::string& name, const CombinerParams& p, const sim::SourceSpec& rx,
                      const sim::SourceSpec& ch, int steps = 3, bool hardwareCheck = true) {
    SCOPED_TRACE(name);
    auto m = model(p, rx, ch);
    m->settings().needToCheckHWImplementation = hardwareCheck;
    emit::SimParity parity(*m, "comb");
    if (p.p[4] == "2") sweep::expectNoWrappedValueArithmetic(parity.source());
    const emit::Difference init = parity.checkInitialization();
    EXPECT_FALSE(init.found) << init.describe();
    const emit::Difference d = parity.run(steps);
    EXPECT_FALSE(d.found) << d.describe();
    return parity.source();
}

std::string codeName(const Code& c, int numRx) {
    return std::to_string(c.numTx) + " tx rate " + std::to_string(c.rate) + ", " + std::to_string(numRx) + " rx";
}

TEST(OstbcCombinerGeneratedCode, EveryCodeAntennaCountAndLayout) {
    std::mt19937 gen(11);
    for (const Code& c : kCodes) {
        for (int numRx : {1, 2, 8}) {
            for (const Layout& l : layouts(c.numTx, numRx)) {
                runParity(codeName(c, numRx) + ", " + l.name, combinerCode(c.numTx, c.rate, numRx),
                          source(l.rx, 0, gen), source(l.ch, 0, gen));
            }
        }
    }
}

TEST(OstbcCombinerGeneratedCode, SingleAndVariableSize) {
    std::mt19937 gen(12);
    for (const Code& c : kCodes) {
        for (int numRx : {1, 2}) {
            for (const Layout& l : layouts(c.numTx, numRx)) {
                const std::string name = codeName(c, numRx) + ", " + l.name;
                runParity(name + ", single", combinerCode(c.numTx, c.rate, numRx), source(l.rx, 1, gen),
                          source(l.ch, 1, gen));
                // Variable size: the time axis shrinks to one code block and to
                // none; streams by rows also to one stream of no time slots.
                const bool columnFirst = l.rx.size() == 2 && l.name.rfind("column", 0) == 0;
                const int T = c.numTx == 2 ? 2 : 4;
                std::vector<Dims> rxNow = {l.rx}, chNow = {l.ch};
                for (int slots : {T, 0}) {
                    Dims r = l.rx, h = l.ch;
                    r[columnFirst ? 0 : 1] = slots;
                    h[columnFirst ? 0 : 1] = slots;
                    rxNow.push_back(r);
                    chNow.push_back(h);
                    if (!columnFirst && slots == 0) {
                        r[0] = h[0] = 1;
                        rxNow.push_back(r);
                        chNow.push_back(h);
                    }
                }
                runParity(name + ", variable", combinerCode(c.numTx, c.rate, numRx), source(l.rx, 0, gen, rxNow),
                          source(l.ch, 0, gen, chNow), static_cast<int>(rxNow.size()) + 1);
            }
        }
    }
}

TEST(OstbcCombinerGeneratedCode, ShapeOfTheCode) {
    std::mt19937 gen(15);
    const std::string c = runParity("4 tx rate 3/4", combinerCode(4, 0.75, 2), source({8, 2}, 0, gen),
                                    source({8, 4, 2}, 0, gen), 1);
    const size_t from = c.find("void comb_output(");
    const std::string body = c.substr(from, c.find("\n}\n", from) - from);
    // Twelve product terms and four energy terms per receive antenna, one
    // division per symbol, and the empty output-size function of fixed sizes.
    size_t products = 0;
    for (size_t at = body.find("divtyMult ="); at != std::string::npos; at = body.find("divtyMult =", at + 1)) ++products;
    EXPECT_EQ(products, 14u) << body;  // the declaration, the clear and twelve terms
    size_t energies = 0;
    for (size_t at = body.find("chEgyMult ="); at != std::string::npos; at = body.find("chEgyMult =", at + 1)) ++energies;
    EXPECT_EQ(energies, 6u) << body;  // the declaration, the clear and four terms
    EXPECT_NE(c.find("void comb_outputDims(comb_ctx* ctx)\n{\n    (void)ctx;\n}"), std::string::npos);
}

// A floating input with logging on runs the simulation's fixed-point cache on
// floating storage; the generated code computes in the input's own type.
TEST(OstbcCombinerGeneratedCode, FloatingInputWithLogging) {
    std::mt19937 gen(19);
    for (int type : {0, 1}) {
        auto m = model(combinerCode(4, 0.75, 2), source({8, 2}, type, gen), source({8, 4, 2}, type, gen));
        m->settings().minMaxOverflowLogging = 1;
        SCOPED_TRACE(type);
        emit::SimParity parity(*m, "comb");
        EXPECT_FALSE(parity.checkInitialization().found);
        const emit::Difference d = parity.run(3);
        EXPECT_FALSE(d.found) << d.describe();
    }
}

// Fixed point: the dialog's word lengths, rounding and overflow, bit for bit.
TEST(OstbcCombinerGeneratedCode, FixedPoint) {
    std::mt19937 gen(16);
    const int sfix16En12 = sysobj::host::registerFixptType(true, 16, 12);
    struct Case {
        std::string name;
        CombinerParams params;
        bool within64Bits = false;  // else the energy's square or the sums need more
    };
    const std::vector<Case> cases = {
        {"full precision, wrap", combinerCode(2, 1.0, 1)},
        {"full precision, saturate", combinerCode(4, 0.75, 2).set(4, "2")},
        {"specified lengths, saturate", combinerCode(4, 0.75, 2)
                                            .set(4, "2").set(5, "2").set(6, "20").set(7, "14")
                                            .set(8, "3").set(9, "22").set(10, "14")
                                            .set(11, "3").set(12, "18").set(13, "12")
                                            .set(14, "4").set(15, "20").set(16, "12")
                                            .set(17, "2").set(18, "16").set(19, "10"),
         true},
        {"specified accumulator and division, wrap, rounding 4", combinerCode(3, 0.5, 1)
                                                                      .set(3, "4").set(8, "3").set(9, "18").set(10, "12")
                                                                      .set(17, "2").set(18, "12").set(19, "8")},
        {"specified lengths, wrap, rounding 4", combinerCode(3, 0.5, 1)
                                                     .set(3, "4").set(5, "2").set(6, "18").set(7, "14")
                                                     .set(8, "3").set(9, "18").set(10, "12")
                                                     .set(17, "2").set(18, "12").set(19, "8")},
    };
    for (const Case& c : cases) {
        const int numTx = c.params.p[0] == "1" ? 2 : (c.params.p[0] == "2" ? 3 : 4);
        const int numRx = std::stoi(c.params.p[2]);
        bool first = true;
        for (const Layout& l : layouts(numTx, numRx)) {
            const std::string code =
                runParity(c.name + ", " + l.name, c.params, source(l.rx, sfix16En12, gen), source(l.ch, sfix16En12, gen));
            if (!c.within64Bits || !first) continue;
            first = false;
            // Every format within 64 bits, the division's included: no
            // 128-bit type, so the unit compiles for a 32-bit target too.
            EXPECT_EQ(code.find("__int128"), std::string::npos) << c.name;
            EXPECT_EQ(emit::portabilityErrors(code), "") << c.name;
        }
    }
}

// Full precision fitted to the target's integer sizes (the product and its
// partial products in the 32-bit int of the production hardware).
TEST(OstbcCombinerGeneratedCode, FixedPointHardwareIntegerSizes) {
    std::mt19937 gen(20);
    const int sfix16En12 = sysobj::host::registerFixptType(true, 16, 12);
    auto m = model(combinerCode(2, 1.0, 2), source({8, 2}, sfix16En12, gen), source({8, 2, 2}, sfix16En12, gen));
    m->settings().needToCheckHWImplementation = true;
    emit::SimParity parity(*m, "comb");
    EXPECT_FALSE(parity.checkInitialization().found);
    const emit::Difference d = parity.run(3);
    EXPECT_FALSE(d.found) << d.describe();
}

// Fixed point with an energy that quantises to zero while the sums do not
// (a two-bit energy accumulator): 0 + 0i on both sides.
TEST(OstbcCombinerGeneratedCode, FixedPointEnergyQuantisedToZero) {
    std::mt19937 gen(18);
    const int sfix16En12 = sysobj::host::registerFixptType(true, 16, 12);
    sim::SourceSpec rx = source({8, 1}, sfix16En12, gen);
    sim::SourceSpec ch = source({8, 2}, sfix16En12, gen);
    for (double& v : ch.re) v *= 0.05;
    for (double& v : ch.im) v *= 0.05;
    const CombinerParams p = combinerCode(2, 1.0, 1).set(4, "2").set(14, "4").set(15, "8").set(16, "2");
    runParity("energy quantised to zero", p, rx, ch);
}

using Samples = std::vector<std::complex<double>>;  // one frame, in storage order

// A complex source of the given frames, cycled.
sim::SourceSpec samples(const Dims& dims, int type, const std::vector<Samples>& frames) {
    sim::SourceSpec s;
    s.complex = true;
    s.dataType = type;
    s.dims = dims;
    s.cyclic = true;
    int n = 1;
    for (int d : dims) n *= d;
    s.frameSize = n;
    for (const Samples& f : frames) {
        for (int i = 0; i < n; ++i) {
            s.re.push_back(f[static_cast<size_t>(i) % f.size()].real());
            s.im.push_back(f[static_cast<size_t>(i) % f.size()].imag());
        }
    }
    return s;
}

// Three frames of a signed format (wl, fl), its extremes among random values.
sim::SourceSpec extremes(const Dims& dims, int type, int wl, int fl, std::uint64_t seed) {
    sweep::Draw draw(seed);
    int n = 1;
    for (int d : dims) n *= d;
    std::vector<Samples> frames(3);
    for (Samples& f : frames)
        for (int i = 0; i < n; ++i)
            f.emplace_back(draw.valueOf({true, wl, fl}, 3), draw.valueOf({true, wl, fl}, 3));
    return samples(dims, type, frames);
}

// Fixed point at the extremes of the inputs' types and with intermediates
// wider than 64 and 128 bits, bit for bit: quotients at int16, the conjugate
// of the most negative value in its own format (wrapped or saturated), an
// explicit product format with full-precision energies, wide accumulators
// and energies (the division's sums up to 2^255); products fitted to the
// host's 32-bit int where that gives up fraction bits only (full precision
// of int32 inputs, which would give up integer bits there, is refused, so
// those rows keep their 64-bit products).
TEST(OstbcCombinerGeneratedCode, FixedPointExtremesAndWideFormats) {
    using sysobj::host::kInt16;
    using sysobj::host::kInt32;
    using sysobj::host::kInt8;
    const int sfix8En6 = sysobj::host::registerFixptType(true, 8, 6);
    const int sfix32En31 = sysobj::host::registerFixptType(true, 32, 31);
    struct Row {
        std::string name;
        CombinerParams params;
        sim::SourceSpec rx, ch;
        bool hardwareCheck = true;
    };
    // Received (0 + 1i, 0), channel h1 = i, h2 = (most negative) i: the
    // energy's conj(h2)·h2 is -(most negative)^2 where the conjugate wraps.
    const auto pairRx = [](int type) { return samples({2, 1}, type, {{{0, 1}, {0, 0}}}); };
    const auto pairCh = [](int type, double lo) { return samples({2, 2}, type, {{{0, 1}, {0, 0}, {0, lo}, {0, 0}}}); };
    const std::vector<Row> rows = {
        {"int16, 3 tx rate 3/4, full precision, nearest", combinerCode(3, 0.75, 1).set(3, "2"),
         extremes({8, 1}, kInt16, 16, 0, 1), extremes({8, 3}, kInt16, 16, 0, 2), false},
        {"int16, 3 tx rate 3/4, full precision, nearest, hardware sizes", combinerCode(3, 0.75, 1).set(3, "2"),
         extremes({8, 1}, kInt16, 16, 0, 13), extremes({8, 3}, kInt16, 16, 0, 14)},
        {"int8, accumulator and division output int32 as the product's, nearest",
         combinerCode(3, 0.75, 1).set(3, "2").set(8, "2"), extremes({8, 1}, kInt8, 8, 0, 15),
         extremes({8, 3}, kInt8, 8, 0, 16)},
        {"sfix8_En6 received -2i conjugated, wrap", combinerCode(2, 1.0, 1),
         samples({2, 1}, sfix8En6, {{{0.5, 1.25}, {-1, -2}}}), samples({2, 2}, sfix8En6, {{{1, 0.5}, {0, 0}, {-0.75, 1.5}, {0, 0}}})},
        {"sfix8_En6 received -2i conjugated, saturate", combinerCode(2, 1.0, 1).set(4, "2"),
         samples({2, 1}, sfix8En6, {{{0.5, 1.25}, {-1, -2}}}), samples({2, 2}, sfix8En6, {{{1, 0.5}, {0, 0}, {-0.75, 1.5}, {0, 0}}})},
        {"sfix32_En31, product 64/60, full-precision energies fitted to 32 bits, division 32/16",
         combinerCode(2, 1.0, 1).set(5, "2").set(6, "64").set(7, "60").set(17, "2").set(18, "32").set(19, "16"),
         extremes({8, 1}, sfix32En31, 32, 31, 3), extremes({8, 2}, sfix32En31, 32, 31, 4)},
        {"int32, product 64/2, full-precision energies, division 32/16, no hardware sizes",
         combinerCode(2, 1.0, 1).set(5, "2").set(6, "64").set(7, "2").set(17, "2").set(18, "32").set(19, "16"),
         extremes({8, 1}, kInt32, 32, 0, 5), extremes({8, 2}, kInt32, 32, 0, 6), false},
        {"int32, 4 tx, 2 rx, energy product 64/62", combinerCode(4, 0.75, 2).set(11, "3").set(12, "64").set(13, "62"),
         extremes({8, 2}, kInt32, 32, 0, 7), extremes({8, 4, 2}, kInt32, 32, 0, 8), false},
        {"sfix32_En31, 4 tx, 2 rx, products fitted to 32 bits, energy product 64/62",
         combinerCode(4, 0.75, 2).set(11, "3").set(12, "64").set(13, "62"), extremes({8, 2}, sfix32En31, 32, 31, 17),
         extremes({8, 4, 2}, sfix32En31, 32, 31, 18)},
        {"int16, accumulator 90/4, full-precision energy", combinerCode(2, 1.0, 1).set(8, "3").set(9, "90").set(10, "4"),
         extremes({8, 1}, kInt16, 16, 0, 9), extremes({8, 2}, kInt16, 16, 0, 10), false},
        {"int32, accumulator and energy accumulator 128/2, saturate",
         combinerCode(4, 0.5, 2).set(4, "2").set(8, "3").set(9, "128").set(10, "2").set(14, "3"),
         extremes({8, 2}, kInt32, 32, 0, 11), extremes({8, 4, 2}, kInt32, 32, 0, 12), false},
        {"int8 conjugate pair, wrap, ceiling", combinerCode(2, 1.0, 1), pairRx(kInt8), pairCh(kInt8, -128)},
        {"int16 conjugate pair, wrap, ceiling", combinerCode(2, 1.0, 1), pairRx(kInt16), pairCh(kInt16, -32768)},
        {"int32 conjugate pair, wrap, ceiling", combinerCode(2, 1.0, 1), pairRx(kInt32), pairCh(kInt32, -2147483648.0),
         false},
    };
    for (const Row& r : rows) runParity(r.name, r.params, r.rx, r.ch, 3, r.hardwareCheck);
}

// An int16 combiner whose specified formats have at most 64 bits compiles
// for a 32-bit target, bit for bit: every format 32 bits (the division's
// operands, sums of products of 32-bit sums and energies, have 65 bits), a
// 64-bit accumulator (products of 96 bits), every format 64 bits (129), each
// formed in 64-bit words without a 128-bit type; with int16 extremes,
// wrapping and saturating.
TEST(OstbcCombinerGeneratedCode, FormatsOfUpTo64BitsNeedNo128BitType) {
    using sysobj::host::kInt16;
    // every specified format of wl bits with fraction length wl / 2, the
    // accumulator of accWl
    const auto allSpecified = [](int wl, int accWl) {
        const std::string w = std::to_string(wl), f = std::to_string(wl / 2);
        return combinerCode(2, 1.0, 2)
            .set(5, "2").set(6, w).set(7, f)
            .set(8, "3").set(9, std::to_string(accWl)).set(10, f)
            .set(11, "3").set(12, w).set(13, f)
            .set(14, "4").set(15, w).set(16, f)
            .set(17, "2").set(18, w).set(19, f);
    };
    const struct {
        std::string name;
        CombinerParams params;
    } rows[] = {
        {"every format 32 bits", allSpecified(32, 32)},
        {"every format 32 bits, saturate", allSpecified(32, 32).set(4, "2")},
        {"a 64-bit accumulator", allSpecified(32, 64)},
        {"every format 64 bits, saturate, nearest", allSpecified(64, 64).set(3, "2").set(4, "2")},
    };
    std::uint64_t seed = 40;
    for (const auto& r : rows) {
        const std::string code = runParity("int16, " + r.name, r.params, extremes({8, 2}, kInt16, 16, 0, seed),
                                           extremes({8, 2, 2}, kInt16, 16, 0, seed + 1));
        seed += 2;
        EXPECT_EQ(code.find("__int128"), std::string::npos) << r.name;
        EXPECT_EQ(emit::portabilityErrors(code), "") << r.name;
    }
}

// Int16 inputs of magnitude 32000 with the products at full precision in the
// hardware's 32-bit int, the accumulator as the product output and the
// energy accumulator as the energy product (int32 sums that stay int32):
// two such products, or two energies, leave the range; the generated code
// saturates or wraps them as the simulation does, for every code (it
// wrapped them where the block saturates). Each row is the page's
// two-antenna model scaled up, or its like for three and four antennas.
TEST(OstbcCombinerGeneratedCode, SumsInTheProductsOwnInt32Format) {
    using sysobj::host::kInt16;
    // parts of +-32000, their signs in a pattern of the seed
    const auto magnitude32000 = [](const Dims& dims, int seed) {
        Samples f;
        const int n = dims[0] * dims[1];
        for (int i = 0; i < n; ++i)
            f.emplace_back((i * 5 + seed) % 3 == 0 ? -32000.0 : 32000.0, (i * 7 + seed) % 4 == 1 ? -32000.0 : 32000.0);
        return samples(dims, kInt16, {f});
    };
    const auto sameFormats = [](const Code& c, int numRx, const char* overflow) {
        return combinerCode(c.numTx, c.rate, numRx)
            .set(4, overflow).set(5, "1").set(8, "2").set(11, "1").set(14, "2")
            .set(17, "2").set(18, "32").set(19, "16");
    };
    for (const Code& c : kCodes) {
        const int T = c.numTx == 2 ? 2 : 4;
        for (const char* overflow : {"2", "1"}) {
            const std::string name = codeName(c, 1) + (overflow[0] == '2' ? ", saturate" : ", wrap");
            runParity(name, sameFormats(c, 1, overflow), magnitude32000({T, 1}, c.numTx), magnitude32000({T, c.numTx}, 2 * c.numTx + 1));
        }
    }
    // the page's model (received [-3+7i 1-1i], channel [1+2i 1+2i 3-1i 3-1i]),
    // each part +-32000 with the page's sign
    runParity("page model, parts of magnitude 32000, saturate", sameFormats(kCodes[0], 1, "2"),
              samples({2, 1}, kInt16, {{{-32000, 32000}, {32000, -32000}}}),
              samples({2, 2}, kInt16, {{{32000, 32000}, {32000, 32000}, {32000, -32000}, {32000, -32000}}}));
}

// Worked by hand: Alamouti, int16, every channel estimate -32768, received
// [16384, 0], those formats, saturating: s1 = s2 = -2^29 over the energy
// 2 * 2^30 = 2^31, which saturates to 2^31 - 1: -0.25 at fraction 16 on
// both sides (the generated code wrapped the energy to -2^31: +0.25).
TEST(OstbcCombinerGeneratedCode, SumsInTheProductsOwnInt32FormatWorkedByHand) {
    using sysobj::host::kInt16;
    const CombinerParams p = combinerCode(2, 1.0, 1)
                                 .set(4, "2").set(5, "1").set(8, "2").set(11, "1").set(14, "2")
                                 .set(17, "2").set(18, "32").set(19, "16");
    auto m = model(p, samples({2, 1}, kInt16, {{{16384, 0}, {0, 0}}}),
                   samples({2, 2}, kInt16, {{{-32768, 0}, {-32768, 0}, {-32768, 0}, {-32768, 0}}}));
    emit::SimParity parity(*m, "comb");
    EXPECT_FALSE(parity.checkInitialization().found);
    const emit::Difference d = parity.run(1);
    EXPECT_FALSE(d.found) << d.describe();
    const sim::SinkData& out = m->block("snk").sinkData();
    EXPECT_EQ(out.re, (std::vector<double>{-0.25, -0.25}));
    EXPECT_EQ(out.im, (std::vector<double>{0.0, 0.0}));
    sweep::expectNoWrappedValueArithmetic(parity.source());
    // strict C99 for both compilers (the division's 128-bit sums keep the
    // unit from a 32-bit target)
    EXPECT_EQ(emit::compileErrors(parity.source(), emit::CTarget::GccC99Pedantic), "");
    EXPECT_EQ(emit::compileErrors(parity.source(), emit::CTarget::ClangC99), "");
}

// Sums whose exact value needs more than the 256 bits generated code holds
// (an accumulator far finer than the products) are refused at code
// generation, naming the inputs, the specified formats' parameters and the
// bits; the simulation runs such a model.
TEST(OstbcCombinerGeneratedCode, SumsBeyondTheWidestIntermediateAreRefusedNamingTheFormats) {
    std::mt19937 gen(21);
    const int sfix16En12 = sysobj::host::registerFixptType(true, 16, 12);
    // product output 32 bits of fraction 24 (the hardware's int): the sum
    // with an accumulator of fraction 400 needs 9 + 400 bits
    const CombinerParams p = combinerCode(2, 1.0, 1).set(8, "3").set(9, "128").set(10, "400");
    auto m = model(p, source({8, 1}, sfix16En12, gen), source({8, 2}, sfix16En12, gen));
    std::string id, text, detail;
    try {
        emit::SimParity parity(*m, "comb");
    } catch (const sim::BlockError& e) {
        id = e.id();
        text = e.text();
        detail = e.detail();
    }
    EXPECT_EQ(id, "comm:system:fixptCodeTooWide");
    EXPECT_NE(text.find("input 0 (sfix16_En12), input 1 (sfix16_En12), Parameter 9 (Accumulator word length) and "
                        "Parameter 10 (Accumulator fraction length) give sums whose exact value needs 409 bits"),
              std::string::npos)
        << text;
    EXPECT_EQ(detail, "parameter 9 is 128, parameter 10 is 400");
    auto run = model(p, source({8, 1}, sfix16En12, gen), source({8, 2}, sfix16En12, gen));
    EXPECT_NO_THROW(run->run(2));
}

// Floating-point symbol sums with an infinite part (finite inputs whose
// products overflow, an infinite input) and energies that overflow: the
// same NaN and infinite parts on both sides.
TEST(OstbcCombinerGeneratedCode, FloatingSumsWithInfiniteParts) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        std::string name;
        int type;
        Samples rx, ch;
    };
    const std::vector<Row> rows = {
        {"single received 3e38 + 1i, channel 2e19", 1, {{3e38, 1}, {1, -2}}, {{2e19, 0}, {2e19, 0}, {1, 1}, {1, 1}}},
        {"double, an infinite received part", 0, {{inf, 1}, {1, -2}}, {{0.5, 1}, {0.5, 1}, {1, -1}, {1, -1}}},
        {"double, products beyond the range", 0, {{1e300, -1e300}, {1e300, 1e300}}, {{1e10, 1e10}, {1e10, 1e10}, {1, 1}, {1, 1}}},
    };
    for (const Row& r : rows)
        runParity(r.name, combinerCode(2, 1.0, 1), samples({2, 1}, r.type, {r.rx}), samples({2, 2}, r.type, {r.ch}), 1);
}

// A length derivation that fails (production hardware of an unknown device
// type, set after start) ends generation with its message and no code.
TEST(OstbcCombinerGeneratedCode, FailedLengthDerivationGeneratesNothing) {
    std::mt19937 gen(17);
    const int sfix16En12 = sysobj::host::registerFixptType(true, 16, 12);
    auto m = model(combinerCode(2, 1.0, 1), source({8, 1}, sfix16En12, gen), source({8, 2}, sfix16En12, gen));
    m->settings().needToCheckHWImplementation = true;
    m->initialize();
    m->settings().prodHWDeviceType = 7;
    CG::ModelUnit unit;
    CG::BlockDesc desc = emit::describeBlock(*m->block("comb").record());
    desc.name = "comb";
    CG::GenContext ctx(desc, unit, emit::hostTypeResolver());
    std::string error;
    try {
        m->generateCode("comb", &ctx);
    } catch (const sim::BlockError& e) {
        error = e.id();
    }
    EXPECT_EQ(error, "comm:system:unknownDeviceType");
    EXPECT_TRUE(ctx.unit().fcns.empty());
}

// A channel of zero energy: NaN in both parts of the block's symbols, in
// the simulation and the generated code alike.
TEST(OstbcCombinerGeneratedCode, ZeroEnergyBlockGivesNaNOnBothSides) {
    std::mt19937 gen(13);
    sim::SourceSpec rx = source({8, 1}, 0, gen);
    sim::SourceSpec ch = source({8, 2}, 0, gen);
    // Frame 0, code block 1 (slots 2 and 3): both antennas' estimates at slot 2 zero.
    for (int a = 0; a < 2; ++a) {
        ch.re[static_cast<size_t>(2 + 8 * a)] = 0.0;
        ch.im[static_cast<size_t>(2 + 8 * a)] = 0.0;
    }
    runParity("zero energy", combinerCode(2, 1.0, 1), rx, ch, 1);
}

// The size checks of the output-size code fail in the simulation's step:
// a length that is not a multiple of T, a frame of one stream in a layout of
// streams by rows.
TEST(OstbcCombinerGeneratedCode, SizeChecksFailInTheSimulationsStep) {
    struct Case {
        std::string name;
        int numRx;
        Dims rx, rxRefused, ch, chRefused;
    };
    const std::vector<Case> cases = {
        {"column length", 1, {8, 1}, {6, 1}, {8, 3}, {6, 3}},
        {"one stream, one receiver", 1, {2, 8}, {1, 8}, {2, 8, 3}, {1, 8, 3}},
        {"one stream, two receivers", 2, {2, 8, 2}, {1, 8, 2}, {2, 8, 3, 2}, {1, 8, 3, 2}},
    };
    std::mt19937 gen(14);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const sim::SourceSpec rx = source(c.rx, 0, gen, {c.rx, c.rxRefused});
        const sim::SourceSpec ch = source(c.ch, 0, gen, {c.ch, c.chRefused});
        auto m = model(combinerCode(3, 0.75, c.numRx), rx, ch);
        emit::SimParity parity(*m, "comb");
        EXPECT_FALSE(parity.checkInitialization().found);
        const emit::Difference d = parity.run(3);
        EXPECT_FALSE(d.found) << d.describe();
        EXPECT_EQ(m->stepCount(), 1);
        EXPECT_GT(parity.compiled().status().errorCount, 0);
    }
}

}  // namespace

namespace {

// The seeded random parity sweep of the fixed-point combiner: every code,
// one and two receive antennas, the layouts, input formats (built-in
// integers int8, int16 and int32 as often as fixed point, whose word lengths
// are 32 or 64 as often as narrower or between; fraction lengths beyond the
// word and negative, each input its own) with their extremes among the
// samples, every rounding mode, wrap and saturate, each intermediate by its
// rule, as another format ("same as", half the accumulators) or at random
// lengths up to 128 bits, with and without the hardware's integer sizes. A
// setting the block refuses counts as refused; a saturating one's unit
// passes the static check of value arithmetic through unsigned wrapping casts.
struct CombinerCase {
    CombinerParams params;
    Layout layout;
    int type[2] = {0, 0};
    int wl[2] = {0, 0}, fl[2] = {0, 0};
    bool hardwareCheck = true;
    std::uint64_t valueSeed = 0;
    std::string name;
};

CombinerCase drawCombiner(sweep::Draw& d) {
    CombinerCase c;
    const Code code = kCodes[static_cast<size_t>(d.between(0, static_cast<int>(kCodes.size()) - 1))];
    const int numRx = d.between(1, 2);
    const std::vector<Layout> ls = layouts(code.numTx, numRx);
    c.layout = ls[static_cast<size_t>(d.between(0, static_cast<int>(ls.size()) - 1))];
    const bool sameType = d.coin();
    for (int port = 0; port < 2; ++port) {
        if (port == 1 && sameType) {
            c.type[1] = c.type[0], c.wl[1] = c.wl[0], c.fl[1] = c.fl[0];
            continue;
        }
        const int builtin = d.between(0, 5);  // int8, int16, int32, or a fixed-point format
        if (builtin < 3) {
            c.type[port] = std::array<int, 3>{sysobj::host::kInt8, sysobj::host::kInt16, sysobj::host::kInt32}[static_cast<size_t>(builtin)];
            c.wl[port] = 8 << builtin;
        } else {
            c.wl[port] = d.coin() ? d.pick({32, 64}) : d.pick({6, 8, 12, 16, 20, 33, 48});
            c.fl[port] = d.between(-2, c.wl[port] + 2);
            c.type[port] = sysobj::host::registerFixptType(true, c.wl[port], c.fl[port]);
        }
    }
    c.hardwareCheck = d.coin();
    c.valueSeed = d.engine()();
    c.params = combinerCode(code.numTx, code.rate, numRx);
    c.params.set(3, std::to_string(d.between(1, 7))).set(4, std::to_string(d.between(1, 2)));
    // (the block takes positive fraction lengths of its dialog only); word
    // lengths at their ends now and then
    auto lengths = [&](int index, int wlLo) {
        const int wl = d.between(0, 5) == 0 ? d.pick({wlLo, 128}) : d.between(wlLo, 100);
        c.params.set(index, std::to_string(wl)).set(index + 1, std::to_string(d.between(1, d.coin() ? 36 : 130)));
    };
    c.params.set(5, std::to_string(d.between(1, 2)));
    lengths(6, 3);
    // the accumulators as often "same as" another format as not: as the
    // product output; as the energy product output or the accumulator
    c.params.set(8, std::to_string(d.coin() ? 2 : d.pick({1, 3})));
    lengths(9, 2);
    c.params.set(11, std::to_string(d.between(1, 3)));
    lengths(12, 3);
    c.params.set(14, std::to_string(d.coin() ? d.pick({2, 3}) : d.pick({1, 4})));
    lengths(15, 2);
    c.params.set(17, std::to_string(d.between(1, 2)));
    lengths(18, 2);
    c.name = codeName(code, numRx) + ", " + c.layout.name;
    for (int port = 0; port < 2; ++port)
        c.name += ", input " + std::to_string(port) + " " + std::to_string(c.wl[port]) + "/" + std::to_string(c.fl[port]);
    c.name += c.hardwareCheck ? ", hardware sizes, dialog" : ", dialog";
    for (const std::string& v : c.params.literals()) c.name += " " + v;
    return c;
}

emit::Difference combinerParity(const CombinerCase& c) {
    const sim::SourceSpec rx = extremes(c.layout.rx, c.type[0], c.wl[0], c.fl[0], c.valueSeed);
    const sim::SourceSpec ch = extremes(c.layout.ch, c.type[1], c.wl[1], c.fl[1], c.valueSeed + 1);
    auto m = model(c.params, rx, ch);
    m->settings().needToCheckHWImplementation = c.hardwareCheck;
    return sweep::initializedParity(*m, "comb", 3, c.params.p[4] == "2");
}

TEST(OstbcCombinerRandomParitySweep, FixedPointGeneratedCodeEqualsTheSimulation) {
    sweep::run<CombinerCase>(126, 6, drawCombiner, [](const CombinerCase& c) { return c.name; }, combinerParity);
}

}  // namespace

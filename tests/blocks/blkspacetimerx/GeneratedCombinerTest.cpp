// The generated combiner, compiled with the system compiler (-Werror) and run
// beside the simulation over several frames: the five codes, one, two and
// eight receive antennas, the four layouts of the received signal, fixed and
// variable size, double and single. Floating-point outputs compare bit for
// bit with +0 equal to -0 (the simulation divides by the complex energy, the
// generated code by its real part); a block of zero energy is left out.
#include <emit/block_capture.h>
#include <emit/comparison_rules.h>
#include <emit/portable_c.h>
#include <emit/sim_parity.h>
#include <gtest/gtest.h>

#include <cmath>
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
                      const sim::SourceSpec& ch, emit::ComparisonRules rules = {}, int steps = 3) {
    SCOPED_TRACE(name);
    auto m = model(p, rx, ch);
    emit::SimParity parity(*m, "comb");
    parity.setRules(rules.tolerate("y0", emit::Tolerance::ulps(0)));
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
                          source(l.ch, 0, gen, chNow), {}, static_cast<int>(rxNow.size()) + 1);
            }
        }
    }
}

TEST(OstbcCombinerGeneratedCode, ShapeOfTheCode) {
    std::mt19937 gen(15);
    const std::string c = runParity("4 tx rate 3/4", combinerCode(4, 0.75, 2), source({8, 2}, 0, gen),
                                    source({8, 4, 2}, 0, gen), {}, 1);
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
        parity.setRules(emit::ComparisonRules{}.tolerate("y0", emit::Tolerance::ulps(0)));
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

// A channel of zero energy: the simulation gives NaN, the generated code
// what the target's division gives; those symbols are left out, the rest
// still compared.
TEST(OstbcCombinerGeneratedCode, ZeroEnergyBlockLeftOut) {
    std::mt19937 gen(13);
    sim::SourceSpec rx = source({8, 1}, 0, gen);
    sim::SourceSpec ch = source({8, 2}, 0, gen);
    // Frame 0, code block 1 (slots 2 and 3): both antennas' estimates at slot 2 zero.
    for (int a = 0; a < 2; ++a) {
        ch.re[static_cast<size_t>(2 + 8 * a)] = 0.0;
        ch.im[static_cast<size_t>(2 + 8 * a)] = 0.0;
    }
    runParity("zero energy", combinerCode(2, 1.0, 1), rx, ch, emit::ComparisonRules{}.exclude("y0", 2, 2), 1);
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
// one and two receive antennas, the layouts, input formats (narrow and wide,
// fraction lengths beyond the word and negative), every rounding mode, wrap
// and saturate, each intermediate by its rule or at random lengths.
struct CombinerCase {
    CombinerParams params;
    Layout layout;
    int type = 0;
    double scale = 1.0;
    std::string name;
};

CombinerCase drawCombiner(sweep::Draw& d) {
    CombinerCase c;
    const Code code = kCodes[static_cast<size_t>(d.between(0, static_cast<int>(kCodes.size()) - 1))];
    const int numRx = d.between(1, 2);
    const std::vector<Layout> ls = layouts(code.numTx, numRx);
    c.layout = ls[static_cast<size_t>(d.between(0, static_cast<int>(ls.size()) - 1))];
    const int wl = d.pick({6, 8, 12, 16, 20});
    const int fl = d.between(-2, wl + 2);
    c.type = sysobj::host::registerFixptType(true, wl, fl);
    c.scale = std::ldexp(1.0, wl - 3 - fl);
    c.params = combinerCode(code.numTx, code.rate, numRx);
    c.params.set(3, std::to_string(d.between(1, 7))).set(4, std::to_string(d.between(1, 2)));
    // (the block takes positive fraction lengths of its dialog only)
    auto lengths = [&](int index, int wlLo, int wlHi) {
        c.params.set(index, std::to_string(d.between(wlLo, wlHi))).set(index + 1, std::to_string(d.between(1, 36)));
    };
    c.params.set(5, std::to_string(d.between(1, 2)));
    lengths(6, 3, 40);
    c.params.set(8, std::to_string(d.between(1, 3)));
    lengths(9, 4, 48);
    c.params.set(11, std::to_string(d.between(1, 3)));
    lengths(12, 3, 48);
    c.params.set(14, std::to_string(d.between(1, 4)));
    lengths(15, 4, 48);
    c.params.set(17, std::to_string(d.between(1, 2)));
    lengths(18, 4, 40);
    c.name = codeName(code, numRx) + ", " + c.layout.name + ", sfix" + std::to_string(wl) + " fraction " +
             std::to_string(fl) + ", dialog";
    for (const std::string& v : c.params.literals()) c.name += " " + v;
    return c;
}

emit::Difference combinerParity(const CombinerCase& c) {
    std::mt19937 gen(static_cast<unsigned>(std::hash<std::string>{}(c.name)));
    sim::SourceSpec rx = source(c.layout.rx, c.type, gen), ch = source(c.layout.ch, c.type, gen);
    for (sim::SourceSpec* s : {&rx, &ch})
        for (auto* v : {&s->re, &s->im})
            for (double& x : *v) x *= c.scale;
    auto m = model(c.params, rx, ch);
    emit::SimParity parity(*m, "comb");
    emit::Difference d = parity.checkInitialization();
    return d.found ? d : parity.run(3);
}

TEST(OstbcCombinerRandomParitySweep, FixedPointGeneratedCodeEqualsTheSimulation) {
    sweep::run<CombinerCase>(126, 6, drawCombiner, [](const CombinerCase& c) { return c.name; }, combinerParity);
}

}  // namespace

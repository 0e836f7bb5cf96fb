/*
 * Turns each Config into a small model, src to rx to out, and compares the block's simulation with
 * its generated code. samplesFor supplies the input, qamModel wires it to the demodulator and
 * sink, and parityOf and sourceOf each build a fresh model from that, so no state passes between
 * runs. Input depends only on the Config, which lets a failing case be repeated by name within one
 * build.
 */
#include "qam_parity.h"

#include <cmath>
#include <cstdio>
#include <random>

#include <gtest/gtest.h>

#include "random_parity_sweep.h"
#include "sim/model_file.h"

namespace qamtest {

namespace {

// Seventeen significant digits let a double survive the trip through text unchanged, so the block
// parses exactly the value held in Config.
std::string literal(double x) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

std::string vectorLiteral(const std::vector<Cplx>& v, bool imag) {
    std::string s = "[";
    for (const Cplx& z : v) s += literal(imag ? z.imag() : z.real()) + " ";
    return s + "]";
}

}  // namespace

std::vector<Cplx> randomPoints(int n, double r, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-r, r);
    std::vector<Cplx> p;
    for (int i = 0; i < n; ++i) p.emplace_back(std::round(u(rng) * 64) / 64, std::round(u(rng) * 64) / 64);
    return p;
}

// Point i * side + q has real part 2i - side + 1, so side 4 gives levels -3, -1, 1, 3 and index 6
// (i = 1, q = 2) is (-1, 1).
std::vector<Cplx> squareQam(int side) {
    std::vector<Cplx> c;
    for (int i = 0; i < side; ++i)
        for (int q = 0; q < side; ++q) c.emplace_back(2 * i - side + 1, 2 * q - side + 1);
    return c;
}

std::vector<Cplx> samplesFor(const Config& c) {
    if (!c.samples.empty()) return c.samples;
    // The name is the seed: renaming a configuration changes its samples.
    std::mt19937 rng(static_cast<unsigned>(std::hash<std::string>{}(c.name)));
    double reach = 1.0;
    // Starting from 1.0 keeps the drawing range non-empty even when every point is the origin.
    for (const Cplx& p : c.points) reach = std::max({reach, std::fabs(p.real()), std::fabs(p.imag())});
    std::uniform_real_distribution<double> u(-1.2 * reach, 1.2 * reach);
    std::vector<Cplx> special = {{0, 0}};
    for (std::size_t i = 0; i < c.points.size() && i < 8; ++i) {
        special.push_back(c.points[i]);                                     // on a point
        special.push_back((c.points[i] + c.points[(i + 1) % c.points.size()]) / 2.0);  // a tie
    }
    std::vector<Cplx> s;
    for (int i = 0; i < kFrame * kSteps; ++i) {
        if (rng() % 3 == 0) {
            s.push_back(special[rng() % special.size()]);
        } else {
            s.emplace_back(u(rng), u(rng));
        }
    }
    // Index 5 is the last sample of the first frame, so a constant source, which repeats that
    // frame, still meets the large value.
    s[5] = {3 * reach, -3 * reach};  // far out: saturates short formats
    for (auto& x : s) x *= c.scale;
    return s;
}

std::unique_ptr<sim::Model> qamModel(const Config& c) {
    auto model = std::make_unique<sim::Model>("qamdemod");
    if (c.sinkType != -1) model->setProposalOrder(sim::ProposalOrder::outputsFirst);
    sim::SourceSpec source;
    for (const Cplx& x : samplesFor(c)) {
        source.re.push_back(x.real());
        source.im.push_back(x.imag());
    }
    source.complex = true;
    source.dataType = c.inputType;
    source.frameSize = kFrame;
    source.frameBased = true;
    source.variableFrameSizes = c.variableSizes;
    source.constant = c.constant;
    model->addSource("src", source);
    // Order is the dialog's parameter index, counted from 0. The popup fills both 6 (bit output)
    // and 7 (integer output), so it applies whichever form is chosen.
    std::vector<std::string> params = {
        vectorLiteral(c.points, false), vectorLiteral(c.points, true), std::to_string(c.form),
        std::to_string(c.decision), std::to_string(c.varianceSource), literal(c.variance), c.popup, c.popup,
        "1", "1",
        "1", "16", "1", "32", "30", "1", "16", "15", "1", "32",
        "30", "1", "32", "30", "1", "32", "30", "1", "16", "15",
        "1", "16", "15", "1", "16", "15"};
    // Applied last, so a setting replaces any default above. The index is unchecked and must lie
    // in 0 to 35.
    for (const auto& [index, value] : c.settings) params[static_cast<std::size_t>(index)] = value;
    model->addBlock("rx", "blkconstelrx", sim::literalParams(params));
    sim::SinkSpec sink;
    sink.dataType = c.sinkType;
    model->addSink("out", sink);
    model->connect("src", 0, "rx", 0);
    model->connect("rx", 0, "out", 0);
    // The variance input is wired only for a soft decision with bit output and the variance taken
    // from the port.
    if (c.decision != 1 && c.form == 1 && c.varianceSource == 2) {
        sim::SourceSpec variance;
        variance.re = c.portVariances;
        variance.dataType = c.varianceType == -1 ? c.inputType : c.varianceType;
        variance.cyclic = true;
        model->addSource("var", variance);
        model->connect("var", 0, "rx", 1);
    }
    return model;
}

emit::Difference parityOf(const Config& c) {
    auto model = qamModel(c);
    emit::SimParity parity(*model, "rx");
    const auto overflow = c.settings.find(9);  // any mode but 1 saturates
    // With no entry for 9 the default "1" stands and the source check is skipped.
    if (overflow != c.settings.end() && overflow->second != "1") sweep::expectNoWrappedValueArithmetic(parity.source());
    return parity.run(kSteps);
}

std::string sourceOf(const Config& c) {
    auto model = qamModel(c);
    emit::SimParity parity(*model, "rx");
    return parity.source();
}

void expectParity(const std::vector<Config>& configs) {
    for (const Config& c : configs) {
        // The trace also labels failures raised inside parityOf, and a mismatch does not stop the
        // remaining configurations.
        SCOPED_TRACE(c.name);
        const emit::Difference d = parityOf(c);
        EXPECT_FALSE(d.found) << d.describe();
    }
}

}  // namespace qamtest

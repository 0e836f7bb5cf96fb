/*
 * Builds a small model from a Config, a complex source feeding the demodulator and then a sink,
 * and either compares its simulation with its generated code or returns that code as text.
 * samplesFor settles the input, pskModel wires the model around it, and parityOf and sourceOf each
 * build a model of their own for emit::SimParity. Nothing is kept between calls. In both callers
 * the model is declared before the parity object that is given it, and so is destroyed after it.
 */
#include "psk_parity.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "random_parity_sweep.h"
#include "sim/model_file.h"

namespace psktest {

namespace {

std::string literal(double x) {
    char text[40];
    // Seventeen significant digits carry a double through text unchanged; the longest form, such
    // as -1.2345678901234567e-308, has 24 characters and fits the buffer.
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

// The user table: M - 1 - k (a permutation, none negative).
std::string userTable(int M) {
    std::string s = "[";
    // M = 4 gives "[3 2 1 0]"; the closing bracket comes with the last entry, so M must be at
    // least 1.
    for (int k = 0; k < M; ++k) s += std::to_string(M - 1 - k) + (k + 1 < M ? " " : "]");
    return s;
}

}  // namespace

std::vector<std::complex<double>> samplesFor(const Config& c) {
    if (!c.samples.empty()) return c.samples;
    // The name seeds the generator, so renaming a config changes its samples; std::hash may also
    // differ between standard libraries.
    std::mt19937 rng(static_cast<unsigned>(std::hash<std::string>{}(c.name)));
    std::uniform_real_distribution<double> angle(-M_PI, M_PI), radius(0.2, 1.2);
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::complex<double>> special = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}, {0, 0}, {1e-9, -1e-9}};
    // Boundaries lie 2 pi / M apart, so 2 M of them go round the circle twice; the cap of 16
    // leaves one turn at M = 16 and half a turn at M = 32.
    for (int k = 0; k < 2 * c.M && k < 16; ++k) {
        const double a = c.phase + (2 * k + 1) * M_PI / c.M;  // a decision boundary
        special.emplace_back(std::cos(a), std::sin(a));
    }
    const bool floating = c.inputType == 0 || c.inputType == 1;
    if (floating && c.nonFinite) {
        special.insert(special.end(), {{nan, 0.5}, {0.5, nan}, {nan, nan}, {inf, 0.25}, {-inf, inf}, {0, -inf}});
    }
    std::vector<std::complex<double>> s;
    for (int i = 0; i < kFrame * kSteps; ++i) {
        if (rng() % 2 == 0) {
            s.push_back(special[rng() % special.size()]);
        } else {
            s.push_back(std::polar(radius(rng), angle(rng)));
        }
    }
    // Scaling comes before the two assignments below, so that -1e9 goes in as it stands.
    for (auto& x : s) x *= c.scale;
    if (!floating) {
        // the most negative value of the format in both parts, now and then
        s[3] = {-1e9, -1e9};
        s[11] = {-1e9, 0.5 * c.scale};
    }
    return s;
}

std::unique_ptr<sim::Model> pskModel(const Config& c, const std::vector<std::complex<double>>& samples) {
    auto model = std::make_unique<sim::Model>("pskdemod");
    sim::SourceSpec source;
    for (const auto& x : samples) {
        source.re.push_back(x.real());
        source.im.push_back(x.imag());
    }
    source.complex = true;
    source.dataType = c.inputType;
    source.frameSize = kFrame;
    source.frameBased = true;
    source.variableFrameSizes = c.variableSizes;
    model->addSource("src", source);
    // The values carry no names, so their order alone ties them to the block's parameters.
    const std::vector<std::string> params = {std::to_string(c.M),
                                             std::to_string(c.form),
                                             std::to_string(c.mapping),
                                             userTable(c.M),
                                             literal(c.phase),
                                             c.popup,
                                             std::to_string(c.decision),
                                             std::to_string(c.varianceSource),
                                             "0.5",
                                             std::to_string(c.sinCosMode),
                                             "12"};
    model->addBlock("rx", "blkphaserx", sim::literalParams(params));
    model->addSink("out");
    model->connect("src", 0, "rx", 0);
    model->connect("rx", 0, "out", 0);
    if (c.varianceSource == 2) {
        sim::SourceSpec variance;
        variance.re = {0.25, 0.5, 2.0};
        variance.dataType = c.inputType;
        variance.cyclic = true;
        model->addSource("var", variance);
        model->connect("var", 0, "rx", 1);
    }
    return model;
}

std::unique_ptr<sim::Model> pskModel(const Config& c) { return pskModel(c, samplesFor(c)); }

emit::Difference parityOf(const Config& c) {
    auto model = pskModel(c);
    emit::SimParity parity(*model, "rx");
    // fixed point: the decisions' arithmetic saturates
    if (c.inputType != 0 && c.inputType != 1) sweep::expectNoWrappedValueArithmetic(parity.source());
    return parity.run(kSteps);
}

std::string sourceOf(const Config& c) {
    auto model = pskModel(c);
    emit::SimParity parity(*model, "rx");
    return parity.source();
}

}  // namespace psktest

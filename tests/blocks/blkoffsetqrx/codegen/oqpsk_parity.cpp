/*
 * Turns one demodulator configuration into dialog strings, input samples and a three-block model,
 * then compares the block's generated code with the simulation. The dialog and the samples both
 * feed the model builder, which the parity run and the source query share. A parity run stops at
 * the first difference, so later stages start only from states that agreed.
 */
#include "oqpsk_parity.h"

#include <functional>
#include <limits>
#include <random>

#include "oqpsk_demod_harness.h"
#include "random_parity_sweep.h"
#include "sim/model_file.h"

namespace oqpsktest {

namespace {

std::vector<std::string> dialog(const Config& c) {
    // Position is the parameter number, counted from 0: accumWl is 10 and mappingFl is 14. The
    // popup fills both 3 and 4, so the one that applies to either form holds the same choice.
    return {std::to_string(c.form),        exactLiteral(c.phase),           c.multirate ? "2" : "1",
            c.popup,                       c.popup,                    std::to_string(c.rounding),
            std::to_string(c.overflow),    std::to_string(c.sinCosMode), std::to_string(c.sinCosWl),
            std::to_string(c.accumMode),   std::to_string(c.accumWl),  std::to_string(c.accumFl),
            std::to_string(c.mappingMode), std::to_string(c.mappingWl), std::to_string(c.mappingFl)};
}

}  // namespace

std::vector<std::complex<double>> samplesFor(const Config& c, int count) {
    if (!c.samples.empty()) {
        std::vector<std::complex<double>> s;
        // Cycles through the given samples: 12 of them serve a run of 48 four times over.
        for (int i = 0; i < count; ++i) s.push_back(c.samples[static_cast<size_t>(i) % c.samples.size()]);
        return s;
    }
    // Seeding from the name means that renaming a configuration changes its samples.
    std::mt19937 rng(static_cast<unsigned>(std::hash<std::string>{}(c.name)));
    std::uniform_real_distribution<double> value(-c.scale, c.scale);
    const bool floating = c.inputType == 0 || c.inputType == 1;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::complex<double>> s;
    for (int i = 0; i < count; ++i) {
        const unsigned pick = rng() % 8;
        double re = value(rng);
        double im = value(rng);
        if (pick == 0) re = 0;
        if (pick == 1) im = 0;
        // Equal small parts put the sample on the diagonal, near zero.
        if (pick == 2) re = im = value(rng) / 16;
        if (pick == 3 && !floating) re = -1e9;  // the most negative value of the format
        s.emplace_back(re, im);
    }
    // Index 12 is written below, so shorter runs, such as four multirate steps, get no NaN or
    // infinity.
    if (floating && count > 12) {
        s[5] = {nan, 0.25};
        s[9] = {inf, -inf};
        s[12] = {-0.5, nan};
    }
    return s;
}

std::unique_ptr<sim::Model> oqpskModel(const Config& c, int steps) {
    auto model = std::make_unique<sim::Model>("oqpskdemod");
    model->settings().solverMode = c.solverMode;
    model->settings().minMaxOverflowLogging = c.logging;
    sim::SourceSpec source;
    const int frame = c.multirate ? 1 : kFrame;
    // Six single-rate steps take 48 samples, 24 multirate steps take 24.
    for (const auto& x : samplesFor(c, frame * steps)) {
        source.re.push_back(x.real());
        source.im.push_back(x.imag());
    }
    source.complex = true;
    source.dataType = c.inputType;
    source.frameSize = frame;
    source.frameBased = !c.multirate;
    model->addSource("src", source);
    model->addBlock("rx", "blkoffsetqrx", sim::literalParams(dialog(c)));
    sim::SinkSpec sink;
    sink.dataType = c.sinkType;
    // With -1 the model keeps its default proposal order.
    if (c.sinkType != -1) model->setProposalOrder(sim::ProposalOrder::outputsFirst);
    model->addSink("out", sink);
    model->connect("src", 0, "rx", 0);
    model->connect("rx", 0, "out", 0);
    return model;
}

emit::Difference parityOf(const Config& c, int steps) {
    auto model = oqpskModel(c, steps);
    emit::SimParity parity(*model, "rx");
    if (c.overflow == 2) sweep::expectNoWrappedValueArithmetic(parity.source());
    emit::Difference d = parity.checkInitialization();
    if (d.found) return d;
    d = parity.run(steps / 2);
    if (d.found) return d;
    d = parity.reset();
    if (d.found) return d;
    // The remainder keeps odd counts whole: 7 steps run as 3 and 4.
    return parity.run(steps - steps / 2);
}

std::string sourceOf(const Config& c) {
    auto model = oqpskModel(c, 4);
    emit::SimParity parity(*model, "rx");
    return parity.source();
}

}  // namespace oqpsktest

/*
 * Turns one list of symbols into both the block's input samples and the decisions expected from
 * it, then runs the block between a source and a sink to collect what it really decides. Signal
 * and expectations share only the symbol list, so a test can compare them with the sink's data
 * after allowing for the block's delay.
 */
#include "oqpsk_demod_harness.h"


#include "libyx/literal.h"
#include "sim/model.h"

// With phi 0, symbols (1, -1) and (-1, 1) give in-phase 1, 1, -1, -1 and quadrature 0, -1, -1, 1.
std::vector<std::complex<double>> oqpskBaseband(const std::vector<OqpskSymbol>& symbols, double phi) {
    const std::size_t n = 2 * symbols.size();
    const std::complex<double> rotation = std::polar(1.0, phi);
    std::vector<double> inPhase(n, 0.0);
    std::vector<double> quadrature(n, 0.0);
    for (std::size_t k = 0; k < symbols.size(); ++k) {
        const std::complex<double> point = rotation * std::complex<double>(symbols[k].a, symbols[k].b);
        inPhase[2 * k] = inPhase[2 * k + 1] = point.real();
        quadrature[2 * k + 1] = point.imag();
        // The last symbol's second quadrature sample would fall at index n, past the end, so it is
        // dropped.
        if (2 * k + 2 < n) {
            quadrature[2 * k + 2] = point.imag();
        }
    }
    std::vector<std::complex<double>> x(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = std::complex<double>(inPhase[i], quadrature[i]);
    }
    return x;
}

std::vector<double> symbolBits(const std::vector<OqpskSymbol>& symbols) {
    std::vector<double> bits;
    for (const OqpskSymbol& s : symbols) {
        bits.push_back(s.a < 0 ? 1 : 0);
        bits.push_back(s.b < 0 ? 1 : 0);
    }
    return bits;
}

// The first bit weighs 2: (-1, 1) gives 2 and (1, -1) gives 1.
std::vector<double> symbolIntegers(const std::vector<OqpskSymbol>& symbols) {
    std::vector<double> values;
    for (const OqpskSymbol& s : symbols) {
        values.push_back(2 * (s.a < 0 ? 1 : 0) + (s.b < 0 ? 1 : 0));
    }
    return values;
}

OqpskRun runOqpskModel(const OqpskParams& params, const std::vector<std::complex<double>>& samples, int frameSize,
                       bool frameBased, int steps, int dataType, int solverMode, int logging) {
    // Holds the plug-in loaded for the process: a model alone would load it
    // afresh each time.
    static const OqpskDemodBlock keepLoaded;
    OqpskRun run;
    sim::Model model("model");
    model.settings().solverMode = solverMode;
    model.settings().minMaxOverflowLogging = logging;
    sim::SourceSpec config;
    config.frameSize = frameSize;
    config.dataType = dataType;
    config.frameBased = frameBased;
    config.complex = true;
    for (const auto& z : samples) {
        config.re.push_back(z.real());
        config.im.push_back(z.imag());
    }
    model.addSource("src", config);
    std::vector<sim::ArrayPtr> arrays;
    for (const std::string& literal : params.p) {
        arrays.emplace_back(yx::parseLiteral(literal));
    }
    model.addBlock("rx", "blkoffsetqrx", std::move(arrays));
    model.addSink("snk");
    model.connect("src", 0, "rx", 0);
    model.connect("rx", 0, "snk", 0);
    // A block error ends the run with its id, leaving out and warnings empty, so callers check
    // error first. Other exceptions pass through to the test.
    try {
        model.initialize();
        model.run(steps);
    } catch (const sim::BlockError& e) {
        run.error = e.id();
        return run;
    }
    run.out = model.block("snk").sinkData().re;
    for (const auto& w : model.warnings()) {
        run.warnings.push_back(w.message.id);
    }
    return run;
}

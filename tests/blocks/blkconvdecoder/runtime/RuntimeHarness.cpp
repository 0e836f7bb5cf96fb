/*
 * Turns bits into received values and passes them through a simulated decoder. A test encodes a
 * message, maps it to +1 and -1, may add noise and quantize, and hands the samples over as input
 * signals. Each signal becomes a source wired to the decoder port of its own position, and the
 * sink's samples are the result. A new model is built for every run, so no decoder state passes
 * from one run to the next.
 */
#include "RuntimeHarness.h"

#include <algorithm>
#include <cmath>

#include "sim/model_file.h"

namespace vrt {

// The position of an entry is the index set() takes. The first two are input and output bits per
// step, so codes other than rate 1/2 must change both.
DecoderSetup::DecoderSetup(const TrellisLiterals& trellis, int traceback) {
    p = {"1", "2", std::to_string(trellis.numStates), trellis.outputs, trellis.nextStates,
         "2",                          // hard decisions
         "3",                          // soft-decision bits
         std::to_string(traceback),
         "1",                          // continuous
         "0", "1", "0", "0", "[1; 1]", "0", "16", "0"};
}

std::unique_ptr<sim::Model> decoderModel(const DecoderSetup& setup, const std::vector<InputSignal>& inputs) {
    auto model = std::make_unique<sim::Model>("model");
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        sim::SourceSpec config;
        config.re = inputs[i].samples;
        config.frameSize = inputs[i].frameSize;
        config.dataType = inputs[i].dataType;
        config.frameBased = true;
        config.variableFrameSizes = inputs[i].variableSizes;
        model->addSource("src" + std::to_string(i), config);
    }
    std::vector<std::string> literals(setup.p.begin(), setup.p.end());
    model->addBlock("dec", "blkconvdecoder", sim::literalParams(literals));
    model->addSink("out");
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // Signal order decides the port, so a second signal needs its optional port enabled in the
        // setup.
        model->connect("src" + std::to_string(i), 0, "dec", static_cast<int>(i));
    }
    model->connect("dec", 0, "out", 0);
    return model;
}

std::vector<double> runDecoder(const DecoderSetup& setup, const std::vector<InputSignal>& inputs, int steps) {
    auto model = decoderModel(setup, inputs);
    model->run(steps);
    return model->block("out").sinkData().re;
}

std::vector<double> antipodal(const Bits& code) {
    std::vector<double> x(code.size());
    std::transform(code.begin(), code.end(), x.begin(), [](std::uint8_t b) { return b ? -1.0 : 1.0; });
    return x;
}

std::vector<double> hardDecisions(const std::vector<double>& rx) {
    std::vector<double> v(rx.size());
    // A value of exactly 0 counts as a 0 bit.
    std::transform(rx.begin(), rx.end(), v.begin(), [](double y) { return y < 0.0 ? 1.0 : 0.0; });
    return v;
}

std::vector<double> softDecisions(const std::vector<double>& rx, int bits) {
    const double top = std::ldexp(1.0, bits) - 1.0;
    std::vector<double> v(rx.size());
    std::transform(rx.begin(), rx.end(), v.begin(), [top](double y) {
        // With 3 bits top is 7: +1 gives 0, 0.5 gives 1.75 and rounds to 2, and -1.4 gives 8.4,
        // which is clamped to 7.
        return std::clamp(std::round((1.0 - y) * 0.5 * top), 0.0, top);
    });
    return v;
}

Bits randomBits(std::mt19937& rng, std::size_t count) {
    Bits b(count);
    for (auto& x : b) x = static_cast<std::uint8_t>(rng() & 1u);
    return b;
}

std::vector<double> asDoubles(const Bits& bits) { return {bits.begin(), bits.end()}; }

}  // namespace vrt

/*
 * Turns a BoxcarSetup into a runnable model and its input data. boxcarModel passes the strings
 * from dialog to the block and wires it between a source and a sink. The samples from
 * randomSamples are handed in by the caller, who must use the same setup for both so that their
 * layout fits.
 */
#include "boxcar_setup.h"

#include <random>

#include "sim/model_file.h"

namespace boxcar_test {

// The block receives these by position, so the order must not change.
std::vector<std::string> dialog(const BoxcarSetup& s) {
    return {std::to_string(s.N),
            s.offset,
            s.intermediate ? "1" : "0",
            std::to_string(s.accumMode),
            std::to_string(s.accumWordLength),
            std::to_string(s.accumFracLength),
            std::to_string(s.outputMode),
            std::to_string(s.outputWordLength),
            std::to_string(s.outputFracLength),
            std::to_string(s.roundingPopup),
            std::to_string(s.overflowPopup)};
}

std::vector<double> randomSamples(const BoxcarSetup& s, int frames, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> d(-512, 511);
    std::vector<double> v(static_cast<std::size_t>(frames) * s.rows * s.channels);
    for (double& x : v) x = d(rng) / 64.0;
    return v;
}

std::unique_ptr<sim::Model> boxcarModel(const BoxcarSetup& s, const std::vector<double>& re, const std::vector<double>& im) {
    auto model = std::make_unique<sim::Model>("boxcar");
    sim::SourceSpec source;
    source.re = re;
    source.complex = s.complex;
    if (s.complex) source.im = im;
    source.dataType = s.dataType;
    source.period = s.period;
    // The frame size counts all channels: 4 rows by 2 channels is 8 values per step.
    source.frameSize = s.rows * s.channels;
    // A single sample leaves the source's default dimensions alone; one row of several channels
    // gets dimensions but is not frame-based.
    if (s.rows > 1 || s.channels > 1) {
        source.dims = {s.rows, s.channels};
        source.frameBased = s.rows > 1;
    }
    model->addSource("src", source);
    model->addBlock("box", "blkboxcarsum", sim::literalParams(dialog(s)));
    model->addSink("out");
    model->connect("src", 0, "box", 0);
    model->connect("box", 0, "out", 0);
    return model;
}

}  // namespace boxcar_test

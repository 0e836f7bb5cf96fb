/*
 * Builds the small AWGN model the tests run and turns its block errors into strings they can
 * compare. One set-up feeds the signal, noise and optional variance sources, so their data type,
 * period and trigger steps agree. The caller gets a model that is not yet initialized and may
 * inspect or tune it between runs.
 */
#include "NoiseModel.h"

#include <sstream>

#include "sim/errors.h"
#include "sim/model_file.h"

namespace {

sim::SourceSpec source(const NoiseSetup& s, const std::vector<double>& re, const std::vector<double>& im,
                       bool complex) {
    sim::SourceSpec src;
    const int frame = s.rows * s.channels;
    src.re = re.empty() ? std::vector<double>(static_cast<size_t>(frame), 0.0) : re;
    src.complex = complex;
    // Missing imaginary values become zeros, as many as there are real ones, so both lists keep
    // one length.
    if (complex) src.im = im.empty() ? std::vector<double>(src.re.size(), 0.0) : im;
    src.cyclic = true;
    src.dataType = s.dataType;
    src.frameSize = frame;
    if (s.frameBased) {
        src.frameBased = true;
        src.dims = {s.rows, s.channels};
    }
    src.period = s.period;
    if (s.triggered) {
        src.triggered = true;
        src.triggerSteps = {0, 1, 2, 3};
    }
    return src;
}

}  // namespace

std::unique_ptr<sim::Model> noiseModel(const NoiseSetup& s) {
    auto model = std::make_unique<sim::Model>("awgn");
    model->addSource("x", source(s, s.x, s.xi, s.complex));
    model->addSource("n", source(s, s.n, s.ni, s.complex));
    model->addBlock("awgn", "blkgaussnoise", sim::literalParams(s.params));
    model->addSink("y");
    model->connect("x", 0, "awgn", 0);
    model->connect("n", 0, "awgn", 1);
    // Without variance values input 2 stays unconnected, even in mode 5.
    if (!s.variance.empty()) {
        sim::SourceSpec v;
        v.re = s.variance;
        v.cyclic = true;
        v.dataType = s.dataType;
        const int width = s.varianceWidth > 0 ? s.varianceWidth : s.channels;
        v.frameSize = width;
        v.dims = {1, width};
        v.period = s.period;
        if (s.triggered) {
            v.triggered = true;
            v.triggerSteps = {0, 1, 2, 3};
        }
        model->addSource("v", v);
        model->connect("v", 0, "awgn", 2);
    }
    model->connect("awgn", 0, "y", 0);
    return model;
}

std::string runNoise(sim::Model& model, int steps) {
    // Only block errors become an id; other exceptions reach the test.
    try {
        model.run(steps);
    } catch (const sim::BlockError& e) {
        return e.id();
    }
    return "";
}

std::string rowLiteral(const std::vector<double>& v) {
    std::ostringstream out;
    // 17 significant digits bring a double back unchanged when the literal is parsed.
    out.precision(17);
    out << '[';
    for (size_t i = 0; i < v.size(); ++i) out << (i ? " " : "") << v[i];
    out << ']';
    return out.str();
}

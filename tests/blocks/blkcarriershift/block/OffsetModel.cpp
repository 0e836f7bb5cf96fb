/*
 * Builds a small model around the block, steps it and reads its output back as complex numbers. A
 * test fills in an OffsetSetup, gets a model from offsetModel, advances it with runOffset and then
 * calls offsetOutput for the latest step. The model keeps its state between runs, so repeated
 * calls continue the same signal.
 */
#include "OffsetModel.h"

#include "sim/errors.h"
#include "sim/model_file.h"

namespace {

int countOf(const std::vector<int>& dims) {
    int n = 1;
    for (int d : dims) n *= d;
    return n;
}

}  // namespace

std::unique_ptr<sim::Model> offsetModel(const OffsetSetup& s) {
    auto model = std::make_unique<sim::Model>("offset");
    sim::SourceSpec x;
    const int frame = countOf(s.dims);
    x.re = s.x;
    if (x.re.empty()) {
        for (int i = 0; i < frame; ++i) x.re.push_back(1.0 + 0.1 * i);
    }
    x.complex = s.complex;
    if (s.complex) x.im = s.xi.empty() ? std::vector<double>(x.re.size(), 0.5) : s.xi;
    x.cyclic = true;
    x.dataType = s.dataType;
    x.frameSize = frame;
    x.dims = s.dims;
    x.frameBased = s.dims.size() == 2;
    x.period = s.period;
    model->addSource("x", x);
    model->addBlock("shift", "blkcarriershift", sim::literalParams(s.params));
    model->addSink("y");
    model->connect("x", 0, "shift", 0);
    // The second source depends on freqDims alone, so a test that sets it must also set parameter
    // 1 to "1" for the block to have that input.
    if (!s.freqDims.empty()) {
        sim::SourceSpec f;
        f.re = s.freq;
        f.constant = true;
        f.dataType = s.freqType >= 0 ? s.freqType : s.dataType;
        f.frameSize = countOf(s.freqDims);
        f.dims = s.freqDims;
        f.period = s.period;
        model->addSource("f", f);
        model->connect("f", 0, "shift", 1);
    }
    model->connect("shift", 0, "y", 0);
    return model;
}

std::string runOffset(sim::Model& model, int steps) {
    try {
        model.run(steps);
    } catch (const sim::BlockError& e) {
        return e.id();
    }
    return "";
}

std::vector<std::complex<double>> offsetOutput(sim::Model& model) {
    const std::vector<double> v = model.block("shift").outputValues(0);
    std::vector<std::complex<double>> y;
    // The block's values come as real and imaginary parts in turn, so four numbers make two
    // samples.
    for (size_t i = 0; i + 1 < v.size(); i += 2) y.emplace_back(v[i], v[i + 1]);
    return y;
}

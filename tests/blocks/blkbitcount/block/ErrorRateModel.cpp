/*
 * Builds a simulation around the error-rate block, runs it and shapes its output for comparison. A
 * setup becomes a wired model, runModel steps it, and resultTriples then reads sink "y", so it
 * needs port output. triple builds an expected row in the same order.
 */
#include "ErrorRateModel.h"

#include <tuple>

#include "sim/errors.h"
#include "sim/model_file.h"

namespace {

sim::SourceSpec source(const std::vector<double>& re, const std::vector<double>& im, int frame, int type,
                       bool complex, const std::vector<int>& varSizes) {
    sim::SourceSpec src;
    src.re = re;
    src.complex = complex;
    // Without imaginary samples a complex source gets zeros, one per real sample.
    if (complex) src.im = im.empty() ? std::vector<double>(re.size(), 0.0) : im;
    src.dataType = type;
    src.frameSize = frame;
    src.frameBased = frame > 1 && varSizes.empty();
    src.cyclic = true;
    src.variableFrameSizes = varSizes;
    return src;
}

}  // namespace

std::unique_ptr<sim::Model> errorRateModel(const ErrorRateSetup& s) {
    auto model = std::make_unique<sim::Model>("bermodel");
    for (auto [name, re, im, frame, sizes] :
         {std::tuple{"tx", &s.tx, &s.txIm, s.txFrame, &s.txVarSizes}, {"rx", &s.rx, &s.rxIm, s.rxFrame, &s.rxVarSizes}}) {
        sim::SourceSpec src = source(*re, *im, frame, s.dataType, s.complex, *sizes);
        src.offset = s.offset;
        src.triggered = !s.triggerSteps.empty();
        src.triggerSteps = s.triggerSteps;
        model->addSource(name, src);
    }
    model->addBlock("ber", "blkbitcount", sim::literalParams(s.params));
    model->connect("tx", 0, "ber", 0);
    model->connect("rx", 0, "ber", 1);
    // Reset takes the next free input: 3 after a selection source, otherwise 2.
    int next = 2;
    if (!s.selection.empty()) {
        model->addSource("sel", source(s.selection, {}, s.selectionFrame, 0, false, {}));
        model->connect("sel", 0, "ber", next++);
    }
    if (!s.reset.empty()) {
        model->addSource("reset", source(s.reset, {}, 1, s.resetType, false, {}));
        model->connect("reset", 0, "ber", next);
    }
    // Compares the literal's text, so only exactly "2" adds the sink.
    if (s.params[4] == "2") {
        model->addSink("y");
        model->connect("ber", 0, "y", 0);
    }
    return model;
}

std::string runModel(sim::Model& model, int steps) {
    // Only block errors become an id; other exceptions still reach the caller.
    try {
        model.run(steps);
    } catch (const sim::BlockError& e) {
        return e.id();
    }
    return "";
}

std::vector<std::vector<double>> resultTriples(sim::Model& model) {
    const std::vector<double>& y = model.block("y").sinkData().re;
    std::vector<std::vector<double>> out;
    // Adding 3 to i avoids unsigned wraparound on an empty sink and drops an incomplete last
    // triple.
    for (size_t i = 0; i + 3 <= y.size(); i += 3) out.push_back({y[i], y[i + 1], y[i + 2]});
    return out;
}

std::vector<double> triple(double errors, double symbols) {
    // Zero symbols give rate 0 instead of dividing; triple(4, 8) gives {0.5, 4, 8}.
    return {symbols > 0.0 ? errors / symbols : 0.0, errors, symbols};
}

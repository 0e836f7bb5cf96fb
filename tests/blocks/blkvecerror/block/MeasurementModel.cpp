/*
 * Builds and runs the simulator model that the measurement tests share. A setup becomes two cyclic
 * sources, the block and one sink per expected output; after a run, the series are read back
 * through the sinks' names. It also generates QPSK symbols with known errors.
 */
#include "MeasurementModel.h"

#include <cmath>

#include "sim/errors.h"
#include "sim/model_file.h"

namespace {

sim::SourceSpec source(const Symbols& s, int frame, int type) {
    sim::SourceSpec src;
    src.re = s.re;
    // The source is marked complex, so missing imaginary parts are filled with zeros to match the
    // real ones in length.
    src.im = s.im.empty() ? std::vector<double>(s.re.size(), 0.0) : s.im;
    src.complex = true;
    src.dataType = type;
    src.frameSize = frame;
    src.frameBased = true;
    src.cyclic = true;
    return src;
}

// Has to agree with the number of outputs the block creates, because one sink is connected per
// port. Worst case, percentile and count all on give 1 + 1 + 2 = 4.
int outputCount(const MeasurementSetup& s) {
    const auto on = [&](int i) { return std::stod(s.params[static_cast<size_t>(i)]) != 0.0; };
    return 1 + (on(4) ? 1 : 0) + (on(5) ? (on(7) ? 2 : 1) : 0);
}

}  // namespace

std::unique_ptr<sim::Model> measurementModel(const MeasurementSetup& s) {
    auto model = std::make_unique<sim::Model>("evmmodel");
    model->addSource("ref", source(s.reference, s.frame, s.dataType));
    model->addSource("rx", source(s.received, s.frame, s.receivedType < 0 ? s.dataType : s.receivedType));
    model->addBlock("evm", "blkvecerror", sim::literalParams(s.params));
    model->connect("ref", 0, "evm", 0);
    model->connect("rx", 0, "evm", 1);
    for (int port = 0; port < outputCount(s); ++port) {
        const std::string name = "y" + std::to_string(port);
        model->addSink(name);
        model->connect("evm", port, name, 0);
    }
    return model;
}

std::string runModel(sim::Model& model, int steps) {
    try {
        model.run(steps);
    } catch (const sim::BlockError& e) {
        return e.id();
    }
    return "";
}

std::vector<double> outputSeries(sim::Model& model, int port) {
    return model.block("y" + std::to_string(port)).sinkData().re;
}

std::vector<double> measureOnce(const MeasurementSetup& s) {
    auto model = measurementModel(s);
    // Run directly, so a block error is thrown here and not returned.
    model->run(1);
    std::vector<double> out;
    for (int port = 0; port < model->block("evm").numOutputs(); ++port) out.push_back(outputSeries(*model, port).at(0));
    return out;
}

QpskCase qpskWithErrors(int n) {
    QpskCase c;
    const double a = 1.0 / std::sqrt(2.0);
    for (int i = 0; i < n; ++i) {
        // The two low bits of i choose the signs, so the four points repeat every four symbols.
        const double re = (i & 1) ? -a : a;
        const double im = (i & 2) ? -a : a;
        const double mag = 0.05 + 0.01 * i;
        c.reference.re.push_back(re);
        c.reference.im.push_back(im);
        c.received.re.push_back(re + mag * std::cos(0.7 * i));
        c.received.im.push_back(im + mag * std::sin(0.7 * i));
    }
    return c;
}

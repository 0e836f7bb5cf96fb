#include "psk_harness.h"

#include "libyx/literal.h"
#include "libyx/yx.h"

std::unique_ptr<sim::Model> buildPskModel(const PskParams& params, const PskSource& source) {
    auto model = std::make_unique<sim::Model>("model");
    sim::SourceSpec config;
    config.frameSize = source.frameSize;
    config.dataType = source.dataType;
    config.frameBased = !source.oneDimensional;
    config.complex = true;
    config.variableFrameSizes = source.variableSizes;
    config.re = source.re;
    config.im = source.im;
    config.cyclic = !source.re.empty();
    model->addSource("src", config);
    std::vector<sim::ArrayPtr> arrays;
    for (const std::string& literal : params.p) {
        arrays.emplace_back(yx::parseLiteral(literal));
    }
    model->addBlock("psk", "blkphaserx", std::move(arrays));
    model->addSink("snk");
    model->connect("src", 0, "psk", 0);
    model->connect("psk", 0, "snk", 0);
    return model;
}

std::string initializeError(sim::Model& model) {
    try {
        model.initialize();
    } catch (const sim::BlockError& e) {
        return e.id();
    }
    return "";
}

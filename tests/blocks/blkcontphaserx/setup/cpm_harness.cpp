#include "cpm_harness.h"

#include "libyx/literal.h"

std::unique_ptr<sim::Model> buildCpmModel(const CpmParams& params, const CpmSource& source) {
    sim::SourceSpec config;
    config.frameSize = source.frameSize;
    config.frameBased = source.frameBased;
    config.period = source.period;
    config.triggered = source.triggered;
    if (source.triggered) {
        config.triggerSteps = {0, 3, 5};
    }
    config.complex = true;
    config.dataType = source.dataType;
    return buildCpmModel(params, config);
}

std::unique_ptr<sim::Model> buildCpmModel(const CpmParams& params, const sim::SourceSpec& source) {
    auto model = std::make_unique<sim::Model>("model");
    model->addSource("src", source);
    std::vector<sim::ArrayPtr> arrays;
    for (const std::string& literal : params.p) {
        arrays.emplace_back(yx::parseLiteral(literal));
    }
    model->addBlock("cpm", "blkcontphaserx", std::move(arrays));
    model->addSink("snk");
    model->connect("src", 0, "cpm", 0);
    model->connect("cpm", 0, "snk", 0);
    return model;
}

std::string errorThrough(sim::Model& model, sim::Stage stage) {
    try {
        model.initializeThrough(stage);
    } catch (const sim::BlockError& e) {
        return e.id();
    }
    return "";
}

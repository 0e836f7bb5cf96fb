#include "cpm_harness.h"

#include "libyx/literal.h"

std::unique_ptr<sim::Model> buildCpmModel(const CpmParams& params, const CpmSource& source) {
    auto model = std::make_unique<sim::Model>("model");
    sim::SourceSpec spec;
    spec.frameSize = source.frameSize;
    spec.frameBased = source.frameBased;
    spec.period = source.period;
    spec.triggered = source.triggered;
    if (source.triggered) {
        spec.triggerSteps = {0, 3, 5};
    }
    spec.complex = true;
    spec.dataType = source.dataType;
    model->addSource("src", spec);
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

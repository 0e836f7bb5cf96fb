/*
 * Builds a chain of source, equalizer and sink from a spec, parsing the dialog literals in index
 * order, and runs it through propagation with a block error handed back as its id.
 */
#include "mlse_harness.h"

#include "libyx/literal.h"

std::unique_ptr<sim::Model> buildMlseModel(const MlseModelSpec& spec) {
    auto model = std::make_unique<sim::Model>("model");
    sim::SourceSpec source;
    source.frameSize = spec.frameSize;
    source.frameBased = true;
    source.complex = true;
    source.dataType = spec.dataType;
    model->addSource("src", source);
    std::vector<sim::ArrayPtr> arrays;
    for (const std::string& literal : spec.params.p) {
        arrays.emplace_back(yx::parseLiteral(literal));
    }
    model->addBlock("eq", "blktrelliseq", std::move(arrays));
    model->addSink("snk", spec.sink);
    model->connect("src", 0, "eq", 0);
    model->connect("eq", 0, "snk", 0);
    return model;
}

std::string propagationError(sim::Model& model) {
    try {
        // Other exceptions are not caught here, so they fail the test.
        model.initializeThrough(sim::Stage::propagation);
    } catch (const sim::BlockError& e) {
        return e.id();
    }
    return "";
}

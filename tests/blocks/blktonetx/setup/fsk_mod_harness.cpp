#include "fsk_mod_harness.h"

#include "libyx/literal.h"

std::unique_ptr<sim::Model> buildFskModel(const FskModParams& params, const FskModSource& source,
                                          const sim::SinkSpec& sink) {
    auto model = std::make_unique<sim::Model>("model");
    sim::SourceSpec config;
    config.frameSize = source.frameSize;
    config.frameBased = source.frameBased;
    config.period = source.period;
    config.triggered = source.triggered;
    if (source.triggered) config.triggerSteps = {0, 3, 5};
    config.dataType = source.dataType;
    config.re = source.values;
    config.cyclic = source.cyclic;
    model->addSource("src", config);
    std::vector<sim::ArrayPtr> arrays;
    for (const std::string& literal : params.p) arrays.emplace_back(yx::parseLiteral(literal));
    model->addBlock("fsk", "blktonetx", std::move(arrays));
    model->addSink("snk", sink);
    model->connect("src", 0, "fsk", 0);
    model->connect("fsk", 0, "snk", 0);
    return model;
}

std::string fskErrorThrough(sim::Model& model, sim::Stage stage) {
    try {
        model.initializeThrough(stage);
    } catch (const sim::BlockError& e) {
        return e.id();
    }
    return "";
}

std::vector<std::complex<double>> fskRunAndCollect(sim::Model& model, std::int64_t steps) {
    model.run(steps);
    const sim::SinkData& data = model.block("snk").sinkData();
    std::vector<std::complex<double>> y(data.re.size());
    for (std::size_t i = 0; i < y.size(); ++i) y[i] = {data.re[i], data.im.empty() ? 0.0 : data.im[i]};
    return y;
}

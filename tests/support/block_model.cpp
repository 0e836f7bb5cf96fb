/*
 * Turns a short source description into a source spec, builds a three-block chain around one
 * plug-in, and runs it while reporting errors or collected samples. The names "src" and "snk" tie
 * the functions together: the builder assigns them and the collector looks up "snk".
 */
#include "block_model.h"

#include "libyx/literal.h"

namespace cbtest {

sim::SourceSpec sourceSpecOf(const SourceSetup& setup) {
    sim::SourceSpec config;
    config.frameSize = setup.frameSize;
    config.frameBased = setup.frameBased;
    config.period = setup.period;
    config.triggered = setup.triggered;
    // Trigger steps are filled in only for a triggered source; otherwise the spec keeps its
    // default.
    if (setup.triggered) {
        config.triggerSteps = {0, 3, 5};
    }
    config.dataType = setup.dataType;
    config.re = setup.values;
    config.cyclic = setup.cyclic;
    return config;
}

std::unique_ptr<sim::Model> buildBlockModel(const sim::SourceSpec& source, const std::string& name,
                                            const std::string& plugin, const std::vector<std::string>& literals,
                                            const sim::SinkSpec& sink) {
    auto model = std::make_unique<sim::Model>("model");
    model->addSource("src", source);
    std::vector<sim::ArrayPtr> arrays;
    for (const std::string& literal : literals) {
        arrays.emplace_back(yx::parseLiteral(literal));
    }
    model->addBlock(name, plugin, std::move(arrays));
    model->addSink("snk", sink);
    model->connect("src", 0, name, 0);
    model->connect(name, 0, "snk", 0);
    return model;
}

std::string errorThrough(sim::Model& model, sim::Stage stage) {
    try {
        // Only BlockError becomes an id; any other exception reaches the test.
        model.initializeThrough(stage);
    } catch (const sim::BlockError& e) {
        return e.id();
    }
    return "";
}

std::vector<std::complex<double>> runAndCollect(sim::Model& model, std::int64_t steps) {
    model.run(steps);
    const sim::SinkData& data = model.block("snk").sinkData();
    std::vector<std::complex<double>> y(data.re.size());
    for (std::size_t i = 0; i < y.size(); ++i) {
        // An empty imaginary part means a real signal, so zero is paired with each real sample.
        y[i] = {data.re[i], data.im.empty() ? 0.0 : data.im[i]};
    }
    return y;
}

}  // namespace cbtest

// A random parity sweep case of a block fed by sources: its dialog and its
// inputs (type, shape, complexity, samples), run as "src0", "src1" ... -> the
// block -> "snk" beside its generated code, with a reset in mid-run. For the blocks
// whose integer or fixed-point input the sweeps feed with the format's
// extremes among valid values (random_parity_sweep.h draws them).
#pragma once

#include <emit/sim_parity.h>

#include <memory>
#include <string>
#include <vector>

#include "libyx/literal.h"
#include "sim/model.h"

namespace sweep {

struct BlockCase {
    std::string plugin;                // the block's deliverable
    std::vector<std::string> dialog;   // its dialog literals
    std::vector<sim::SourceSpec> sources;  // input 0, 1 ...
    int steps = 4;                     // base steps, a reset after half of them
    std::string name;
};

inline std::unique_ptr<sim::Model> blockModel(const BlockCase& c)
{
    auto model = std::make_unique<sim::Model>("sweep");
    std::vector<sim::ArrayPtr> arrays;
    for (const std::string& literal : c.dialog) arrays.emplace_back(yx::parseLiteral(literal));
    model->addBlock("blk", c.plugin, std::move(arrays));
    for (size_t i = 0; i < c.sources.size(); ++i) {
        const std::string name = "src" + std::to_string(i);
        model->addSource(name, c.sources[i]);
        model->connect(name, 0, "blk", static_cast<int>(i));
    }
    model->addSink("snk");
    model->connect("blk", 0, "snk", 0);
    return model;
}

// Initialisation, half the steps, a reset, the other half: the first
// difference (none on agreement). A run-time error of the block ends the
// run (both sides raise it); a refused setting throws sim::BlockError.
inline emit::Difference blockParity(const BlockCase& c)
{
    auto model = blockModel(c);
    emit::SimParity parity(*model, "blk");
    emit::Difference d = parity.checkInitialization();
    if (!d.found) d = parity.run(c.steps / 2);
    if (d.found || !model->errors().empty()) return d;
    d = parity.reset();
    return d.found ? d : parity.run(c.steps - c.steps / 2);
}

}  // namespace sweep

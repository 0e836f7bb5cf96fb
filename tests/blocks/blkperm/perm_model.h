// Models of the interleaver for its tests: a source of frames of N samples,
// one or two interleaver blocks in a chain, a sink.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/model.h"
#include "sim/model_file.h"

namespace perm_test {

inline std::string tableLiteral(const std::vector<int>& table) {
    std::string s = "[";
    for (int e : table) s += std::to_string(e) + " ";
    return s + "]";
}

// src -> one block per mode (1 interleave, 2 deinterleave), in order -> out.
inline std::unique_ptr<sim::Model> permModel(const std::vector<int>& table, const std::vector<int>& modes,
                                             const std::vector<double>& re, int dataType = 0,
                                             const std::vector<double>& im = {}) {
    auto model = std::make_unique<sim::Model>("perm");
    sim::SourceSpec source;
    source.re = re;
    source.im = im;
    source.complex = !im.empty();
    source.dataType = dataType;
    source.frameSize = static_cast<int>(table.size());
    source.frameBased = true;
    model->addSource("src", source);
    std::string previous = "src";
    for (std::size_t k = 0; k < modes.size(); ++k) {
        const std::string name = "p" + std::to_string(k);
        model->addBlock(name, "blkperm", sim::literalParams({tableLiteral(table), std::to_string(modes[k])}));
        model->connect(previous, 0, name, 0);
        previous = name;
    }
    model->addSink("out");
    model->connect(previous, 0, "out", 0);
    return model;
}

}  // namespace perm_test

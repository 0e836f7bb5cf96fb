// Models of the general multiplexed interleaver for its tests, and the
// commutator worked out independently: per branch a queue of its delay's
// length, filled with its initial value.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "sim/model.h"
#include "sim/model_file.h"

namespace multiperm_test {

struct Source {
    std::vector<double> re;
    std::vector<double> im;  // complex when not empty
    int dataType = 0;
    int frameSize = 1;
};

// src -> one block per delay literal, in order -> out.
inline std::unique_ptr<sim::Model> chainModel(const Source& s, const std::vector<std::string>& delays,
                                              const std::string& initial = "0") {
    auto model = std::make_unique<sim::Model>("multiperm");
    sim::SourceSpec source;
    source.re = s.re;
    source.im = s.im;
    source.complex = !s.im.empty();
    source.dataType = s.dataType;
    source.frameSize = s.frameSize;
    source.frameBased = true;
    model->addSource("src", source);
    std::string previous = "src";
    for (std::size_t k = 0; k < delays.size(); ++k) {
        const std::string name = "g" + std::to_string(k);
        model->addBlock(name, "blkmultiperm", sim::literalParams({delays[k], initial}));
        model->connect(previous, 0, name, 0);
        previous = name;
    }
    model->addSink("out");
    model->connect(previous, 0, "out", 0);
    return model;
}

inline std::vector<double> commutator(const std::vector<double>& in, const std::vector<int>& delays,
                                      const std::vector<double>& initial) {
    std::vector<std::deque<double>> lines;
    for (std::size_t b = 0; b < delays.size(); ++b)
        lines.emplace_back(static_cast<std::size_t>(delays[b]), initial.size() == 1 ? initial[0] : initial[b]);
    std::vector<double> out;
    for (std::size_t t = 0; t < in.size(); ++t) {
        std::deque<double>& line = lines[t % delays.size()];
        line.push_back(in[t]);
        out.push_back(line.front());
        line.pop_front();
    }
    return out;
}

}  // namespace multiperm_test

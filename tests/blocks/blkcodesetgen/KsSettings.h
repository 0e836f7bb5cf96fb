// Dialog settings of the Kasami sequence generator for the tests (12
// host-array literals), a model of the block, and a shift register of the
// tests' own for the closed forms.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/builtin_blocks.h"
#include "sim/model.h"
#include "sim/model_file.h"

struct KsSettings {
    // x^6 + x + 1 from [0 0 0 0 0 1], index [-2 -1], shift 0, one double
    // sample per step at sample time 1.
    std::array<std::string, 12> p = {"[1 0 0 0 0 1 1]", "[0 0 0 0 0 1]", "[-2 -1]", "0", "0", "1",
                                     "[8 1]",           "1",             "0",       "1", "0", "1"};

    KsSettings& set(int index, std::string literal) {
        p.at(static_cast<std::size_t>(index)) = std::move(literal);
        return *this;
    }
    KsSettings& index(int k, int m) { return set(2, "[" + std::to_string(k) + " " + std::to_string(m) + "]"); }
    KsSettings& shift(long s) { return set(3, std::to_string(s)); }
    KsSettings& sizeInput(int maxSize) { return set(4, "1").set(5, "1").set(6, "[" + std::to_string(maxSize) + " 1]"); }
    KsSettings& referenceInput() { return set(4, "1").set(5, "2"); }
    KsSettings& frames(int samples) { return set(8, "1").set(9, std::to_string(samples)); }
    KsSettings& reset() { return set(10, "1"); }
    KsSettings& boolean() { return set(11, "2"); }
    std::vector<std::string> literals() const { return {p.begin(), p.end()}; }
};

inline std::unique_ptr<sim::Model> ksModel(const KsSettings& s, const std::map<int, sim::SourceSpec>& inputs = {}) {
    auto model = std::make_unique<sim::Model>("kasami_model");
    model->addBlock("ks", "blkcodesetgen", sim::literalParams(s.literals()));
    for (const auto& [port, setup] : inputs) {
        const std::string source = "in" + std::to_string(port);
        model->addSource(source, setup);
        model->connect(source, 0, "ks", port);
    }
    model->addSink("out");
    model->connect("ks", 0, "out", 0);
    return model;
}

// One frame per hit, cycling; a frame of several samples at a period above
// 1 (a frame-based block's rate) is a frame-based column, else a vector.
inline sim::SourceSpec ksSource(const std::vector<std::vector<double>>& frames, int dataType = 0, double period = 1.0) {
    sim::SourceSpec source;
    for (const auto& f : frames) source.re.insert(source.re.end(), f.begin(), f.end());
    source.frameSize = static_cast<int>(frames.front().size());
    source.frameBased = source.frameSize > 1 && period > 1.0;
    source.dataType = dataType;
    source.period = period;
    source.cyclic = true;
    return source;
}

// One frame of `length` samples of the block's output.
inline std::vector<int> ksSequence(const KsSettings& s, int length) {
    auto model = ksModel(KsSettings{s}.frames(length));
    model->run(1);
    const std::vector<double>& re = model->block("out").sinkData().re;
    return {re.begin(), re.end()};
}

// The test's own register: cell 0 takes p[1] r[0] + ... + p[n] r[n-1], u is
// the last cell before each step.
inline std::vector<int> registerOutput(const std::vector<int>& poly, std::vector<int> cells, int length) {
    const std::size_t n = cells.size();
    std::vector<int> u;
    for (int t = 0; t < length; ++t) {
        u.push_back(cells[n - 1]);
        int feedback = 0;
        for (std::size_t l = 1; l <= n; ++l) feedback ^= poly[l] & cells[l - 1];
        for (std::size_t c = n - 1; c > 0; --c) cells[c] = cells[c - 1];
        cells[0] = feedback;
    }
    return u;
}

// Dialog settings of the PN sequence generator for the tests (17 host-array
// literals), and a model of the block with a source on each input port and
// a sink on its output.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/builtin_blocks.h"
#include "sim/model.h"
#include "sim/model_file.h"

struct PnSettings {
    // Polynomial [1 0 1 1], initial states [0 0 1] and mask [0 0 1] from the
    // dialog, sample time 1, one double sample per step.
    std::array<std::string, 17> p = {"[1 0 1 1]", "1", "[0 0 1]", "1", "[0 0 1]", "0", "1", "[10 1]", "1",
                                     "0",         "1", "0",       "0", "1", "8",       "0", "1"};

    static std::string vectorLiteral(const std::vector<int>& v) {
        std::string s = "[";
        for (std::size_t i = 0; i < v.size(); ++i) s += (i ? " " : "") + std::to_string(v[i]);
        return s + "]";
    }
    PnSettings& set(int index, std::string literal) {
        p.at(static_cast<std::size_t>(index)) = std::move(literal);
        return *this;
    }
    PnSettings& polynomial(const std::vector<int>& v) { return set(0, vectorLiteral(v)); }
    PnSettings& initialStates(const std::vector<int>& v) { return set(1, "1").set(2, vectorLiteral(v)); }
    PnSettings& initialStatesFromPort() { return set(1, "2"); }
    PnSettings& mask(const std::vector<int>& v) { return set(3, "1").set(4, vectorLiteral(v)); }
    PnSettings& shift(long s) { return set(3, "1").set(4, std::to_string(s)); }
    PnSettings& maskFromPort() { return set(3, "2"); }
    PnSettings& sizeInput(int maxSize) { return set(5, "1").set(6, "1").set(7, "[" + std::to_string(maxSize) + " 1]"); }
    PnSettings& referenceInput() { return set(5, "1").set(6, "2"); }
    PnSettings& frames(int samples) { return set(9, "1").set(10, std::to_string(samples)); }
    PnSettings& reset() { return set(11, "1"); }
    PnSettings& outputType(int popup) { return set(12, "0").set(13, std::to_string(popup)); }
    // Packed words of `bits` bits; popup 1 double, 2 integer.
    PnSettings& packed(int bits, bool isSigned, int typePopup) {
        return set(12, "1").set(14, std::to_string(bits)).set(15, isSigned ? "1" : "0").set(16, std::to_string(typePopup));
    }
    std::vector<std::string> literals() const { return {p.begin(), p.end()}; }
};

// A model "pn" -> "out" with a source on each given input port ("in<port>").
inline std::unique_ptr<sim::Model> pnModel(const PnSettings& s, const std::map<int, sim::SourceSpec>& inputs = {},
                                           const std::string& name = "pn_model") {
    auto model = std::make_unique<sim::Model>(name);
    model->addBlock("pn", "blkshiftreg", sim::literalParams(s.literals()));
    for (const auto& [port, setup] : inputs) {
        const std::string source = "in" + std::to_string(port);
        model->addSource(source, setup);
        model->connect(source, 0, "pn", port);
    }
    model->addSink("out");
    model->connect("pn", 0, "out", 0);
    return model;
}

// A sample-based source of one frame per hit, cycling through frames. A
// frame-based block runs at samples per frame times its sample time (1):
// give such a block's sources that period.
inline sim::SourceSpec frameSource(const std::vector<std::vector<double>>& frames, int dataType = 0,
                                   double period = 1.0) {
    sim::SourceSpec source;
    source.period = period;
    for (const auto& f : frames) source.re.insert(source.re.end(), f.begin(), f.end());
    source.frameSize = static_cast<int>(frames.front().size());
    source.dataType = dataType;
    source.cyclic = true;
    return source;
}

// What the sink collected over `steps` steps, as integers.
inline std::vector<double> runOutputs(sim::Model& model, int steps) {
    model.run(steps);
    return model.block("out").sinkData().re;
}

inline std::vector<int> asBits(const std::vector<double>& v) { return {v.begin(), v.end()}; }

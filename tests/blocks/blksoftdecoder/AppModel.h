// The APP decoder plug-in in a model: sources "lu" (L(u)) and "lc" (L(c)),
// the decoder "dec", sinks "u" and "c".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AppCodes.h"
#include "sim/model.h"
#include "sim/model_file.h"

namespace apptest {

// Builds a one-block decoder model from a single setup, so that tests change a few fields and
// leave the wiring alone. appModel makes one source per input with llrSource, passes the block the
// literals of appLiterals, and connects both outputs to sinks. The max* fields are strings because
// they reach the block as dialog text.
struct AppSetup {
    Code code = code75();
    int termination = 1;
    int algorithm = 1;
    std::string maxStarTable = "[0]";
    std::string maxStarTableLength = "0";
    std::string maxStarScale = "1";
    int dataType = 0;
    int symbols = 4;                         // per frame (the maximum when variable-size)
    std::vector<int> variableSymbols;        // current symbols per frame, cycled
    bool frameBased = true;
};

// The list is positional: its order must match the block's parameters, and the tables are written
// with one row per state.
inline std::vector<std::string> appLiterals(const AppSetup& s) {
    const Code& c = s.code;
    return {std::to_string(c.k),
            std::to_string(c.n),
            std::to_string(c.numStates),
            tableLiteral(c.outputs, c.numStates),
            tableLiteral(c.nextStates, c.numStates),
            std::to_string(s.termination),
            std::to_string(s.algorithm),
            s.maxStarTable,
            s.maxStarTableLength,
            s.maxStarScale};
}

// Sizes are counted in symbols and scaled by bits, k for L(u) and n for L(c), which keeps the two
// inputs consistent. With k = 2, n = 3, 3 current symbols give 6 and 9 values.
inline sim::SourceSpec llrSource(const AppSetup& s, const std::vector<double>& values, int bits) {
    sim::SourceSpec in;
    in.re = values;
    in.dataType = s.dataType;
    in.frameSize = s.symbols * bits;
    in.frameBased = s.frameBased;
    for (int v : s.variableSymbols) in.variableFrameSizes.push_back(v * bits);
    return in;
}

inline std::unique_ptr<sim::Model> appModel(const AppSetup& s, const std::vector<double>& lu,
                                            const std::vector<double>& lc) {
    auto m = std::make_unique<sim::Model>("model");
    m->addSource("lu", llrSource(s, lu, s.code.k));
    m->addSource("lc", llrSource(s, lc, s.code.n));
    m->addBlock("dec", "blksoftdecoder", sim::literalParams(appLiterals(s)));
    m->addSink("u");
    m->addSink("c");
    m->connect("lu", 0, "dec", 0);
    m->connect("lc", 0, "dec", 1);
    m->connect("dec", 0, "u", 0);
    m->connect("dec", 1, "c", 0);
    return m;
}

}  // namespace apptest

/*
 * Turns a choice of code into dialog literals and builds a model around the combiner from them.
 * combinerCode fills the parameters, combinerModel parses them and connects two zero sources and a
 * sink, and propagate runs that model just far enough to report a propagation error.
 */
#include "combiner_harness.h"

#include "libyx/literal.h"

// The first dialog value is numTx - 1, so four antennas become "3". A rate of exactly 0.5 selects
// "2", and other rates select "1".
CombinerParams combinerCode(int numTx, double rate, int numRx) {
    CombinerParams p;
    p.set(0, std::to_string(numTx - 1)).set(1, rate == 0.5 ? "2" : "1").set(2, std::to_string(numRx));
    return p;
}

std::string CombinerBlock::ready() {
    const std::string e = registerAndCheck();
    beginPropagation();
    return e;
}

namespace {

sim::SourceSpec zeros(const std::vector<int>& dims, int type) {
    sim::SourceSpec s;
    s.complex = true;
    s.dataType = type;
    s.frameBased = true;
    int n = 1;
    for (int d : dims) n *= d;
    s.frameSize = n;
    s.dims = dims;
    s.re.assign(static_cast<std::size_t>(n), 0.0);
    s.im.assign(static_cast<std::size_t>(n), 0.0);
    return s;
}

}  // namespace

std::unique_ptr<sim::Model> combinerModel(const CombinerParams& p, const std::vector<int>& received,
                                          const std::vector<int>& channel, int type0, int type1) {
    auto model = std::make_unique<sim::Model>("model");
    model->addSource("rx", zeros(received, type0));
    model->addSource("chan", zeros(channel, type1));
    std::vector<sim::ArrayPtr> arrays;
    for (const std::string& literal : p.p) {
        arrays.emplace_back(yx::parseLiteral(literal));
    }
    model->addBlock("comb", "blkspacetimerx", std::move(arrays));
    model->addSink("snk");
    model->connect("rx", 0, "comb", 0);
    model->connect("chan", 0, "comb", 1);
    model->connect("comb", 0, "snk", 0);
    return model;
}

// args is written only on an error; after an empty result it keeps its old contents.
std::string propagate(sim::Model& model, std::vector<std::string>* args) {
    try {
        model.initializeThrough(sim::Stage::propagation);
    } catch (const sim::BlockError& e) {
        if (args != nullptr) *args = e.args();
        return e.id();
    }
    return "";
}

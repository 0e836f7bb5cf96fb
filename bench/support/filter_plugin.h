// What the filter benchmarks share: a dialog literal of a matrix, and a
// started filter block fed by one source whose mdlOutputs a benchmark calls
// directly (the simulator's step would add its own work to every frame).
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "libyx/literal.h"
#include "sim/model.h"

namespace benchfilter {

// [a b ...; ...] of a row-major matrix with `rows` rows, 17 digits.
inline std::string matrixLiteral(const std::vector<double>& v, int rows = 1) {
    std::ostringstream s;
    s.precision(17);
    s << "[";
    const std::size_t cols = v.size() / static_cast<std::size_t>(rows);
    for (int r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < cols; ++c) s << v[static_cast<std::size_t>(r) * cols + c] << " ";
        s << (r + 1 < rows ? "; " : "");
    }
    s << "]";
    return s.str();
}

// A filter block between `source` and a sink that keeps nothing, started
// and stepped once; step() runs its mdlOutputs on the frame it holds.
// logging: the model's min/max/overflow logging mode (0 off).
class PluginFilter {
public:
    PluginFilter(const sim::SourceSpec& source, const std::vector<std::string>& dialog, int logging = 0) {
        model_.settings().minMaxOverflowLogging = logging;
        model_.addSource("src", source);
        std::vector<sim::ArrayPtr> params;
        for (const std::string& p : dialog) params.emplace_back(yx::parseLiteral(p));
        model_.addBlock("filt", "blkdiffeq", std::move(params));
        sim::SinkSpec sink;
        sink.keep = false;
        model_.addSink("snk", sink);
        model_.connect("src", 0, "filt", 0);
        model_.connect("filt", 0, "snk", 0);
        model_.step();
        block_ = &model_.block("filt");
        first_ = block_->outputValues(0);
    }
    void step() { block_->callbacks().outputs(block_->record(), 0); }
    // The first frame's output (interleaved re, im when complex).
    const std::vector<double>& firstFrame() const { return first_; }
    sim::Block& block() { return *block_; }

private:
    sim::Model model_;
    sim::Block* block_ = nullptr;
    std::vector<double> first_;
};

}  // namespace benchfilter

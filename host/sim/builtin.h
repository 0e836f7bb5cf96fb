// The host's own blocks, as callback tables with their state.
#pragma once

#include <memory>

#include "sim/builtin_blocks.h"
#include "sim/plugin.h"

namespace sim::detail {

struct BuiltinBlock {
    Callbacks callbacks;
    std::shared_ptr<void> state;  // reached by the callbacks through the record's host context
    SinkData* sink = nullptr;
};

// Throws ModelError when the description is unusable.
BuiltinBlock makeSource(const SourceSpec& config);
BuiltinBlock makeSink(const SinkSpec& config);

// Shortest text that reads back as the same double.
std::string formatNumber(double v);

}  // namespace sim::detail

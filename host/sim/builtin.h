// The host's own blocks, as callback tables with their state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/builtin_blocks.h"
#include "sim/plugin.h"

namespace sim::detail {

struct BuiltinBlock {
    Callbacks callbacks;
    std::shared_ptr<void> state;  // reached by the callbacks through the record's host context
    SinkData* sink = nullptr;
    std::vector<std::int64_t> triggerSteps;  // a triggered source's trigger steps
};

// Throws ModelError when the description is unusable.
BuiltinBlock makeSource(const SourceSpec& config);
BuiltinBlock makeSink(const SinkSpec& config);

// A sink's data with every hit written out.
const SinkData& settledSink(void* state);
// A sink reserves room for the samples of this many more hits.
void reserveSink(void* state, std::int64_t hits);
// The file a sink writes, resolved (absolute, "." and ".." and symbolic
// links of its existing folders followed), or "" when it writes none.
std::string sinkFile(const void* state);

}  // namespace sim::detail

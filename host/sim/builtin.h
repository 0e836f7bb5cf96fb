// The host's own blocks, as callback tables with their state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "file_identity.h"
#include "sim/builtin_blocks.h"
#include "sim/plugin.h"

namespace sim {
class TargetNames;
}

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
// The file a sink writes (an empty identity when it writes none).
const FileIdentity& sinkFile(const void* state);
// The file as the sink names it.
const std::string& sinkPath(const void* state);
// The names the files of these sinks come to, which no temporary takes.
std::shared_ptr<const TargetNames> sinkFileNames(const std::vector<SysObjAdaptorSFun*>& sinks);
// At the start of a run, a sink that writes a file makes its temporary
// (an error host:system:sinkWriteFailed on the sink when it cannot); `names`:
// those of all the run's sinks (sinkFileNames).
void openSinkFile(SysObjAdaptorSFun* S, const std::shared_ptr<const TargetNames>& names);
// After the sinks' end: keep gives their written temporaries the files'
// names, all together (a run that ended well), else they are removed and
// the files stay as they were. A file that cannot take its name is an error
// host:system:sinkWriteFailed on its sink.
void endSinkFiles(const std::vector<SysObjAdaptorSFun*>& sinks, bool keep);

}  // namespace sim::detail

// Allocation after mdlSetWorkWidths: port buffers, work vectors (zero-filled).
#include "callbackbridge/bs.h"
#include "internal.h"
#include "sim/model.h"

namespace sim {

using sysobj::host::PortRecord;

namespace {
constexpr long long kMaxBytes = 1LL << 31;

// Bytes of width elements of a type, or -1 when the type is unknown or the
// buffer would be too large.
long long bufferBytes(long long width, int typeId, int complexity) {
    const int size = sysobj::host::dataTypeSize(typeId);
    if (size <= 0 || width < 0) return -1;
    const long long bytes = width * size * (complexity == 1 ? 2 : 1);
    return bytes > kMaxBytes ? -1 : bytes;
}
}  // namespace

void Model::allocate() {
    auto sizeError = [&](Block& b, const std::string& what) {
        detail::hostError(b.record(), "allocationFailed", {what},
                          "Cannot allocate " + what + " of block '" + b.name() + "': its size or type is not valid.");
        fail(b, "allocation");
    };
    for (const auto& bp : blocks_) {
        SysObjAdaptorSFun* S = bp->record();
        for (std::size_t i = 0; i < S->outputs.size(); ++i) {
            PortRecord& p = S->outputs[i];
            const long long bytes = bufferBytes(p.width(), p.dataType, p.complexity);
            if (bytes < 0) sizeError(*bp, detail::portLabel(false, static_cast<int>(i), S->name));
            p.buffer.resize(static_cast<std::size_t>(bytes));
            p.currentDims = p.dims;
        }
        if (S->numDWork < 0) S->numDWork = 0;
        for (std::size_t i = 0; i < S->dworks.size(); ++i) {
            auto& d = S->dworks[i];
            const long long bytes = bufferBytes(d.width, d.dataType, d.complexity);
            if (bytes < 0) sizeError(*bp, "work vector " + std::to_string(i) + " ('" + d.name + "')");
            d.buffer.resize(static_cast<std::size_t>(bytes));
        }
    }
    for (const auto& bp : blocks_) {
        SysObjAdaptorSFun* S = bp->record();
        for (std::size_t i = 0; i < S->inputs.size(); ++i) {
            PortRecord& p = S->inputs[i];
            const Connection* driver = nullptr;
            for (const auto& c : connections_)
                if (c.dst == bp.get() && c.in == static_cast<int>(i)) driver = &c;
            if (driver) {
                PortRecord& out = driver->src->record()->outputs[static_cast<std::size_t>(driver->out)];
                p.source = out.buffer.data();
                p.sourceCurrentDims = &out.currentDims;
            } else {
                const long long bytes = bufferBytes(p.width(), p.dataType, p.complexity);
                if (bytes < 0) sizeError(*bp, detail::portLabel(true, static_cast<int>(i), S->name));
                p.buffer.resize(static_cast<std::size_t>(bytes));
                p.currentDims = p.dims;
            }
        }
    }
    for (const auto& bp : blocks_) bp->record()->phase = sysobj::host::Phase::running;
}

}  // namespace sim

// Allocation after mdlSetWorkWidths: port buffers, work vectors (zero-filled).
#include <new>
#include <string>
#include <vector>

#include "callbackbridge/bs.h"
#include "hostutil/buffer_limit.h"
#include "internal.h"
#include "sim/model.h"

namespace sim {

using sysobj::host::PortRecord;

namespace {
constexpr long long kMaxBytes = hostutil::kMaxBufferBytes;

// Bytes of width elements of a type; -1 when the type is unknown or the width
// negative (a fault of the block).
long long bufferBytes(long long width, int typeId, int complexity) {
    const int size = sysobj::host::dataTypeSize(typeId);
    if (size <= 0 || width < 0 || width > kMaxBytes) return -1;
    return width * size * (complexity == 1 ? 2 : 1);
}
}  // namespace

void Model::allocate() {
    // Sizes a buffer of `bytes` bytes, or reports what kept it from being
    // allocated: a size or type that is not valid, a size beyond what one
    // buffer may take, or memory that ran out.
    auto allocateBuffer = [&](Block& b, sysobj::host::Buffer& buffer, long long bytes, const std::string& what) {
        std::string reason;
        if (bytes < 0) {
            reason = "its size or type is not valid.";
        } else if (bytes > kMaxBytes) {
            reason = "its " + std::to_string(bytes) + " bytes are more than one buffer may take (" +
                     std::to_string(kMaxBytes) + " bytes). Choose parameters or port sizes that make it smaller.";
        } else {
            try {
                buffer.resize(static_cast<std::size_t>(bytes));
                return;
            } catch (const std::bad_alloc&) {
                reason = "memory ran out for its " + std::to_string(bytes) +
                         " bytes. Choose parameters or port sizes that make it smaller.";
            }
        }
        detail::hostError(b.record(), "allocationFailed", {what},
                          "Cannot allocate " + what + " of block " + yx::quoted(b.name()) + ": " + reason);
        fail(b, "allocation");
    };
    for (const auto& bp : blocks_) {
        SysObjAdaptorSFun* S = bp->record();
        for (std::size_t i = 0; i < S->outputs.size(); ++i) {
            PortRecord& p = S->outputs[i];
            allocateBuffer(*bp, p.buffer, bufferBytes(p.width(), p.dataType, p.complexity),
                           detail::portLabel(false, static_cast<int>(i), S->name));
            p.currentDims = p.dims;
        }
        if (S->numDWork < 0) S->numDWork = 0;
        for (std::size_t i = 0; i < S->dworks.size(); ++i) {
            auto& d = S->dworks[i];
            allocateBuffer(*bp, d.buffer, bufferBytes(d.width, d.dataType, d.complexity),
                           "work vector " + std::to_string(i) + " (" + yx::quoted(d.name) + ")");
        }
    }
    for (const auto& bp : blocks_) {
        SysObjAdaptorSFun* S = bp->record();
        for (std::size_t i = 0; i < S->inputs.size(); ++i) {
            PortRecord& p = S->inputs[i];
            const auto into = inputDrivers_.find({bp.get(), static_cast<int>(i)});
            const Connection* driver = into != inputDrivers_.end() ? &connections_[into->second] : nullptr;
            if (driver) {
                PortRecord& out = driver->src->record()->outputs[static_cast<std::size_t>(driver->out)];
                p.source = out.buffer.data();
                p.sourceCurrentDims = &out.currentDims;
            } else {
                allocateBuffer(*bp, p.buffer, bufferBytes(p.width(), p.dataType, p.complexity),
                               detail::portLabel(true, static_cast<int>(i), S->name));
                p.currentDims = p.dims;
            }
        }
    }
    for (const auto& bp : blocks_) bp->record()->phase = sysobj::host::Phase::running;
}

}  // namespace sim

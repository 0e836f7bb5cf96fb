// Errors, warnings and block memory.
#include <cstdlib>
#include <limits>
#include <utility>

#include "callbackbridge/host_services.h"
#include "hostutil/FaultInjection.h"
#include "hostutil/buffer_limit.h"
#include "messages/dspshared_system.h"
#include "velshared/block_memory.h"
#include "velshared/errors.h"

namespace VELSimCommon {
namespace {

// Passes block messages to the host's error and warning records and hands out zeroed block memory.
// Messages are flattened by toRecord first, and without a block nothing is recorded. bnMalloc runs
// through bnCalloc, which runs through bnTryCalloc and adds the error record, so the size limit
// holds for all three. Memory from them goes back through bnFree.
constexpr auto kMaxBlockAllocation = static_cast<std::size_t>(hostutil::kMaxBufferBytes);

sysobj::host::MessageRecord toRecord(const resource_core::BaseMsgID& message) {
    sysobj::host::MessageRecord r;
    r.id = message.identifier();
    for (const auto& a : message.arguments()) r.args.push_back(resource_core::argumentText(a));
    r.text = message.text();
    return r;
}

}  // namespace

void dspError(SysObjAdaptorSFun* block, const resource_core::BaseMsgID& message) {
    if (block) sysobj::host::recordError(block, toRecord(message));
}

void dspError(SysObjAdaptorSFun* block, const resource_core::BaseMsgID& message, const std::string& detail) {
    if (!block) return;
    sysobj::host::MessageRecord r = toRecord(message);
    r.detail = detail;
    sysobj::host::recordError(block, std::move(r));
}

void dspWarning(SysObjAdaptorSFun* block, const resource_core::BaseMsgID& message) {
    if (block) sysobj::host::recordWarning(block, toRecord(message));
}

void* bnTryCalloc(std::size_t count, std::size_t size) {
    // Asked before the size is judged, so the injection service sees oversized requests too.
    const bool refused = hostutil::faults::injectFailure(hostutil::faults::Service::blockMemory);
    // Dividing the limit avoids an overflow in count * size. If the limit were 1000, size 8 would
    // allow a count of 125 and refuse 126.
    const bool tooLarge = size != 0 && count > kMaxBlockAllocation / size;
    if (refused || tooLarge) return nullptr;
    // A request for nothing still gets a one-byte block, so null means refusal or exhausted
    // memory.
    return (count == 0 || size == 0) ? std::calloc(1, 1) : std::calloc(count, size);
}

void* bnCalloc(SysObjAdaptorSFun* block, std::size_t count, std::size_t size) {
    void* p = bnTryCalloc(count, size);
    if (!p) dspError(block, dspshared::system::memoryAllocationFailed());
    return p;
}

void* bnMalloc(SysObjAdaptorSFun* block, std::size_t bytes) { return bnCalloc(block, bytes, 1); }

void bnFree(void* p) { std::free(p); }

void dspEnableORV33PlusCodeGen(SysObjAdaptorSFun*) {}

}  // namespace VELSimCommon

#include "hostutil/hostutil.h"

#include <cstdlib>

#include "hostutil/FaultInjection.h"
#include "hostutil/buffer_limit.h"

namespace {
// Larger requests are refused rather than attempted: a block's tables are far smaller.
constexpr auto kMaxBytes = static_cast<std::size_t>(hostutil::kMaxBufferBytes);
}  // namespace

void* utCalloc(std::size_t count, std::size_t size) {
    if (hostutil::faults::injectFailure(hostutil::faults::Service::tableMemory)) return nullptr;
    if (size != 0 && count > kMaxBytes / size) return nullptr;
    if (count == 0 || size == 0) return std::calloc(1, 1);
    return std::calloc(count, size);
}

void utFree(void* p) { std::free(p); }

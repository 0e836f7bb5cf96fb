#include "hostutil/hostutil.h"

#include <cstdlib>

#include "hostutil/FaultInjection.h"

namespace {
// Larger requests are refused rather than attempted: a block's tables are far smaller.
constexpr std::size_t kMaxBytes = std::size_t{1} << 31;
}  // namespace

void* utCalloc(std::size_t count, std::size_t size) {
    if (hostutil::faults::injectFailure(hostutil::faults::Service::tableMemory)) return nullptr;
    if (size != 0 && count > kMaxBytes / size) return nullptr;
    if (count == 0 || size == 0) return std::calloc(1, 1);
    return std::calloc(count, size);
}

void utFree(void* p) { std::free(p); }

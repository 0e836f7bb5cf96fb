#include "hostutil/memory_shortfall.h"

#include <atomic>

namespace hostutil {

namespace {
std::atomic<std::uint64_t> shortfalls{0};
}

void noteMemoryShortfall() { shortfalls.fetch_add(1, std::memory_order_relaxed); }

std::uint64_t memoryShortfalls() { return shortfalls.load(std::memory_order_relaxed); }

}  // namespace hostutil

/*
 * Keeps a process-wide, increasing count of memory shortfalls, whose changes callers can detect.
 */
#include "hostutil/memory_shortfall.h"

namespace hostutil {

namespace detail {
std::atomic<std::uint64_t> memoryShortfallCount{0};
}

void noteMemoryShortfall() { detail::memoryShortfallCount.fetch_add(1, std::memory_order_relaxed); }

}  // namespace hostutil

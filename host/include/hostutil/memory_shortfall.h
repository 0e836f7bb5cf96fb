// Requests of the host's services that failed because memory ran out, as
// opposed to a request refused for its size. A block that a service fails
// reports an error of its own ("the workspace name could not be read"); the
// host, which counts these, tells the failure for what it was: memory that
// ran out.
#pragma once

#include <atomic>
#include <cstdint>

namespace hostutil {

namespace detail {
extern std::atomic<std::uint64_t> memoryShortfallCount;
}

// Called by a service whose allocation failed.
void noteMemoryShortfall();
// The failures noted since the process began: a plain load, read around
// every callback a block runs.
inline std::uint64_t memoryShortfalls() { return detail::memoryShortfallCount.load(std::memory_order_relaxed); }

}  // namespace hostutil

// Requests of the host's services that failed because memory ran out, as
// opposed to a request refused for its size. A block that a service fails
// reports an error of its own ("the workspace name could not be read"); the
// host, which counts these, tells the failure for what it was: memory that
// ran out.
#pragma once

#include <cstdint>

namespace hostutil {

// Called by a service whose allocation failed.
void noteMemoryShortfall();
// The failures noted since the process began.
std::uint64_t memoryShortfalls();

}  // namespace hostutil

// Memory that ran out in a host service during a block's callback (see
// internal.h).
#include <new>

#include "hostutil/memory_shortfall.h"
#include "internal.h"

namespace sim::detail {

MemoryWatch::MemoryWatch(SysObjAdaptorSFun* S)
    : S_(S), shortfalls_(hostutil::memoryShortfalls()), place_(sysobj::host::nextMessagePlace(S)) {}

void MemoryWatch::check() const {
    if (hostutil::memoryShortfalls() == shortfalls_) return;
    sysobj::host::forgetMessagesFrom(S_, place_);
    throw std::bad_alloc();
}

}  // namespace sim::detail

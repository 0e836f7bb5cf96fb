// Memory that ran out in a host service during a block's callback (see
// internal.h).
#include <new>

#include "internal.h"

namespace sim::detail {

void MemoryWatch::ranOut(SysObjAdaptorSFun* S, std::uint64_t shortfalls) {
    sysobj::host::forgetMessagesFrom(S, sysobj::host::firstMessageAfterShortfalls(S, shortfalls));
    throw std::bad_alloc();
}

}  // namespace sim::detail

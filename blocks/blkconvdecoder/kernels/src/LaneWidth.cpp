#include "vitdec/LaneWidth.h"

#include <atomic>

namespace {

std::atomic<bool> wideLanesAllowed{true};

} // namespace

void setVitDecWideLanesAllowed(bool allowed)
{
    wideLanesAllowed.store(allowed, std::memory_order_relaxed);
}

bool vitDecWideLanesAllowed()
{
    return wideLanesAllowed.load(std::memory_order_relaxed);
}

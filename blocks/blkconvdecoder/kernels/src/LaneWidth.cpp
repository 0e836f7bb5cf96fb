/*
 * Holds two process-wide switches, both on at start, that may be set and read from different
 * threads; relaxed ordering keeps each access atomic but orders no other memory.
 */
#include "vitdec/LaneWidth.h"

#include <atomic>

namespace {

std::atomic<bool> wideLanesAllowed{true};
std::atomic<bool> maskRegistersAllowed{true};

} // namespace

void setVitDecWideLanesAllowed(bool allowed)
{
    wideLanesAllowed.store(allowed, std::memory_order_relaxed);
}

bool vitDecWideLanesAllowed()
{
    return wideLanesAllowed.load(std::memory_order_relaxed);
}

void setVitDecMaskRegistersAllowed(bool allowed)
{
    maskRegistersAllowed.store(allowed, std::memory_order_relaxed);
}

bool vitDecMaskRegistersAllowed()
{
    return maskRegistersAllowed.load(std::memory_order_relaxed);
}

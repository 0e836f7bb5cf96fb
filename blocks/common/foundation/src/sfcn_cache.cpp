/*
 * Defines the defaulted destructors of two cache classes and an empty hook.
 */
#include "foundation/sfcn_cache.h"

DSPSFcnCache::~DSPSFcnCache() = default;

void DSPSFcnCache::emptyHook() {}

namespace foundation {

COMMSFcnCache::~COMMSFcnCache() = default;

}  // namespace foundation

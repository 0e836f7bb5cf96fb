/*
 * Defines the virtual destructor, so derived objects can be destroyed through this base.
 */
#include "pnseq/COMMSFcnCache.h"

namespace pnseq {

COMMSFcnCache::~COMMSFcnCache() = default;

}  // namespace pnseq

// Block memory without a message of its own, for a caller that names what
// could not be had (VELSimCommon::bnCalloc records the host's unnamed
// dspshared::system::memoryAllocationFailed instead).
#pragma once

#include <cstddef>

namespace VELSimCommon {

// As bnCalloc (zero-filled, at most 2 GiB, freed with bnFree, made to fail
// by Service::blockMemory), but null on failure with nothing recorded.
void* bnTryCalloc(std::size_t count, std::size_t size);

}  // namespace VELSimCommon

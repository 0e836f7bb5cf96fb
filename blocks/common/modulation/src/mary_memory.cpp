/*
 * Allocates buffers whose size grows with M, and reports a request that is too large or fails as
 * an error on the M parameter. maryBufferFits tests a byte count without allocating, while
 * allocateMarySizedBytes tests and allocates in one step.
 */
#include "modulation/mary_memory.h"

#include <string>

#include "foundation/raise_error.h"
#include "messages/comm_system.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "modulation/error_status.h"
#include "velshared/block_memory.h"

void refuseMaryMemory(SysObjAdaptorSFun* block, int mIndex, std::int64_t bytes) {
    raiseParamError<comm::system::maryMemoryTooLarge>(block, mIndex, dspshared::systemmessagefragment::mapBlkM(),
                                                      bytes);
}

bool maryBufferFits(SysObjAdaptorSFun* block, int mIndex, std::int64_t largestBytes) {
    if (largestBytes <= kMaxMaryBufferBytes) return true;
    refuseMaryMemory(block, mIndex, largestBytes);
    return false;
}

void* allocateMarySizedBytes(SysObjAdaptorSFun* block, int mIndex, std::int64_t count, std::int64_t size) {
    if (errorPending(block)) return nullptr;
    // Dividing the limit, rather than multiplying count by size, keeps this test from overflowing.
    // The size > 0 test comes first to guard the division.
    const bool fits = count >= 0 && size > 0 && count <= kMaxMaryBufferBytes / size;
    void* p = fits ? VELSimCommon::bnTryCalloc(static_cast<std::size_t>(count), static_cast<std::size_t>(size))
                   : nullptr;
    if (p == nullptr) refuseMaryMemory(block, mIndex, count * size);
    return p;
}

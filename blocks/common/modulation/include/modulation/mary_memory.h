// Memory that M sizes in the modulation blocks: tables and work vectors of M
// (or M times bits) entries. One buffer takes at most 2^31 bytes; a larger
// one, or memory that runs out, is refused with
// comm::system::maryMemoryTooLarge, which names dialog parameter M and the
// bytes asked for (M's value beside the text).
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"
#include "foundation/block_buffer.h"
#include "hostutil/buffer_limit.h"

inline constexpr std::int64_t kMaxMaryBufferBytes = hostutil::kMaxBufferBytes;

// The refusal, for a buffer of `bytes` that could not be had.
void refuseMaryMemory(SysObjAdaptorSFun* block, int mIndex, std::int64_t bytes);

// False, with the refusal pending, when the largest of the buffers M sizes
// takes more than kMaxMaryBufferBytes.
bool maryBufferFits(SysObjAdaptorSFun* block, int mIndex, std::int64_t largestBytes);

// count zero-filled elements of T; null with the refusal pending when they
// cannot be had (or with an error already pending).
void* allocateMarySizedBytes(SysObjAdaptorSFun* block, int mIndex, std::int64_t count, std::int64_t size);
template <class T>
BlockBuffer<T> allocateMarySized(SysObjAdaptorSFun* block, int mIndex, std::int64_t count) {
    return BlockBuffer<T>(static_cast<T*>(allocateMarySizedBytes(block, mIndex, count, sizeof(T))));
}

/*
 * Copies elements into and out of a ring held in caller-owned memory. Both directions split the
 * transfer where the ring wraps, copy at most two ranges, then advance the caller's position and
 * adjust the shared fill count. Limits are checked by assertions only, so callers must ensure
 * there is room or data first.
 */
#include "lnkrt/circular_buffer.h"

#include <cassert>
#include <cstddef>
#include <cstring>

namespace {

// The ring positions pos ... pos + count - 1 as at most two byte ranges.
struct RingSpan {
    size_t firstOffset, firstBytes, secondBytes;
};

RingSpan ringSpan(int32_t pos, int32_t count, int32_t cap, int32_t elemBytes)
{
    // With pos 6, count 5 and cap 8, two elements fit before the end and three continue at the
    // start.
    const int32_t first = count < cap - pos ? count : cap - pos;
    const size_t eb = static_cast<size_t>(elemBytes);
    return {static_cast<size_t>(pos) * eb, static_cast<size_t>(first) * eb, static_cast<size_t>(count - first) * eb};
}

int32_t advance(int32_t pos, int32_t count, int32_t cap)
{
    // Summed in 64 bits because pos + count can exceed int32_t. One subtraction is enough, since
    // pos < cap and count <= cap.
    const int64_t next = static_cast<int64_t>(pos) + count;
    return static_cast<int32_t>(next >= cap ? next - cap : next);
}

}  // namespace

void writeBuffer(void* buf, const void* src, int32_t count, int32_t* wr, int32_t* fill, int32_t cap, int32_t elemBytes)
{
    assert(cap > 0 && elemBytes > 0);
    assert(count >= 0 && count <= cap);
    assert(*wr >= 0 && *wr < cap);
    assert(*fill >= 0 && *fill <= cap - count);
    const RingSpan s = ringSpan(*wr, count, cap, elemBytes);
    auto* ring = static_cast<unsigned char*>(buf);
    const auto* from = static_cast<const unsigned char*>(src);
    // A count of 0 skips both copies, so src is not read.
    if (s.firstBytes) std::memcpy(ring + s.firstOffset, from, s.firstBytes);
    if (s.secondBytes) std::memcpy(ring, from + s.firstBytes, s.secondBytes);
    *wr = advance(*wr, count, cap);
    *fill += count;
}

void readBuffer(const void* buf, void* dst, int32_t count, int32_t* rd, int32_t* fill, int32_t cap, int32_t elemBytes)
{
    assert(cap > 0 && elemBytes > 0);
    assert(count >= 0 && count <= cap);
    assert(*rd >= 0 && *rd < cap);
    assert(*fill >= count && *fill <= cap);
    const RingSpan s = ringSpan(*rd, count, cap, elemBytes);
    const auto* ring = static_cast<const unsigned char*>(buf);
    auto* to = static_cast<unsigned char*>(dst);
    if (s.firstBytes) std::memcpy(to, ring + s.firstOffset, s.firstBytes);
    if (s.secondBytes) std::memcpy(to + s.firstBytes, ring, s.secondBytes);
    *rd = advance(*rd, count, cap);
    *fill -= count;
}

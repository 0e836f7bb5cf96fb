/*
 * Converts stored integers between the 128-bit host form and BigInt in two 64-bit halves; an
 * unsigned 128-bit format is the one case where a set top bit is not a sign.
 */
#include "numformat/Storage.h"

namespace numformat {

BigInt toBigInt(__int128 stored, const FixptFormat& f)
{
    const auto bits = static_cast<unsigned __int128>(stored);
    BigInt v = static_cast<std::uint64_t>(bits >> 64);
    v <<= 64;
    v |= static_cast<std::uint64_t>(bits);
    // Negative values: the pattern is two's complement on 128 bits.
    if (stored < 0 && (f.isSigned || f.wordLength < 128)) v -= BigInt(1) << 128;
    return v;
}

__int128 fromBigInt(const BigInt& stored, const FixptFormat& f)
{
    BigInt v = stored;
    // Adding 2^128 forms the two's complement pattern, so -1 becomes all ones.
    if (v < 0) v += BigInt(1) << 128;
    const auto lo = static_cast<std::uint64_t>(v & BigInt(0xffffffffffffffffULL));
    const auto hi = static_cast<std::uint64_t>((v >> 64) & BigInt(0xffffffffffffffffULL));
    return static_cast<__int128>((static_cast<unsigned __int128>(hi) << 64) | lo);
}

}  // namespace numformat

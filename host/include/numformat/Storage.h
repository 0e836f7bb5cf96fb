// Reading and writing stored integers in host storage (see containerBytes).
#pragma once

#include <cstdint>
#include <cstring>

#include "numformat/FixptFormat.h"
#include "numformat/Quantize.h"

namespace numformat {

// The stored integer at p (one real element of format f, f valid). Bits
// beyond the word length are ignored: the value is re-extended from bit
// wordLength - 1. The result holds the value itself for word lengths up to
// 127 and for signed 128-bit formats; for unsigned 128-bit formats it holds
// the bit pattern (toBigInt gives the value).
inline __int128 loadStored(const void* p, const FixptFormat& f)
{
    unsigned __int128 bits = 0;
    switch (containerBytes(f.wordLength)) {
    case 1: { std::uint8_t v; std::memcpy(&v, p, 1); bits = v; break; }
    case 2: { std::uint16_t v; std::memcpy(&v, p, 2); bits = v; break; }
    case 4: { std::uint32_t v; std::memcpy(&v, p, 4); bits = v; break; }
    case 8: { std::uint64_t v; std::memcpy(&v, p, 8); bits = v; break; }
    default: { std::uint64_t v[2]; std::memcpy(v, p, 16); bits = (static_cast<unsigned __int128>(v[1]) << 64) | v[0]; }
    }
    const int unused = 128 - f.wordLength;
    bits <<= unused;
    return f.isSigned ? static_cast<__int128>(bits) >> unused : static_cast<__int128>(bits >> unused);
}

// loadStored for word lengths up to 64 bits, with the container size given.
inline std::int64_t loadStored64(const void* p, int bytes, int wordLength, bool isSigned)
{
    std::uint64_t bits = 0;
    switch (bytes) {
    case 1: { std::uint8_t v; std::memcpy(&v, p, 1); bits = v; break; }
    case 2: { std::uint16_t v; std::memcpy(&v, p, 2); bits = v; break; }
    case 4: { std::uint32_t v; std::memcpy(&v, p, 4); bits = v; break; }
    default: std::memcpy(&bits, p, 8);
    }
    const int unused = 64 - wordLength;
    bits <<= unused;
    return isSigned ? static_cast<std::int64_t>(bits) >> unused : static_cast<std::int64_t>(bits >> unused);
}
// The stored integer at p when the container is known to hold it extended
// (the word fills the container, or the library wrote it): no re-extension.
inline std::int64_t loadExtended64(const void* p, int bytes, bool isSigned)
{
    switch (bytes) {
    case 1: { std::uint8_t v; std::memcpy(&v, p, 1); return isSigned ? static_cast<std::int8_t>(v) : v; }
    case 2: { std::uint16_t v; std::memcpy(&v, p, 2); return isSigned ? static_cast<std::int16_t>(v) : v; }
    case 4: { std::uint32_t v; std::memcpy(&v, p, 4); return isSigned ? static_cast<std::int32_t>(v) : static_cast<std::int64_t>(v); }
    default: { std::int64_t v; std::memcpy(&v, p, 8); return v; }
    }
}

// How loadExtended64By reads a container: its size and signedness in one
// code; reextend marks containers that need loadStored64.
enum class LoadKind : std::uint8_t { s8, u8, s16, u16, s32, u32, s64, reextend };
constexpr LoadKind loadKindOf(int bytes, bool isSigned)
{
    switch (bytes) {
    case 1: return isSigned ? LoadKind::s8 : LoadKind::u8;
    case 2: return isSigned ? LoadKind::s16 : LoadKind::u16;
    case 4: return isSigned ? LoadKind::s32 : LoadKind::u32;
    default: return LoadKind::s64;
    }
}
inline std::int64_t loadExtended64By(const void* p, LoadKind kind)
{
    switch (kind) {
    case LoadKind::s8: { std::int8_t v; std::memcpy(&v, p, 1); return v; }
    case LoadKind::u8: { std::uint8_t v; std::memcpy(&v, p, 1); return v; }
    case LoadKind::s16: { std::int16_t v; std::memcpy(&v, p, 2); return v; }
    case LoadKind::u16: { std::uint16_t v; std::memcpy(&v, p, 2); return v; }
    case LoadKind::s32: { std::int32_t v; std::memcpy(&v, p, 4); return v; }
    case LoadKind::u32: { std::uint32_t v; std::memcpy(&v, p, 4); return v; }
    default: { std::int64_t v; std::memcpy(&v, p, 8); return v; }
    }
}

inline std::int64_t loadStored64(const void* p, const FixptFormat& f)
{
    return loadStored64(p, containerBytes(f.wordLength), f.wordLength, f.isSigned);
}

// Writes a stored integer (a value of a format whose container is `bytes`
// long) at p, extended to the container.
inline void storeStored(void* p, __int128 stored, int bytes)
{
    switch (bytes) {
    case 1: { auto v = static_cast<std::uint8_t>(stored); std::memcpy(p, &v, 1); break; }
    case 2: { auto v = static_cast<std::uint16_t>(stored); std::memcpy(p, &v, 2); break; }
    case 4: { auto v = static_cast<std::uint32_t>(stored); std::memcpy(p, &v, 4); break; }
    case 8: { auto v = static_cast<std::uint64_t>(stored); std::memcpy(p, &v, 8); break; }
    default: {
        const auto u = static_cast<unsigned __int128>(stored);
        const std::uint64_t v[2] = {static_cast<std::uint64_t>(u), static_cast<std::uint64_t>(u >> 64)};
        std::memcpy(p, v, 16);
    }
    }
}

// Writes a stored integer of format f (a value in f's range) at p, extended
// to the container.
inline void storeStored(void* p, __int128 stored, const FixptFormat& f)
{
    storeStored(p, stored, containerBytes(f.wordLength));
}

// A stored integer of format f, as loadStored returns it, as a BigInt.
BigInt toBigInt(__int128 stored, const FixptFormat& f);
// A stored integer in f's range, as loadStored would return it.
__int128 fromBigInt(const BigInt& stored, const FixptFormat& f);

}  // namespace numformat

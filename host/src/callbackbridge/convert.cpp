// Element conversion between data types: rounding to nearest with ties away
// from zero and saturation for integers and fixed point; booleans nonzero -> 1.
#include <cmath>
#include <cstring>

#include "internal.h"
#include "libyx/exact_number_text.h"

namespace sysobj::host {

namespace {

using I128 = __int128;
using U128 = unsigned __int128;

// The stored integer of a fixed-point element, sign- or zero-extended.
I128 loadStored(const unsigned char* p, const DataTypeInfo& t) {
    U128 raw = 0;
    std::memcpy(&raw, p, static_cast<std::size_t>(t.size));  // little-endian
    const int wl = t.wordLength;
    if (wl < 128) {
        const U128 mask = (static_cast<U128>(1) << wl) - 1;
        raw &= mask;
        if (t.isSigned && ((raw >> (wl - 1)) & 1)) raw |= ~mask;
    }
    return static_cast<I128>(raw);
}

void storeStored(unsigned char* p, const DataTypeInfo& t, I128 v) {
    std::memcpy(p, &v, static_cast<std::size_t>(t.size));
}

double readAsDouble(const unsigned char* p, const DataTypeInfo& t) {
    if (t.isFixpt) {
        const I128 s = loadStored(p, t);
        const long double v = (t.isSigned || s >= 0) ? static_cast<long double>(s)
                                                     : static_cast<long double>(static_cast<U128>(s));
        return static_cast<double>(std::ldexp(v, -t.fracLength));
    }
    switch (t.id) {
        case kDouble: { double v; std::memcpy(&v, p, 8); return v; }
        case kSingle: { float v; std::memcpy(&v, p, 4); return v; }
        case kInt8: { std::int8_t v; std::memcpy(&v, p, 1); return v; }
        case kUint8: return *p;
        case kInt16: { std::int16_t v; std::memcpy(&v, p, 2); return v; }
        case kUint16: { std::uint16_t v; std::memcpy(&v, p, 2); return v; }
        case kInt32: { std::int32_t v; std::memcpy(&v, p, 4); return v; }
        case kUint32: { std::uint32_t v; std::memcpy(&v, p, 4); return v; }
        case kBoolean: return *p ? 1.0 : 0.0;
        default: return 0.0;
    }
}

// Rounds v (finite) to nearest, ties away from zero, and saturates to the
// integer range of wl bits.
I128 roundSaturate(long double v, bool isSigned, int wl) {
    if (std::isnan(v)) return 0;
    const long double r = std::round(v);
    const long double hi = isSigned ? std::ldexp(1.0L, wl - 1) - 1 : std::ldexp(1.0L, wl) - 1;
    const long double lo = isSigned ? -std::ldexp(1.0L, wl - 1) : 0.0L;
    if (r <= lo) {
        return isSigned ? static_cast<I128>(~((static_cast<U128>(1) << (wl - 1)) - 1)) : 0;
    }
    if (r >= hi) {
        if (wl == 128 && !isSigned) return static_cast<I128>(~static_cast<U128>(0));
        return isSigned ? static_cast<I128>((static_cast<U128>(1) << (wl - 1)) - 1)
                        : static_cast<I128>((static_cast<U128>(1) << wl) - 1);
    }
    if (!isSigned && r >= std::ldexp(1.0L, 127)) return static_cast<I128>(static_cast<U128>(r));
    return static_cast<I128>(r);
}

template <typename T>
void put(unsigned char* p, T v) {
    std::memcpy(p, &v, sizeof v);
}

void writeFromDouble(unsigned char* p, const DataTypeInfo& t, double v) {
    if (t.isFixpt) {
        storeStored(p, t, roundSaturate(std::ldexp(static_cast<long double>(v), t.fracLength), t.isSigned, t.wordLength));
        return;
    }
    switch (t.id) {
        case kDouble: put(p, v); return;
        case kSingle: put(p, static_cast<float>(v)); return;
        case kBoolean: *p = (v != 0.0) ? 1 : 0; return;  // NaN is nonzero
        default: break;
    }
    const I128 r = roundSaturate(v, t.isSigned, t.wordLength);
    switch (t.id) {
        case kInt8: put(p, static_cast<std::int8_t>(r)); return;
        case kUint8: put(p, static_cast<std::uint8_t>(r)); return;
        case kInt16: put(p, static_cast<std::int16_t>(r)); return;
        case kUint16: put(p, static_cast<std::uint16_t>(r)); return;
        case kInt32: put(p, static_cast<std::int32_t>(r)); return;
        case kUint32: put(p, static_cast<std::uint32_t>(r)); return;
        default: return;
    }
}

}  // namespace

void convertElements(const void* src, int srcTypeId, std::size_t srcStride, void* dst, int dstTypeId,
                     std::size_t dstStride, std::size_t n) {
    DataTypeInfo s, d;
    if (!src || !dst || !findDataType(srcTypeId, s) || !findDataType(dstTypeId, d)) return;
    const auto* in = static_cast<const unsigned char*>(src);
    auto* out = static_cast<unsigned char*>(dst);
    const std::size_t inStep = srcStride * static_cast<std::size_t>(s.size);
    const std::size_t outStep = dstStride * static_cast<std::size_t>(d.size);
    for (std::size_t i = 0; i < n; ++i) {
        if (srcTypeId == dstTypeId)
            std::memcpy(out + i * outStep, in + i * inStep, static_cast<std::size_t>(d.size));
        else
            writeFromDouble(out + i * outStep, d, readAsDouble(in + i * inStep, s));
    }
}

double elementAsDouble(const void* data, int typeId, std::size_t index) {
    DataTypeInfo t;
    if (!data || !findDataType(typeId, t)) return 0.0;
    return readAsDouble(static_cast<const unsigned char*>(data) + index * static_cast<std::size_t>(t.size), t);
}

std::string elementText(const void* data, int typeId, std::size_t index) {
    DataTypeInfo t;
    if (!data || !findDataType(typeId, t)) return "0";
    const unsigned char* p = static_cast<const unsigned char*>(data) + index * static_cast<std::size_t>(t.size);
    if (!t.isFixpt) return yx::numberText(readAsDouble(p, t));
    const I128 s = loadStored(p, t);
    const bool negative = t.isSigned && s < 0;
    const U128 magnitude = negative ? U128{0} - static_cast<U128>(s) : static_cast<U128>(s);
    return yx::exactNumberText(negative, magnitude, -t.fracLength);
}

bool widerThanDouble(int typeId) {
    DataTypeInfo t;
    return findDataType(typeId, t) && t.isFixpt && t.wordLength > 53;
}

void setElementFromDouble(void* data, int typeId, std::size_t index, double value) {
    DataTypeInfo t;
    if (!data || !findDataType(typeId, t)) return;
    writeFromDouble(static_cast<unsigned char*>(data) + index * static_cast<std::size_t>(t.size), t, value);
}

}  // namespace sysobj::host

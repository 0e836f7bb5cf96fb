// Element conversion between data types: rounding to nearest with ties away
// from zero and saturation for integers and fixed point; booleans nonzero -> 1.
#include <cmath>
#include <cstring>

#include "internal.h"
#include "libyx/exact_number_read.h"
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

// The exact value of a finite double scaled by 2^fracLength and rounded to
// nearest, halves away from zero; false when its magnitude reaches 2^128.
bool scaledDouble(double v, int fracLength, bool& negative, U128& magnitude) {
    negative = std::signbit(v);
    int e = 0;
    const double m = std::frexp(std::fabs(v), &e);  // |v| = m 2^e, m in [0.5, 1)
    auto mantissa = static_cast<U128>(std::ldexp(m, 53));
    const long long shift = static_cast<long long>(e) - 53 + fracLength;
    magnitude = 0;
    if (mantissa == 0) return true;
    if (shift >= 0) {
        if (shift > 128 - 53) return false;
        magnitude = mantissa << shift;
        return true;
    }
    if (shift < -54) return true;  // below half the grid's step
    magnitude = (mantissa + (static_cast<U128>(1) << (-shift - 1))) >> -shift;
    return true;
}

// Whether sign · magnitude lies in the stored integers of the type.
bool storedInRange(const DataTypeInfo& t, bool negative, U128 magnitude) {
    if (negative && magnitude != 0) return t.isSigned && magnitude <= static_cast<U128>(1) << (t.wordLength - 1);
    const U128 largest = t.isSigned ? (static_cast<U128>(1) << (t.wordLength - 1)) - 1
                         : t.wordLength == 128 ? ~static_cast<U128>(0)
                                               : (static_cast<U128>(1) << t.wordLength) - 1;
    return magnitude <= largest;
}

// A value of a type wider than a double: the double's shortest digits where
// a double holds it and they read back to it as setFixptElementExactly reads
// them, else every digit (2^62 in 64 bits is 4.611686018427387904e+18: the
// double's 4.611686018427388e+18 names another integer).
std::string wideFixptText(bool negative, U128 magnitude, int fracLength) {
    double d = 0.0;
    if (magnitude != 0 && yx::heldByDouble(magnitude, -fracLength, d)) {
        std::string text = yx::numberText(negative ? -d : d);
        // Below 2^52 steps a double's step is at most half the type's.
        if (magnitude < static_cast<U128>(1) << 52) return text;
        bool backNegative = false;
        U128 back = 0;
        if (yx::readScaled(text, fracLength, backNegative, back) == yx::ScaledReading::ok && back == magnitude) return text;
    }
    return yx::exactDigitsText(negative, magnitude, -fracLength);
}

// Whether a double holds every value of a fixed-point type: at most 53
// significant bits, and magnitudes below 2^1024 (its steps, 2^-1024 at the
// finest, are never below a double's smallest).
bool typeHeldByDouble(const DataTypeInfo& t) { return t.wordLength <= 53 && t.wordLength - t.fracLength <= 1024; }

std::string powerOfTwoText(int power) { return power == 0 ? "1" : "2^" + std::to_string(power); }

// 2^high - 2^low (high >= low) in powers of two: "2^63 - 1", "2^-10" (for
// 2^-9 - 2^-10), "0".
std::string differenceOfPowersText(int high, int low) {
    if (high == low) return "0";
    if (high == low + 1) return powerOfTwoText(low);
    return powerOfTwoText(high) + " - " + powerOfTwoText(low);
}

// The significant digits of a number's text ("-9.2e+18" has 2).
std::size_t significantDigits(const std::string& text) {
    std::size_t digits = 0;
    bool leading = true;
    for (char c : text) {
        if (c == 'e') break;
        if (c < '0' || c > '9') continue;
        if (leading && c == '0') continue;
        leading = false;
        ++digits;
    }
    return digits;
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
    if (typeHeldByDouble(t)) return yx::exactNumberText(negative, magnitude, -t.fracLength);
    return wideFixptText(negative, magnitude, t.fracLength);
}

bool setFixptElementExactly(void* data, int typeId, std::size_t index, std::string_view text, double value) {
    DataTypeInfo t;
    if (!data || !findDataType(typeId, t) || !t.isFixpt) return false;
    bool negative = false;
    U128 magnitude = 0;
    const yx::ScaledReading read = text.empty() ? yx::ScaledReading::malformed
                                                : yx::readScaled(text, t.fracLength, negative, magnitude);
    if (read == yx::ScaledReading::tooLarge) return false;
    if (read == yx::ScaledReading::malformed &&
        (!std::isfinite(value) || !scaledDouble(value, t.fracLength, negative, magnitude)))
        return false;
    if (!storedInRange(t, negative, magnitude)) return false;
    storeStored(static_cast<unsigned char*>(data) + index * static_cast<std::size_t>(t.size), t,
                static_cast<I128>(negative ? U128{0} - magnitude : magnitude));
    return true;
}

std::string fixptRangeText(int typeId) {
    DataTypeInfo t;
    if (!findDataType(typeId, t) || !t.isFixpt) return "";
    const U128 top = static_cast<U128>(1) << (t.wordLength - 1);
    const U128 largest = t.isSigned ? top - 1 : top - 1 + top;
    const int topPower = t.wordLength - 1 - t.fracLength + (t.isSigned ? 0 : 1);  // the largest is 2^this - 2^-fracLength
    std::string text = "from " + (t.isSigned ? "-" + powerOfTwoText(topPower) : std::string("0")) + " to " +
                       differenceOfPowersText(topPower, -t.fracLength);
    const std::string lowest = t.isSigned ? yx::exactDigitsText(true, top, -t.fracLength) : "0";
    const std::string highest = yx::exactDigitsText(false, largest, -t.fracLength);
    if (significantDigits(lowest) <= 40 && significantDigits(highest) <= 40) text += " (" + lowest + " to " + highest + ")";
    return text;
}

bool beyondDouble(int typeId) {
    DataTypeInfo t;
    return findDataType(typeId, t) && t.isFixpt && !typeHeldByDouble(t);
}

void setElementFromDouble(void* data, int typeId, std::size_t index, double value) {
    DataTypeInfo t;
    if (!data || !findDataType(typeId, t)) return;
    writeFromDouble(static_cast<unsigned char*>(data) + index * static_cast<std::size_t>(t.size), t, value);
}

}  // namespace sysobj::host

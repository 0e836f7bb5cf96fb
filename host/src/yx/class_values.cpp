// The one conversion between the classes of host arrays.
#include "libyx/class_values.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace yx {

namespace {

// memcpy lets the element be read at any alignment and without breaking aliasing rules. i counts
// elements, not bytes.
template <typename T>
ClassValue load(const void* data, std::size_t i) {
    T v;
    std::memcpy(&v, static_cast<const unsigned char*>(data) + i * sizeof(T), sizeof(T));
    return static_cast<ClassValue>(v);
}

// Converts with a plain cast, so v must already be in the range of T: casting an out-of-range
// floating value to an integer is undefined. toClass brings a value into range.
template <typename T>
void put(void* data, std::size_t i, ClassValue v) {
    const T t = static_cast<T>(v);
    std::memcpy(static_cast<unsigned char*>(data) + i * sizeof(T), &t, sizeof(T));
}

// x as an integer of type T.
template <typename T>
ClassValue roundAndSaturate(ClassValue x) {
    // NaN has no integer counterpart and would slip through both limit comparisons below, so it is
    // settled first.
    if (std::isnan(x)) return 0;
    const ClassValue lo = static_cast<ClassValue>(std::numeric_limits<T>::min());
    const ClassValue hi = static_cast<ClassValue>(std::numeric_limits<T>::max());
    const ClassValue r = std::round(x);  // halves away from zero
    if (r == 0) return 0;                 // an integer has no -0
    // For int8, 2.5 gives 3, -2.5 gives -3 and 300 gives 127; for uint8, -4 gives 0. Infinities
    // end at the limits too.
    return r < lo ? lo : (r > hi ? hi : r);
}

// The default case serves uint64, which is correct only because toClass sends nothing but integer
// classes here.
ClassValue toInteger(int cls, ClassValue x) {
    switch (cls) {
        case yxINT8_CLASS: return roundAndSaturate<std::int8_t>(x);
        case yxUINT8_CLASS: return roundAndSaturate<std::uint8_t>(x);
        case yxINT16_CLASS: return roundAndSaturate<std::int16_t>(x);
        case yxUINT16_CLASS: return roundAndSaturate<std::uint16_t>(x);
        case yxINT32_CLASS: return roundAndSaturate<std::int32_t>(x);
        case yxUINT32_CLASS: return roundAndSaturate<std::uint32_t>(x);
        case yxINT64_CLASS: return roundAndSaturate<std::int64_t>(x);
        default: return roundAndSaturate<std::uint64_t>(x);
    }
}

}  // namespace

// Relies on the integer class ids being contiguous from yxINT8_CLASS to yxUINT64_CLASS.
bool isIntegerClass(int cls) { return cls >= yxINT8_CLASS && cls <= yxUINT64_CLASS; }

// Gives x the value it would have as an element of class cls, still held as a ClassValue. Integer
// classes round and saturate and so accept any input, while logical and char throw for values they
// cannot represent, and cells and structs throw for all.
ClassValue toClass(int cls, ClassValue x) {
    if (isIntegerClass(cls)) return toInteger(cls, x);
    switch (cls) {
        // One rounding from the exact value: a long double holds every
        // element of every class, so nothing was rounded before.
        case yxDOUBLE_CLASS: return static_cast<double>(x);
        case yxSINGLE_CLASS: return static_cast<float>(x);
        case yxLOGICAL_CLASS:
            if (std::isnan(x)) throw std::invalid_argument("logical() cannot take NaN");
            return x != 0 ? 1 : 0;
        case yxCHAR_CLASS:
            // Written as a negated range test so that NaN, for which both comparisons are false,
            // is refused as well.
            if (!(x >= 0 && x <= 65535) || std::trunc(x) != x)
                throw std::invalid_argument("char() takes whole numbers from 0 to 65535");
            return x;
        default: throw std::invalid_argument("a class that holds no numbers");
    }
}

// Reads element i of raw storage without a bounds check. A class with no raw elements, such as a
// cell or struct, reads as 0.
ClassValue elementValue(int cls, const void* data, std::size_t i) {
    switch (cls) {
        case yxDOUBLE_CLASS: return load<double>(data, i);
        case yxSINGLE_CLASS: return load<float>(data, i);
        case yxINT8_CLASS: return load<std::int8_t>(data, i);
        case yxUINT8_CLASS:
        case yxLOGICAL_CLASS: return load<std::uint8_t>(data, i);
        case yxINT16_CLASS: return load<std::int16_t>(data, i);
        case yxUINT16_CLASS:
        case yxCHAR_CLASS: return load<std::uint16_t>(data, i);
        case yxINT32_CLASS: return load<std::int32_t>(data, i);
        case yxUINT32_CLASS: return load<std::uint32_t>(data, i);
        case yxINT64_CLASS: return load<std::int64_t>(data, i);
        case yxUINT64_CLASS: return load<std::uint64_t>(data, i);
        default: return 0;
    }
}

// The reverse of elementValue. It neither rounds to nearest nor saturates, so v should first pass
// through toClass for the same class: 2.7 stored directly as int8 becomes 2, but 3 by way of
// toClass. For a class with no raw elements nothing is written.
void storeElement(int cls, void* data, std::size_t i, ClassValue v) {
    switch (cls) {
        case yxDOUBLE_CLASS: put<double>(data, i, v); break;
        case yxSINGLE_CLASS: put<float>(data, i, v); break;
        case yxINT8_CLASS: put<std::int8_t>(data, i, v); break;
        case yxUINT8_CLASS:
        case yxLOGICAL_CLASS: put<std::uint8_t>(data, i, v); break;
        case yxINT16_CLASS: put<std::int16_t>(data, i, v); break;
        case yxUINT16_CLASS:
        case yxCHAR_CLASS: put<std::uint16_t>(data, i, v); break;
        case yxINT32_CLASS: put<std::int32_t>(data, i, v); break;
        case yxUINT32_CLASS: put<std::uint32_t>(data, i, v); break;
        case yxINT64_CLASS: put<std::int64_t>(data, i, v); break;
        case yxUINT64_CLASS: put<std::uint64_t>(data, i, v); break;
        default: break;
    }
}

}  // namespace yx

// VELDSPFixpt::Fltpt<T>: the element array through which floating-point
// run-time caches reach their data. T is double, float, std::complex<double>
// or std::complex<float>, or one of them const for a read-only array.
//
// A record of three fields, in this order: the element pointer, the owns
// flag (the record allocated the elements and frees them with array delete)
// and the element count (int32). Two forms are used:
//   - a view over host memory (a port, work vector or run-time parameter):
//     Fltpt<const double> in(static_cast<const double*>(signal), width);
//     its elements are never freed;
//   - an owning array from a fill constructor, e.g. a one-element
//     accumulator: Fltpt<double> acc(1, 0.0).
// Complex elements are real part first, as creal_T and creal32_T, so a view
// lies directly over host buffers. Deleting a record allocated with new
// frees its elements only when it owns them, then the record; so do
// releaseOwnedArray (the elements only) and deleteOwnedArray (both, by flag).
#pragma once

#include <complex>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace VELDSPFixpt {

template <typename T>
class Fltpt {
    using Element = std::remove_const_t<T>;
    static_assert(std::is_same_v<Element, double> || std::is_same_v<Element, float> ||
                      std::is_same_v<Element, std::complex<double>> || std::is_same_v<Element, std::complex<float>>,
                  "Fltpt holds double, single, complex double or complex single elements");

public:
    using value_type = T;

    // The 64-bit pattern that the 8-byte fill constructor stores in each
    // element (an 8-byte element: double, or complex single).
    struct Bits {
        std::uint64_t pattern;
    };

    // A view over count elements owned elsewhere.
    Fltpt(T* elements, std::int32_t count) : elements_(elements), owns_(false), count_(count) {}

    // count owned elements, each set to value. A negative count asks for
    // more than can be allocated and throws std::bad_array_new_length.
    Fltpt(std::int32_t count, const Element& value)
        requires(!std::is_const_v<T>)
        : elements_(allocate(count)), owns_(true), count_(count)
    {
        for (std::int32_t i = 0; i < count; ++i) elements_[i] = value;
    }

    // count owned 8-byte elements, each holding the bit pattern.
    Fltpt(std::int32_t count, Bits bits)
        requires(!std::is_const_v<T> && sizeof(Element) == sizeof(std::uint64_t))
        : elements_(allocate(count)), owns_(true), count_(count)
    {
        for (std::int32_t i = 0; i < count; ++i)
            std::memcpy(static_cast<void*>(&elements_[i]), &bits.pattern, sizeof bits.pattern);
    }

    ~Fltpt()
    {
        if (owns_) delete[] elements_;
    }

    Fltpt(const Fltpt&) = delete;
    Fltpt& operator=(const Fltpt&) = delete;

    T* data() const { return elements_; }
    bool owns() const { return owns_; }
    std::int32_t count() const { return count_; }
    T& operator[](std::int32_t i) const { return elements_[i]; }

    // Points the record at elements owned elsewhere (a run-time parameter
    // the host has replaced), freeing any it owned; the count stays.
    void repoint(T* elements)
    {
        if (owns_) delete[] elements_;
        elements_ = elements;
        owns_ = false;
    }

    // Frees the elements when the record owns them; the record is then an
    // empty view.
    void release()
    {
        if (owns_) delete[] elements_;
        elements_ = nullptr;
        owns_ = false;
        count_ = 0;
    }

private:
    // Zero-filled elements; the fill constructors then store their value.
    static Element* allocate(std::int32_t count)
    {
        if (count < 0) throw std::bad_array_new_length();
        return new Element[static_cast<std::size_t>(count)]();
    }

    T* elements_;
    bool owns_;
    std::int32_t count_;
};

// The name some callers use for the same record.
template <typename T>
using OwnedArray = Fltpt<T>;

// Frees the array's elements when it owns them.
template <typename T>
void releaseOwnedArray(Fltpt<T>& array)
{
    array.release();
}

// Releases the elements, then frees the record itself (allocated with new)
// when bit 0 of flags is set. Returns the record's address.
template <typename T>
Fltpt<T>* deleteOwnedArray(Fltpt<T>* array, unsigned flags)
{
    array->release();
    if ((flags & 1u) != 0) delete array;
    return array;
}

}  // namespace VELDSPFixpt

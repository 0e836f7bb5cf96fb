// Element arithmetic of the template filter objects (second-order sections
// and symmetric FIR), whose data lie in VELDSPFixpt::Fltpt arrays. The
// elements are reached as the kernels' own types (double, float, creal_T,
// creal32_T): the complex elements of an array are stored real part first,
// as those records are.
//
// Products follow the operand that stands on the left:
//   real × real       one product;
//   real × complex    the real value made (a, +0) and the complex product
//                     formed in full, so an infinity or NaN in one part of
//                     the right operand makes the other part NaN;
//   complex × real    each part times the real value;
//   complex × complex (ac − bd, ad + bc).
// Sums and differences are part by part; every operation rounds on its own.
#pragma once

#include <complex>
#include <type_traits>

#include "diffeq/fltpt_element_math.h"
#include "velnumeric/Fltpt.h"

namespace diffeq::fltpt {

// The kernel element of an array's element type.
template <class E>
struct KernelElementOf {
    using type = E;
};
template <>
struct KernelElementOf<std::complex<double>> {
    using type = creal_T;
};
template <>
struct KernelElementOf<std::complex<float>> {
    using type = creal32_T;
};

// The kernel element of a Fltpt array type (Fltpt<std::complex<float>> gives
// creal32_T).
template <class Array>
using Elem = typename KernelElementOf<std::remove_const_t<typename Array::value_type>>::type;

// The read-only array over the same elements (ports and run-time parameters).
template <class Array>
using ConstArrayOf = VELDSPFixpt::Fltpt<const std::remove_const_t<typename Array::value_type>>;

static_assert(sizeof(creal_T) == sizeof(std::complex<double>) && alignof(creal_T) == alignof(std::complex<double>));
static_assert(sizeof(creal32_T) == sizeof(std::complex<float>) &&
              alignof(creal32_T) == alignof(std::complex<float>));

// The elements of an array as kernel elements, read-only for a read-only
// array.
template <class Array>
using ElemPtr = std::conditional_t<std::is_const_v<typename Array::value_type>, const Elem<Array>*, Elem<Array>*>;

template <class Array>
inline ElemPtr<Array> elementsOf(const Array* a) {
    return reinterpret_cast<ElemPtr<Array>>(a->data());
}

template <class V>
inline constexpr bool kIsComplexElem = std::is_same_v<V, creal_T> || std::is_same_v<V, creal32_T>;

template <class V>
inline V zeroOf() {
    return V{};
}

// The product with the left operand's rule (see the top of this file).
template <class A, class B>
inline auto leftMul(A a, B b) {
    if constexpr (!kIsComplexElem<A> && !kIsComplexElem<B>) {
        return a * b;
    } else if constexpr (!kIsComplexElem<A>) {
        return cmul(B{a, A(0)}, b);
    } else if constexpr (!kIsComplexElem<B>) {
        return A{a.re * b, a.im * b};
    } else {
        return cmul(a, b);
    }
}

// a − b, part by part.
inline double sub(double a, double b) { return a - b; }
inline float sub(float a, float b) { return a - b; }
inline creal_T sub(creal_T a, creal_T b) { return {a.re - b.re, a.im - b.im}; }
inline creal32_T sub(creal32_T a, creal32_T b) { return {a.re - b.re, a.im - b.im}; }

}  // namespace diffeq::fltpt

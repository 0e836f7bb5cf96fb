// The elements of host arrays of the numeric, logical and char classes, and
// the one conversion between those classes. Literal constructors (int64(x),
// single(x) ...), the class a concatenation takes, stored elements and every
// reader of an element as a double (dialog values as blocks read them) go
// through it.
//
// A ClassValue holds one element of any of these classes exactly: every
// double, every single and every integer of int64 and uint64 (a long double
// of 64 bits of precision or more).
#pragma once

#include <cstddef>
#include <limits>

#include "libyx/yx.h"

namespace yx {

using ClassValue = long double;
static_assert(std::numeric_limits<ClassValue>::digits >= 64,
              "a class value must hold every integer of int64 and uint64");

bool isIntegerClass(int cls);

// x as a value of class cls:
//   int8 ... uint64  to nearest, halves away from zero, saturating at the
//                    ends of the class's range (-Inf and Inf too); NaN is 0
//   double, single   to nearest, ties to even (an int64 or uint64 value beyond
//                    2^53 is the nearest double); beyond the largest finite
//                    value, an infinity
//   logical          1 where x is not 0
//   char             x itself, a whole number from 0 to 65535
// Throws std::invalid_argument (naming the constructor) for NaN as logical
// and for any other x as char.
ClassValue toClass(int cls, ClassValue x);

// Element i of raw elements of class cls (char as 16-bit code units, logical
// as bytes), exactly. 0 for a class that holds no numbers.
ClassValue elementValue(int cls, const void* data, std::size_t i);

// Stores v, a value of class cls (a result of toClass), as element i.
void storeElement(int cls, void* data, std::size_t i, ClassValue v);

}  // namespace yx

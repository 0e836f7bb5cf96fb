// Samples of a fixed-point type whose values a double does not all hold
// (more than 53 bits, as a 64-bit integer, or values from 2^1024 on), read
// exactly from the numbers as written rather than through the double
// nearest them, for sources' values and files alike.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sim::detail {

// The type a source of dataType reads its samples exactly in: dataType where
// a double does not hold all its values (sysobj::host::beyondDouble) and the
// model's data-type override leaves it so, else -1 (the samples are read as
// doubles).
int exactSampleType(int dataType, int dataTypeOverride);

// Appends a sample of type (from exactSampleType) to stored: the number its
// text names ("9007199254740993"), or value where the text is empty or
// names no decimal (Inf, NaN), rounded to the type's grid (to nearest,
// halves away from zero). Returns "" or, for a number the type cannot hold,
// why: "lies outside the range of sfix64, from -2^63 to 2^63 - 1 (...)",
// or for NaN "is not a number; sfix64 holds numbers from ...".
std::string appendExactSample(std::vector<unsigned char>& stored, int type, const std::string& text, double value);

// How a source names a sample it refuses, why as appendExactSample gave it:
// "sample 2 (counting from 1), 9223372036854775808, lies outside ...";
// part is "" or "the imaginary part of ", index counts from 0, and value
// stands for a text that is empty.
std::string refusedSample(const std::string& part, std::size_t index, const std::string& text, double value,
                          const std::string& why);

}  // namespace sim::detail

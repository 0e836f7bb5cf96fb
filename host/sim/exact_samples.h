// Samples of a fixed-point type wider than a double (more than 53 bits, as
// a 64-bit integer), read exactly from the numbers as written rather than
// through the double nearest them, for sources' values and files alike.
#pragma once

#include <string>
#include <vector>

namespace sim::detail {

// The type a source of dataType reads its samples exactly in: dataType where
// it is fixed point of more than 53 bits and the model's data-type override
// leaves it so, else -1 (the samples are read as doubles).
int exactSampleType(int dataType, int dataTypeOverride);

// Appends a sample of type (from exactSampleType) to stored: the number its
// text names ("9007199254740993"), or value where the text is empty or
// names no decimal (Inf, NaN), rounded to the type's grid (to nearest,
// halves away from zero). Returns "" or, for a number the type cannot hold,
// why: "lies outside the range of sfix64 (-9.223372036854775808e+18 to
// 9.223372036854775807e+18)", or for NaN "is not a number; sfix64 holds
// numbers from ... to ...".
std::string appendExactSample(std::vector<unsigned char>& stored, int type, const std::string& text, double value);

}  // namespace sim::detail

// Host-array literals: a small text syntax for host arrays, read by the
// `corvan` command for function arguments and by the simulator for dialog
// parameters in model files, and a printer for host arrays.
//
// Syntax accepted by parseLiteral (whitespace around any part is free):
//   numbers      7   -3.5   1e-3   .5   Inf   -Inf   NaN        (double)
//   complex      1+2i   3-0.5i   3i   -2j   (no blank inside one number;
//                "1 +2i" is two elements, 1 and 2i)
//   logical      true   false
//   strings      'abc'  or  "abc"  (a 1 by n char array; a doubled quote
//                inside stands for one quote; '' is a 0 by 0 char array)
//   matrices     [171 133]   [1, 0, 1; 0 1 1]   [] (0 by 0 double)
//                elements are separated by blanks or commas, rows by ';' or
//                a line break; an element may itself be a matrix, string or
//                constructor, concatenated as blocks (rows must agree in
//                height, stacked rows in width; empty blocks are skipped).
//                The class of a concatenation: char if any block is char,
//                else the first integer class, else single if any is single,
//                else logical if all are logical, else double.
//   constructors double(x) single(x) int8(x) uint8(x) int16(x) uint16(x)
//                int32(x) uint32(x) int64(x) uint64(x) logical(x) char(x)
//                sparse(x).  Classes convert as libyx/class_values.h says:
//                integer classes round to nearest (halves away from zero)
//                and saturate at their ends (int64(9223372036854775807) is
//                the largest int64), NaN becomes 0; logical(x) refuses NaN
//                and complex values; sparse(x) takes a real double or
//                logical matrix and gives a sparse one of the same class.
// Arithmetic is not supported. Numbers are read as doubles, so a number
// beyond 2^53 is the nearest double; a reader that needs more asks for the
// numbers' texts (NumberTexts) and reads those.
#pragma once

#include <string>
#include <vector>

#include "libyx/yx.h"

namespace yx {

// Parses one literal into a new host array, owned by the caller (release it
// with yxDestroyArray). Throws std::invalid_argument with a message that
// names the position and what was expected.
yxArray_tag* parseLiteral(const std::string& text);

// The numbers of a literal as written, in the array's element order (column
// by column), one per element: re the real parts, im the imaginary parts
// (empty for a real array). "1-2i" gives "1" and "-2", "3i" gives "" and
// "3". An element that a constructor other than double() (int64(x),
// single(x)), true, false or a string made has an empty text: its value is
// the array's.
struct NumberTexts {
    std::vector<std::string> re;
    std::vector<std::string> im;
};
// parseLiteral that also gives the texts of the numbers.
yxArray_tag* parseLiteral(const std::string& text, NumberTexts& texts);

// Prints an array under a name, one or more lines ending in a line break:
//   scalars          "name = 5", "name = 1+2i", "name = 7 (int32)"
//   char rows        "name = 'abc'"
//   matrices         "name = 4x2 double" then one indented line per row
//   empty arrays     "name = [] (0x0 double)"
//   sparse matrices  "name = 2x3 sparse logical, 3 nonzeros" then one
//                    "(row,col)  value" line per nonzero, counted from 1
//   structs          "name = 1x1 struct with fields:" then every field,
//                    printed the same way under its own name, indented;
//                    struct arrays and cells print each element as
//                    name(i) or name{i}, counted from 1
// Numbers print in their shortest form that reads back to the same value.
std::string formatArray(const yxArray_tag* a, const std::string& name);

}  // namespace yx

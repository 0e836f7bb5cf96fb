// Reading a number from its text: the one reading of every number a model
// writes, in an array literal (dialog parameters, a source's values,
// variables, function arguments), as a JSON number of a model file, and in
// a source's file of samples.
//
// A real number (any case for the names; j for i too):
//   [+-] digits [. [digits]] [(e|E) [+-] digits]     7  -3.5  +5  5.  1e-3  2E+400
//   [+-] . digits [(e|E) [+-] digits]                .5  -.25e1
//   [+-] inf | infinity | nan | nan(letters, digits, _)
// A complex number: a real number and an imaginary unit i or j that no
// letter, digit or _ follows ("3i", "-Infj"), or a real number followed by
// such an imaginary one with its sign ("1+2i", "9007199254740993-1e+18i").
//
// A number's value is its decimal value exactly. readNumber gives the double
// nearest it (halves to even), +-Inf beyond the largest double and +-0 below
// the smallest; readScaled (exact_number_read.h) gives it exactly on the grid
// of a type wider than a double.
#pragma once

#include <cstddef>
#include <string_view>

namespace yx {

// The length of the real number at the start of text; 0 where none starts
// there.
std::size_t realNumberLength(std::string_view text);

// The real or complex number at the start of text, as the texts of its
// parts: "1-2i" is re "1" and im "-2", "3i" is re "" and im "3", "7" is re
// "7" and no im (complex false). length is 0 where no number starts there;
// a real number followed by a sign and another without the unit ("1+2") is
// the real number alone.
struct NumberScan {
    std::size_t length = 0;
    bool complex = false;
    std::string_view re, im;
};
NumberScan scanNumber(std::string_view text);

// The double nearest the real number that text is, whole (see above); false
// where text is not one real number.
bool readNumber(std::string_view text, double& value);

}  // namespace yx

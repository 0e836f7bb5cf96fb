// Texts that name an argument's element in an error message.
#pragma once

#include <cstddef>
#include <string>

namespace fn {

// The shortest text that reads back as x ("1.5", "2147483648", "NaN").
std::string numberText(double x);

// "1st", "2nd", "3rd", "4th" ... "11th", "21st".
std::string ordinal(std::size_t n);

}  // namespace fn

/*
 * Formats numbers and positions as short texts for use inside messages.
 */
#include "hostargs/element_text.h"

#include <charconv>
#include <cmath>

namespace fn {

std::string numberText(double x) {
    if (std::isnan(x)) return "NaN";
    if (std::isinf(x)) return x > 0 ? "Inf" : "-Inf";
    char buffer[32];
    // Without a format argument to_chars gives the shortest round-trip text, at most 24 characters
    // for a double, so the buffer suffices.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, x).ptr;
    return std::string(buffer, end);
}

std::string ordinal(std::size_t n) {
    const std::size_t lastTwo = n % 100, last = n % 10;
    // The teens go first: 112 gives "th", but 22 gives "nd".
    const char* suffix = (lastTwo >= 11 && lastTwo <= 13) ? "th"
                         : last == 1                      ? "st"
                         : last == 2                      ? "nd"
                         : last == 3                      ? "rd"
                                                          : "th";
    return std::to_string(n) + suffix;
}

}  // namespace fn

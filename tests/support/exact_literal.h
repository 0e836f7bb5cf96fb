// A double as a host-array literal that reads back as exactly the same value
// (17 significant digits), for dialog values and source samples in tests.
#pragma once

#include <cstdio>
#include <string>

namespace cbtest {

inline std::string exactLiteral(double x) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", x);
    return text;
}

}  // namespace cbtest

// Generated C as a user building for small targets compiles it: strict C99
// with GCC and clang, and for two 32-bit targets without a hosted library
// (clang for ARM, GCC for i386; a small math.h stand-in declares the maths
// functions).
#pragma once

#include <string>

namespace emit {

enum class CTarget {
    GccC99Pedantic,        // gcc -std=c99 -Wall -Wextra -pedantic -Werror
    ClangC99,              // clang -std=c99 -Wall -Wextra -Werror
    ClangArmFreestanding,  // clang --target=armv7a-none-eabi -ffreestanding -std=c99 -Wall -Wextra -Werror
    GccI386Freestanding,   // gcc -m32 -ffreestanding -std=c99 -Wall -Wextra -pedantic -Werror
};

// The compiler's messages when the source does not compile cleanly for the
// target, else "".
std::string compileErrors(const std::string& cSource, CTarget target);

// The messages for every target joined (each prefixed by its command line),
// or "" when the source compiles cleanly for all four.
std::string portabilityErrors(const std::string& cSource);

}  // namespace emit

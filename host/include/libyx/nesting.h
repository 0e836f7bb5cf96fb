// How deep the values of a model nest at most: the arrays and objects of a
// model file's JSON, and the brackets and constructors of an array literal
// (a dialog parameter, a source's values, a variable, a function's argument,
// also on the command line). Their readers (and what copies a JSON value)
// take stack once per level, so the depth is checked as the text is read,
// before anything recurses: far above any real model, far below what the
// stack holds, also in a sanitizer's build.
#pragma once

#include <string>

namespace yx {

inline constexpr int kMaxNesting = 64;

// The refusal, as every reader gives it, followed by its place (" at line
// 3, column 70", " at position 65").
inline const std::string kNestedTooDeeply = "nested more than " + std::to_string(kMaxNesting) +
                                            " levels deep (array literals and model files nest at most " +
                                            std::to_string(kMaxNesting) + " levels)";

}  // namespace yx

// Strict JSON for model files: a duplicate key is refused, every error names
// its line and column, and objects keep the order of the file.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sim::detail {

using Json = nlohmann::ordered_json;

// Parses text; throws std::invalid_argument("line L, column C: what").
Json parseStrictJson(const std::string& text);

// The known key nearest to an unknown one (letter case ignored first, then
// edit distance with transpositions), or "" when none is close.
std::string nearestKey(const std::string& key, const std::vector<std::string>& known);

}  // namespace sim::detail

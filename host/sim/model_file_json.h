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

}  // namespace sim::detail

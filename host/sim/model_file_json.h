// Strict JSON for model files: a duplicate key is refused, every error names
// its line and column, and objects keep the order of the file.
#pragma once

#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace sim::detail {

using Json = nlohmann::ordered_json;

// Parses text; throws std::invalid_argument("line L, column C: what").
// floatTexts, when given, receives the text of each number that has a
// fraction or an exponent (the document holds a double for it), in the
// order of the text.
Json parseStrictJson(const std::string& text, std::vector<std::string>* floatTexts = nullptr);

// The written text of each such number of doc, by its node: floatTexts as
// parseStrictJson gave them for doc (the nodes stay where they are while doc
// is not changed).
std::unordered_map<const Json*, std::string> floatTextsByNode(const Json& doc, std::vector<std::string> floatTexts);

}  // namespace sim::detail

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
// numberTexts, when given, receives the text of each number, in the order
// of the text: a model file reads its numbers from their texts (the
// document holds a double or an integer for each, and 0 for one beyond a
// double's range, which is no error here).
Json parseStrictJson(const std::string& text, std::vector<std::string>* numberTexts = nullptr);

// The written text of each number of doc, by its node: numberTexts as
// parseStrictJson gave them for doc (the nodes stay where they are while doc
// is not changed).
std::unordered_map<const Json*, std::string> numberTextsByNode(const Json& doc, std::vector<std::string> numberTexts);

}  // namespace sim::detail

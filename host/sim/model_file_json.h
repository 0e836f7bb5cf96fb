// Strict JSON for model files: a duplicate key is refused, every error names
// its line and column, objects keep the order of the file, and values nest
// at most yx::kMaxNesting levels deep (libyx/nesting.h). A document is
// built and taken apart without a copy left to destroy: the destructor of a
// non-empty array or object needs memory, and may not throw.
#pragma once

#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace sim::detail {

using Json = nlohmann::ordered_json;

// One step of the way from the document down to a value: the key of an
// object's member, or the index of an array's entry. name is the "name"
// member, a string, of the object entered, as far as it was read ("" for
// none).
struct JsonStep {
    bool inArray = false;
    std::string key;
    std::size_t index = 0;
    std::string name;
};

// A value nested more than yx::kMaxNesting levels deep, refused as the text
// is read: what() is "line L, column C: <the rule>"; path leads to the
// array or object that opens one level too many.
class JsonTooDeep : public std::invalid_argument {
public:
    JsonTooDeep(const std::string& what, std::string place, std::vector<JsonStep> path)
        : std::invalid_argument(what), place_(std::move(place)), path_(std::move(path)) {}
    const std::string& place() const { return place_; }  // "line L, column C"
    const std::vector<JsonStep>& path() const { return path_; }

private:
    std::string place_;
    std::vector<JsonStep> path_;
};

// Parses text; throws std::invalid_argument("line L, column C: what"),
// JsonTooDeep for a value nested too deeply. A NUL byte is no JSON: it is
// refused where it stands (the text goes on after it).
// numberTexts, when given, receives the text of each number, in the order
// of the text: a model file reads its numbers from their texts (the
// document holds a double or an integer for each, and 0 for one beyond a
// double's range, which is no error here).
Json parseStrictJson(const std::string& text, std::vector<std::string>* numberTexts = nullptr);

// Takes doc apart, innermost first, without memory from the heap: doc is
// then null. A non-empty array or object needs memory for its destructor,
// which may not throw: where memory has run out, that would end the
// program. Every document read here is released so.
void releaseJson(Json& doc) noexcept;

// Releases a document as its scope ends (by return or by exception).
class JsonRelease {
public:
    explicit JsonRelease(Json& doc) : doc_(doc) {}
    ~JsonRelease() { releaseJson(doc_); }
    JsonRelease(const JsonRelease&) = delete;
    JsonRelease& operator=(const JsonRelease&) = delete;

private:
    Json& doc_;
};

// The written text of each number of doc, by its node: numberTexts as
// parseStrictJson gave them for doc (the nodes stay where they are while doc
// is not changed).
std::unordered_map<const Json*, std::string> numberTextsByNode(const Json& doc, std::vector<std::string> numberTexts);

}  // namespace sim::detail

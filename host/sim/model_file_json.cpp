// Strict JSON reading for model files (see model_file_json.h).
#include "model_file_json.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace sim::detail {

namespace {

// Walks the text for the parser and remembers how far it has read, so a
// refused key can be placed in the file.
struct TrackingIterator {
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char* p = nullptr;
    const char** furthest = nullptr;

    reference operator*() const { return *p; }
    TrackingIterator& operator++() {
        ++p;
        if (p > *furthest) *furthest = p;
        return *this;
    }
    TrackingIterator operator++(int) {
        TrackingIterator old = *this;
        ++*this;
        return old;
    }
    bool operator==(const TrackingIterator& o) const { return p == o.p; }
    bool operator!=(const TrackingIterator& o) const { return p != o.p; }
};

std::string placeText(const std::string& text, std::size_t offset) {
    offset = std::min(offset, text.size());
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
    const std::size_t lineStart = text.rfind('\n', offset == 0 ? 0 : offset - 1);
    const std::size_t column = lineStart == std::string::npos || offset == 0 ? offset + 1 : offset - lineStart;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The library's message without its "[json.exception...]" tag and its own
// "parse error at line ..., column ...:" lead (the place is given uniformly).
std::string plainMessage(const std::string& what) {
    std::string s = what;
    if (!s.empty() && s[0] == '[') {
        const auto close = s.find("] ");
        if (close != std::string::npos) s = s.substr(close + 2);
    }
    if (s.rfind("parse error", 0) == 0) {
        const auto colon = s.find(": ");
        if (colon != std::string::npos) s = s.substr(colon + 2);
    }
    return s;
}

// Builds the document from the parser's events.
class DomBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    DomBuilder(const std::string& text, const char* const* readTo, std::vector<std::string>* floatTexts)
        : text_(text), readTo_(readTo), floatTexts_(floatTexts) {}

    Json& root() { return root_; }
    const std::string& error() const { return error_; }

    bool null() { return add(Json(nullptr)); }
    bool boolean(bool v) { return add(Json(v)); }
    bool number_integer(number_integer_t v) { return add(Json(v)); }
    bool number_unsigned(number_unsigned_t v) { return add(Json(v)); }
    bool number_float(number_float_t v, const string_t& written) {
        if (floatTexts_) floatTexts_->push_back(written);
        return add(Json(v));
    }
    bool string(string_t& v) { return add(Json(v)); }
    bool binary(binary_t&) { return fail(offset(), "binary values are not JSON"); }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(string_t& k) {
        Json& obj = *stack_.back();
        if (obj.contains(k)) return fail(offset() - 1, "the key '" + k + "' appears twice in one object");
        pendingKey_ = k;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) {
        return fail(position == 0 ? 0 : position - 1, plainMessage(ex.what()));
    }

private:
    std::size_t offset() const { return static_cast<std::size_t>(*readTo_ - text_.data()); }

    bool fail(std::size_t at, const std::string& what) {
        if (error_.empty()) error_ = placeText(text_, at) + ": " + what;
        return false;
    }

    Json* place(Json v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        Json& parent = *stack_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(v));
            return &parent.back();
        }
        Json& slot = parent[pendingKey_];
        slot = std::move(v);
        return &slot;
    }
    bool add(Json v) {
        place(std::move(v));
        return true;
    }
    bool open(Json v) {
        stack_.push_back(place(std::move(v)));
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }

    const std::string& text_;
    const char* const* readTo_;
    std::vector<std::string>* floatTexts_;
    Json root_;
    std::vector<Json*> stack_;
    std::string pendingKey_;
    std::string error_;
};

}  // namespace

std::unordered_map<const Json*, std::string> floatTextsByNode(const Json& doc, std::vector<std::string> floatTexts) {
    std::unordered_map<const Json*, std::string> out;
    std::size_t next = 0;
    // Depth first in the order of the text, without recursion: documents
    // may nest deeply.
    std::vector<const Json*> pending{&doc};
    std::vector<const Json*> children;
    while (next < floatTexts.size() && !pending.empty()) {
        const Json* node = pending.back();
        pending.pop_back();
        if (node->is_number_float()) {
            out.emplace(node, std::move(floatTexts[next++]));
        } else if (node->is_structured()) {
            children.clear();
            for (const Json& child : *node) children.push_back(&child);
            pending.insert(pending.end(), children.rbegin(), children.rend());
        }
    }
    return out;
}

Json parseStrictJson(const std::string& text, std::vector<std::string>* floatTexts) {
    const char* readTo = text.data();
    DomBuilder builder(text, &readTo, floatTexts);
    TrackingIterator first{text.data(), &readTo};
    TrackingIterator last{text.data() + text.size(), &readTo};
    const bool ok = Json::sax_parse(first, last, &builder, nlohmann::detail::input_format_t::json, true);
    if (!ok) throw std::invalid_argument(builder.error().empty() ? "not valid JSON" : builder.error());
    return std::move(builder.root());
}

}  // namespace sim::detail

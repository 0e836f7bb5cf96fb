// Strict JSON reading for model files (see model_file_json.h).
#include "model_file_json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string_view>
#include <utility>

#include "libyx/nesting.h"
#include "libyx/number_read.h"
#include "libyx/shown_text.h"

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

// The raw text of the token the library read last, which ends at end: the
// library quotes it as the text stands but for C0 controls, which it writes
// as "<U+001B>". Found by walking back from end; token itself where the
// text does not match it. A token that ends inside a UTF-8 character (the
// library stops at its first byte) is taken on to the character's end.
std::string rawToken(const std::string& token, std::string_view text, std::size_t end) {
    end = std::min(end, text.size());
    std::size_t t = token.size(), start = end;
    while (t > 0 && start > 0) {
        const auto c = static_cast<unsigned char>(text[start - 1]);
        if (c <= 0x1f) {
            char written[9];
            std::snprintf(written, sizeof written, "<U+%.4X>", c);
            if (t < 8 || token.compare(t - 8, 8, written) != 0) return token;
            t -= 8;
        } else {
            if (static_cast<unsigned char>(token[t - 1]) != c) return token;
            --t;
        }
        --start;
    }
    return t == 0 ? std::string(text.substr(start, yx::wholeCharacterEnd(text, end) - start)) : token;
}

// The library's message with its token quoted as every quoted text is
// shown (libyx/shown_text.h): "...; last read: 'abc\u007f'".
std::string shownLastToken(const std::string& message, const std::string& token, std::string_view text,
                           std::size_t end) {
    const std::string read = "; last read: '" + token + "'";
    const std::size_t at = message.rfind(read);
    if (at == std::string::npos) return message;
    return message.substr(0, at) + "; last read: " + yx::quoted(rawToken(token, text, end)) +
           message.substr(at + read.size());
}

// Builds the document from the parser's events. The members of an open
// object wait here and go into it as it closes, in one allocation: an
// object that grows copies its members (their keys are const), and each
// copy left behind would need memory to be destroyed. What was built is
// released (releaseJson) where the text is refused or memory runs out.
class DomBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    DomBuilder(const std::string& text, const char* const* readTo) : text_(text), readTo_(readTo) {}
    ~DomBuilder() {
        for (auto& members : members_)
            for (auto& member : members) releaseJson(member.second);
        releaseJson(root_);
    }
    DomBuilder(const DomBuilder&) = delete;
    DomBuilder& operator=(const DomBuilder&) = delete;

    Json& root() { return root_; }
    const std::string& error() const { return error_; }
    // The way to the array or object nested too deeply, when that was the
    // error.
    const std::vector<JsonStep>& tooDeep() const { return tooDeep_; }
    const std::string& tooDeepPlace() const { return tooDeepPlace_; }

    bool null() { return add(Json(nullptr)); }
    bool boolean(bool v) { return add(Json(v)); }
    bool number_integer(number_integer_t v) { return add(Json(v)); }
    bool number_unsigned(number_unsigned_t v) { return add(Json(v)); }
    bool number_float(number_float_t v, const string_t&) { return add(Json(v)); }
    bool string(string_t& v) { return add(Json(v)); }
    bool binary(binary_t&) { return fail(offset(), "binary values are not JSON"); }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(string_t& k) {
        for (const auto& member : members_.back())
            if (member.first == k) return fail(offset() - 1, "the key " + yx::quoted(k) + " appears twice in one object");
        pendingKey_ = k;
        return true;
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& ex) {
        return fail(position == 0 ? 0 : position - 1, shownLastToken(plainMessage(ex.what()), token, text_, position));
    }

private:
    using Members = std::vector<std::pair<std::string, Json>>;

    std::size_t offset() const { return static_cast<std::size_t>(*readTo_ - text_.data()); }

    bool fail(std::size_t at, const std::string& what) {
        if (error_.empty()) error_ = placeText(text_, at) + ": " + what;
        return false;
    }

    // The step from the innermost open value to the value placed next.
    JsonStep nextStep() const {
        JsonStep step;
        const Json& parent = *stack_.back();
        step.inArray = parent.is_array();
        if (step.inArray) step.index = parent.size();
        else step.key = pendingKey_;
        return step;
    }

    // Refuses the array or object that would open one level too many,
    // before anything is built (or copied) that deep.
    bool failTooDeep() {
        for (std::size_t k = 1; k < stack_.size(); ++k) {
            for (const auto& [key, value] : members_[k])
                if (key == "name" && value.is_string()) steps_[k].name = value.get<std::string>();
            tooDeep_.push_back(steps_[k]);
        }
        tooDeep_.push_back(nextStep());
        tooDeepPlace_ = placeText(text_, offset() - 1);
        return fail(offset() - 1, yx::kNestedTooDeeply);
    }

    // Places v in the innermost open value (an array's last entry, or the
    // object's member waiting under the key read last).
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
        Members& members = members_.back();
        members.emplace_back(pendingKey_, std::move(v));
        return &members.back().second;
    }
    bool add(Json v) {
        place(std::move(v));
        return true;
    }
    bool open(Json v) {
        if (stack_.size() >= static_cast<std::size_t>(yx::kMaxNesting)) return failTooDeep();
        steps_.push_back(stack_.empty() ? JsonStep{} : nextStep());
        Json* const opened = place(std::move(v));
        stack_.push_back(opened);
        members_.emplace_back();
        return true;
    }
    bool close() {
        Json& value = *stack_.back();
        if (value.is_object()) {
            // Reserved first: the members move in, and none is copied.
            Json::object_t& object = value.get_ref<Json::object_t&>();
            Members& members = members_.back();
            object.reserve(members.size());
            for (auto& [key, member] : members) object.emplace_back(std::move(key), std::move(member));
        }
        members_.pop_back();
        stack_.pop_back();
        steps_.pop_back();
        return true;
    }

    const std::string& text_;
    const char* const* readTo_;
    Json root_;
    std::vector<Json*> stack_;
    std::vector<Members> members_;  // of each open object (none for an array)
    std::vector<JsonStep> steps_;  // how each open value was entered
    std::string pendingKey_;
    std::string error_;
    std::vector<JsonStep> tooDeep_;
    std::string tooDeepPlace_;
};

// The JSON numbers of text as written, in order: outside strings, a number
// starts with '-' or a digit and goes on while a number can.
std::vector<std::pair<std::size_t, std::size_t>> numberTokens(const std::string& text) {
    std::vector<std::pair<std::size_t, std::size_t>> tokens;  // offset, length
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            ++i;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            const std::size_t start = i;
            while (i < text.size() && std::strchr("0123456789+-.eE", text[i]) && text[i] != '\0') ++i;
            tokens.emplace_back(start, i - start);
        } else {
            ++i;
        }
    }
    return tokens;
}

// Whether token is a JSON number: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(std::string_view t) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
        return i - from;
    };
    if (i < t.size() && t[i] == '-') ++i;
    if (i < t.size() && t[i] == '0') ++i;
    else if (digits() == 0) return false;
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (digits() == 0) return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == t.size();
}

// Gives the texts of text's numbers (when numberTexts is not null) and, where
// one lies beyond a double's range, makes parsed text with each such number
// replaced by a zero of its length ("-1e400" by "-0e000"); false where none is.
bool withFiniteNumbers(const std::string& text, std::vector<std::string>* numberTexts, std::string& parsed) {
    bool replaced = false;
    for (const auto& [offset, length] : numberTokens(text)) {
        const std::string_view token(text.data() + offset, length);
        if (numberTexts) numberTexts->emplace_back(token);
        double value = 0.0;
        if (!isJsonNumber(token) || !yx::readNumber(token, value) || std::isfinite(value)) continue;
        if (!replaced) parsed = text;
        replaced = true;
        const std::size_t digitsFrom = offset + (token[0] == '-' ? 1 : 0);
        parsed.replace(digitsFrom, offset + length - digitsFrom, "0e" + std::string(offset + length - digitsFrom - 2, '0'));
    }
    return replaced;
}

// Whether v's destructor needs no memory: a value that holds no other.
bool holdsNone(const Json& v) { return !v.is_structured() || v.empty(); }

Json& lastEntry(Json& v) {
    return v.is_array() ? v.get_ref<Json::array_t&>().back() : v.get_ref<Json::object_t&>().back().second;
}

}  // namespace

void releaseJson(Json& doc) noexcept {
    // Without recursion or a stack: down the last entries to one that holds
    // none, which goes; each entry is reached from the top again.
    while (!holdsNone(doc)) {
        Json* v = &doc;
        while (!holdsNone(lastEntry(*v))) v = &lastEntry(*v);
        if (v->is_array()) v->get_ref<Json::array_t&>().pop_back();
        else v->get_ref<Json::object_t&>().pop_back();
    }
    doc = nullptr;
}

std::unordered_map<const Json*, std::string> numberTextsByNode(const Json& doc, std::vector<std::string> numberTexts) {
    std::unordered_map<const Json*, std::string> out;
    std::size_t next = 0;
    // Depth first in the order of the text, without recursion: documents
    // may nest deeply.
    std::vector<const Json*> pending{&doc};
    std::vector<const Json*> children;
    while (next < numberTexts.size() && !pending.empty()) {
        const Json* node = pending.back();
        pending.pop_back();
        if (node->is_number()) {
            out.emplace(node, std::move(numberTexts[next++]));
        } else if (node->is_structured()) {
            children.clear();
            for (const Json& child : *node) children.push_back(&child);
            pending.insert(pending.end(), children.rbegin(), children.rend());
        }
    }
    return out;
}

Json parseStrictJson(const std::string& text, std::vector<std::string>* numberTexts) {
    // The parser takes a NUL byte for the end of the text, and would read
    // no further.
    const std::size_t nul = text.find('\0');
    if (nul != std::string::npos)
        throw std::invalid_argument(placeText(text, nul) + ": a NUL byte (\\0), which JSON does not allow");
    // The parser refuses a number beyond a double's range; the model file
    // reads each number from its text, so such a number is parsed as a zero
    // of its length, in its place.
    std::string parsed;
    const std::string& input = withFiniteNumbers(text, numberTexts, parsed) ? parsed : text;
    const char* readTo = input.data();
    DomBuilder builder(input, &readTo);
    TrackingIterator first{input.data(), &readTo};
    TrackingIterator last{input.data() + input.size(), &readTo};
    const bool ok = Json::sax_parse(first, last, &builder, nlohmann::detail::input_format_t::json, true);
    if (!ok && !builder.tooDeep().empty()) throw JsonTooDeep(builder.error(), builder.tooDeepPlace(), builder.tooDeep());
    if (!ok) throw std::invalid_argument(builder.error().empty() ? "not valid JSON" : builder.error());
    return std::move(builder.root());
}

}  // namespace sim::detail

// Recursive-descent parser of host-array literals (syntax in literal.h).
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "libyx/literal.h"
#include "literal_value.h"

namespace yx {

namespace {
using literal::Value;

class Parser {
public:
    Parser(const std::string& text, bool keepTexts) : text_(text), keepTexts_(keepTexts) {}

    Value parseAll() {
        skipBlanks(true);
        if (atEnd()) fail("empty literal");
        Value v = element();
        skipBlanks(true);
        if (!atEnd()) fail("unexpected '" + std::string(1, peek()) + "'");
        return v;
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    char peek(std::size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
    static bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
    static bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

    [[noreturn]] void fail(const std::string& what) const {
        throw std::invalid_argument("bad literal \"" + text_ + "\": " + what + " at position " +
                                    std::to_string(pos_ + 1));
    }

    // Blanks; line breaks too unless they separate rows of a matrix.
    void skipBlanks(bool lineBreaks) {
        while (!atEnd()) {
            const char c = peek();
            if (c == ' ' || c == '\t' || (lineBreaks && (c == '\n' || c == '\r'))) ++pos_;
            else break;
        }
    }

    Value element() {
        // Nested brackets and constructors recurse; a bound keeps hostile
        // input from exhausting the stack.
        if (++depth_ > maxDepth) fail("nested too deeply (more than 64 levels)");
        Value v = elementBody();
        --depth_;
        return v;
    }

    Value elementBody() {
        const char c = peek();
        if (c == '[') return matrix();
        if (c == '\'' || c == '"') return quoted();
        if (isNameStart(c)) {
            const std::size_t start = pos_;
            const std::string name = word();
            if (name == "true" || name == "false") return Value::logicalScalar(name == "true");
            if (literal::isConstructor(name)) return constructor(name);
            pos_ = start;  // Inf, NaN and their imaginary forms
        }
        return number();
    }

    std::string word() {
        const std::size_t start = pos_;
        while (!atEnd() && isNameChar(peek())) ++pos_;
        return text_.substr(start, pos_ - start);
    }

    Value constructor(const std::string& name) {
        skipBlanks(true);
        if (peek() != '(') fail("expected '(' after " + name);
        ++pos_;
        skipBlanks(true);
        Value inner = element();
        skipBlanks(true);
        if (peek() != ')') fail("expected ')' to close " + name + "(");
        ++pos_;
        try {
            return literal::convert(name, inner);
        } catch (const std::invalid_argument& e) {
            fail(e.what());
        }
    }

    Value quoted() {
        const char quote = peek();
        ++pos_;
        std::u16string chars;
        for (;;) {
            if (atEnd()) fail(std::string("unterminated string, expected ") + quote);
            const char c = peek();
            ++pos_;
            if (c == quote) {
                if (peek() != quote) break;
                ++pos_;  // a doubled quote stands for one
            }
            chars.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
        }
        return Value::text(chars);
    }

    // An unsigned real number: digits, fraction, exponent, or Inf / NaN.
    double magnitude() {
        if (isNameStart(peek())) {
            const std::size_t start = pos_;
            std::string name;
            while (!atEnd() && std::isalpha(static_cast<unsigned char>(peek()))) name.push_back(peek()), ++pos_;
            // "Infi" and "NaNi" are imaginary: leave the unit for the caller.
            if ((name == "Infi" || name == "Infj" || name == "infi" || name == "infj" || name == "NaNi" ||
                 name == "NaNj" || name == "nani" || name == "nanj")) {
                --pos_;
                name.pop_back();
            }
            if (name == "Inf" || name == "inf") return std::numeric_limits<double>::infinity();
            if (name == "NaN" || name == "nan") return std::numeric_limits<double>::quiet_NaN();
            pos_ = start;
            fail("unknown name '" + name + "'");
        }
        const std::size_t start = pos_;
        while (std::isdigit(static_cast<unsigned char>(peek()))) ++pos_;
        if (peek() == '.') {
            ++pos_;
            while (std::isdigit(static_cast<unsigned char>(peek()))) ++pos_;
        }
        if (pos_ == start || (pos_ == start + 1 && text_[start] == '.')) {
            pos_ = start;
            fail(atEnd() ? "expected a number" : "expected a number, found '" + std::string(1, peek()) + "'");
        }
        if ((peek() == 'e' || peek() == 'E') &&
            (std::isdigit(static_cast<unsigned char>(peek(1))) ||
             ((peek(1) == '+' || peek(1) == '-') && std::isdigit(static_cast<unsigned char>(peek(2)))))) {
            pos_ += 2;
            while (std::isdigit(static_cast<unsigned char>(peek()))) ++pos_;
        }
        double value = 0.0;
        const char* first = text_.data() + start;
        const char* last = text_.data() + pos_;
        const auto result = std::from_chars(first, last, value);
        if (result.ec == std::errc::result_out_of_range) {
            // Too large gives an infinity, too small a zero, as a host reads it.
            value = std::strtod(std::string(first, last).c_str(), nullptr);
        } else if (result.ec != std::errc() || result.ptr != last) {
            pos_ = start;
            fail("malformed number");
        }
        return value;
    }

    bool imaginaryUnit() {
        if ((peek() == 'i' || peek() == 'j') && !isNameChar(peek(1))) {
            ++pos_;
            return true;
        }
        return false;
    }

    double signedMagnitude() {
        double sign = 1.0;
        if (peek() == '+' || peek() == '-') {
            sign = peek() == '-' ? -1.0 : 1.0;
            ++pos_;
        }
        return sign * magnitude();
    }

    // The text from start to here, when the parser keeps texts.
    std::vector<std::string> textFrom(std::size_t start) const {
        if (!keepTexts_) return {};
        return {text_.substr(start, pos_ - start)};
    }

    // A real or complex number: 2, -1.5e3, Inf, 3i, 1+2i, 1-Infi.
    Value number() {
        const std::size_t start = pos_;
        const double first = signedMagnitude();
        std::vector<std::string> firstText = textFrom(start);
        if (imaginaryUnit()) {
            Value v = Value::scalar(0.0, first, true);
            v.imText = std::move(firstText);
            return v;
        }
        if (peek() == '+' || peek() == '-') {
            const std::size_t secondStart = pos_;
            const double second = signedMagnitude();
            std::vector<std::string> secondText = textFrom(secondStart);
            if (!imaginaryUnit()) fail("expected 'i' after the imaginary part (arithmetic is not supported)");
            Value v = Value::scalar(first, second, true);
            v.reText = std::move(firstText);
            v.imText = std::move(secondText);
            return v;
        }
        if (isNameChar(peek())) fail("unexpected '" + std::string(1, peek()) + "' after a number");
        Value v = Value::scalar(first);
        v.reText = std::move(firstText);
        return v;
    }

    // [a b, c; d e f] with rows separated by ';' or line breaks.
    Value matrix() {
        ++pos_;  // '['
        std::vector<Value> rows;
        std::vector<Value> row;
        auto endRow = [&] {
            if (!row.empty()) rows.push_back(concat(row, true));
            row.clear();
        };
        for (;;) {
            skipBlanks(false);
            if (atEnd()) fail("expected ']'");
            const char c = peek();
            if (c == ']') {
                ++pos_;
                break;
            }
            if (c == ';' || c == '\n' || c == '\r') {
                ++pos_;
                endRow();
                continue;
            }
            if (c == ',') {
                if (row.empty()) fail("unexpected ','");
                ++pos_;
                skipBlanks(false);
                if (peek() == ',') fail("unexpected ','");
                continue;
            }
            appendToRow(row, element());
            if (atEnd()) fail("expected ']'");
            const char after = peek();
            if (!(after == ' ' || after == '\t' || after == ',' || after == ';' || after == ']' || after == '\n' ||
                  after == '\r'))
                fail("expected a blank, ',', ';' or ']'");
        }
        endRow();
        if (rows.empty()) return Value{};
        return concat(rows, false);
    }

    // Neighbouring one-row blocks of one class are joined at once, so a long
    // row of numbers costs one growing block instead of one per element.
    static void appendToRow(std::vector<Value>& row, Value v) {
        if (!row.empty()) {
            Value& last = row.back();
            if (last.rows == 1 && v.rows == 1 && last.cls == v.cls && !last.sparse && !v.sparse) {
                if (v.complex() && !last.complex()) last.im.assign(last.re.size(), 0.0);
                const std::size_t before = last.re.size();
                last.re.insert(last.re.end(), v.re.begin(), v.re.end());
                literal::appendTexts(last.reText, before, v.reText, v.re.size());
                if (last.complex()) {
                    if (v.complex()) last.im.insert(last.im.end(), v.im.begin(), v.im.end());
                    else last.im.insert(last.im.end(), v.re.size(), 0.0);
                    literal::appendTexts(last.imText, before, v.complex() ? v.imText : std::vector<std::string>{},
                                         v.re.size());
                }
                last.cols += v.cols;
                return;
            }
        }
        row.push_back(std::move(v));
    }

    Value concat(const std::vector<Value>& blocks, bool horizontal) {
        try {
            return horizontal ? literal::concatHorizontal(blocks) : literal::concatVertical(blocks);
        } catch (const std::invalid_argument& e) {
            fail(e.what());
        }
    }

    static constexpr int maxDepth = 64;
    const std::string& text_;
    const bool keepTexts_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};
}  // namespace

yxArray_tag* parseLiteral(const std::string& text) {
    const Value v = Parser(text, false).parseAll();
    return literal::toArray(v);
}

yxArray_tag* parseLiteral(const std::string& text, NumberTexts& texts) {
    Value v = Parser(text, true).parseAll();
    yxArray_tag* a = literal::toArray(v);
    const std::size_t n = v.re.size();
    texts.re = v.reText.empty() ? std::vector<std::string>(n) : std::move(v.reText);
    texts.im = v.imText.empty() ? std::vector<std::string>(v.im.size()) : std::move(v.imText);
    return a;
}

}  // namespace yx

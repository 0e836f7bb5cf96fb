// Recursive-descent parser of host-array literals (syntax in literal.h).
#include <cctype>
#include <stdexcept>
#include <string_view>

#include "libyx/literal.h"
#include "libyx/nesting.h"
#include "libyx/number_read.h"
#include "libyx/shown_text.h"
#include "literal_value.h"

namespace yx {

namespace {
using literal::Value;

// Walks once over the text with pos_. Each parsing method expects pos_ on the first character of
// its construct and leaves it just behind the last; any error leaves through fail as
// std::invalid_argument. The text is held by reference, so it must outlive the parser.
class Parser {
public:
    Parser(const std::string& text, bool keepTexts) : text_(text), keepTexts_(keepTexts) {}

    Value parseAll() {
        skipBlanks(true);
        if (atEnd()) fail("empty literal");
        Value v = element();
        skipBlanks(true);
        if (!atEnd()) fail("unexpected " + yx::quoted(found()));
        return v;
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    // Past the end this gives '\0', so callers can compare the result with a delimiter without
    // asking atEnd first.
    char peek(std::size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
    // The character at the position reached, whole (a stray byte alone).
    std::string_view found() const { return std::string_view(text_).substr(pos_, characterLength(text_, pos_)); }
    // The cast is needed because isalpha is undefined for negative values, which a plain char may
    // hold for bytes above 127.
    static bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
    static bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

    [[noreturn]] void fail(const std::string& what) const {
        // pos_ counts from 0, the position in the message from 1.
        throw std::invalid_argument("bad literal " + yx::quoted(text_, '"') + ": " + what + " at position " +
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

    // Brackets and constructors recurse once per level: the depth is bounded
    // (libyx/nesting.h) so that hostile input cannot exhaust the stack.
    void enterLevel() {
        // matrix and constructor lower depth_ again after their closing bracket, so it counts open
        // levels and not brackets in total. An error need not restore it, since the exception ends
        // the parse.
        if (++depth_ > kMaxNesting) fail(kNestedTooDeeply);
    }

    Value element() {
        const char c = peek();
        if (c == '[') return matrix();
        if (c == '\'' || c == '"') return quoted();
        if (isNameStart(c)) {
            const std::size_t start = pos_;
            const std::string name = word();
            if (name == "true" || name == "false") return Value::logicalScalar(name == "true");
            if (literal::isConstructor(name)) return constructor(name);
            // Steps back over the word so that number can read it from its first letter; a name
            // that is no number either is reported from there.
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
        enterLevel();
        ++pos_;
        skipBlanks(true);
        Value inner = element();
        skipBlanks(true);
        if (peek() != ')') fail("expected ')' to close " + name + "(");
        ++pos_;
        --depth_;
        // convert knows nothing of the text, so its message is passed through fail to gain the
        // literal and the position.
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
                // pos_ is already behind the quote, so peek sees the next character: 'it''s' reads
                // as it's. The other kind of quote is an ordinary character, so "it's" needs no
                // doubling.
                if (peek() != quote) break;
                ++pos_;  // a doubled quote stands for one
            }
            // Each byte becomes one UTF-16 unit. Going through unsigned char keeps byte 0xE9 as
            // 0x00E9; a signed char would be widened to 0xFFE9.
            chars.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
        }
        return Value::text(chars);
    }

    // Where no number starts: the name that is not one, or what stands
    // where a number was expected.
    [[noreturn]] void failNoNumber() {
        // Steps over a sign so that the message names what follows it: for "+foo" the unknown name
        // is "foo".
        if (peek() == '+' || peek() == '-') ++pos_;
        if (isNameStart(peek())) failUnknownName(pos_);
        fail(atEnd() ? "expected a number" : "expected a number, found " + yx::quoted(found()));
    }

    // The name from at on (letters, digits and underscores, quoted whole)
    // is none the parser knows.
    [[noreturn]] void failUnknownName(std::size_t at) {
        pos_ = at;
        std::size_t end = at;
        while (end < text_.size() && isNameChar(text_[end])) ++end;
        fail("unknown name " + yx::quoted(std::string_view(text_).substr(at, end - at)));
    }

    double valueOf(std::string_view numberText) const {
        double value = 0.0;
        // An absent part has an empty text and counts as 0, as the real part of "3i" does.
        if (!numberText.empty()) readNumber(numberText, value);
        return value;
    }

    // A real or complex number (libyx/number_read.h): 2, -1.5e3, Inf, 3i,
    // 1+2i, 1-Infi.
    Value number() {
        const std::size_t start = pos_;
        const NumberScan scan = scanNumber(std::string_view(text_).substr(pos_));
        if (scan.length == 0) failNoNumber();
        pos_ += scan.length;
        // The scan stops before a signed number that lacks its unit. That number is measured here
        // to put the error behind it: "1+2" fails at position 4. In a matrix, "1 +2" is two
        // elements, because the blank ends the first.
        if (!scan.complex && (peek() == '+' || peek() == '-')) {
            const std::size_t second = realNumberLength(std::string_view(text_).substr(pos_));
            if (second == 0) failNoNumber();
            pos_ += second;
            fail("expected 'i' after the imaginary part (arithmetic is not supported)");
        }
        // A number must not run on into a name. "Info" scans as Inf and stops at 'o', so the whole
        // word is reported as an unknown name; "2x" does not begin as a name, so only the 'x' is
        // reported.
        if (isNameChar(peek())) {
            const std::size_t nameStart = text_[start] == '+' || text_[start] == '-' ? start + 1 : start;
            if (isNameStart(text_[nameStart])) failUnknownName(nameStart);
            fail("unexpected " + yx::quoted(found()) + " after a number");
        }
        Value v = Value::scalar(valueOf(scan.re), valueOf(scan.im), scan.complex);
        // The scan's parts are views into text_, so they are copied into strings that can outlive
        // it.
        if (keepTexts_) {
            v.reText = {std::string(scan.re)};
            if (scan.complex) v.imText = {std::string(scan.im)};
        }
        return v;
    }

    // [a b, c; d e f] with rows separated by ';' or line breaks.
    Value matrix() {
        enterLevel();
        ++pos_;  // '['
        std::vector<Value> rows;
        std::vector<Value> row;
        auto endRow = [&] {
            // Empty rows are dropped, so a trailing ';', doubled separators or blank lines add
            // nothing to the matrix.
            if (!row.empty()) rows.push_back(concat(row, true));
            row.clear();
        };
        for (;;) {
            // Line breaks are not skipped here, because the test below must see them as row ends.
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
            // A comma needs an element before it in the row and no second comma after it. One
            // right before ']' is accepted, so "[1,]" equals "[1]".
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
            // Elements must be separated: "['a'1]" is refused here rather than read as two
            // elements.
            if (!(after == ' ' || after == '\t' || after == ',' || after == ';' || after == ']' || after == '\n' ||
                  after == '\r'))
                fail("expected a blank, ',', ';' or ']'");
        }
        // The last row has no separator of its own when ']' follows it directly.
        endRow();
        --depth_;
        if (rows.empty()) return Value{};
        return concat(rows, false);
    }

    // Neighbouring one-row blocks of one class are joined at once, so a long
    // row of numbers costs one growing block instead of one per element.
    static void appendToRow(std::vector<Value>& row, Value v) {
        if (!row.empty()) {
            Value& last = row.back();
            // With one row, column order is storage order, so joining means appending at the end.
            // Taller blocks, sparse ones and changes of class are left to concat.
            if (last.rows == 1 && v.rows == 1 && last.cls == v.cls && !last.sparse && !v.sparse) {
                // The imaginary parts must stay as long as the real ones: in "[1 2i]" the first
                // element gets a 0 before the 2 is appended. A real block after a complex one is
                // filled with zeros in the same way below.
                if (v.complex() && !last.complex()) last.im.assign(last.re.size(), 0.0);
                // Taken before the insert, since both appendTexts calls need the length the row
                // had without the new block.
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
    // Where no texts were kept, the caller gets one empty string for each value, so the list still
    // matches the values in length.
    texts.re = v.reText.empty() ? std::vector<std::string>(n) : std::move(v.reText);
    texts.im = v.imText.empty() ? std::vector<std::string>(v.im.size()) : std::move(v.imText);
    return a;
}

}  // namespace yx

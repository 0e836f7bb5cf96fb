/*
 * Turns C++ text into a flat list of tokens, with macros and include paths set apart. tokenize
 * runs a Lexer over the whole text, and each preprocessor line goes to a callback that lexes it
 * with a second Lexer and keeps the content of #include and #define. Other directives are dropped,
 * so code from both branches of an #if stays in the list. The Lexer's reading methods return the
 * index where reading goes on, which has to lie further on or the loop in run would not end.
 */
#include "cpp_tokens.h"

#include <cctype>

namespace codereach {
namespace {

bool isWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

class Lexer {
public:
    explicit Lexer(const std::string& text) : s_(text) {}

    // Tokens of s_[from, to), preprocessor lines handed to `directive`.
    template <class Directive>
    std::vector<Token> run(std::size_t from, std::size_t to, Directive&& directive) {
        std::vector<Token> out;
        bool lineStart = true;
        std::size_t i = from;
        while (i < to) {
            const char c = s_[i];
            if (c == '\n') {
                lineStart = true;
                ++i;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++i;
            } else if (c == '/' && i + 1 < to && s_[i + 1] == '/') {
                while (i < to && s_[i] != '\n') ++i;
            } else if (c == '/' && i + 1 < to && s_[i + 1] == '*') {
                const std::size_t end = s_.find("*/", i + 2);
                i = end == std::string::npos || end + 2 > to ? to : end + 2;
            } else if (c == '#' && lineStart) {
                const std::size_t end = logicalLineEnd(i, to);
                directive(i + 1, end);
                // Stops on the newline itself, which the next round reads to set lineStart again.
                i = end;
            } else {
                lineStart = false;
                i = token(i, to, out);
            }
        }
        return out;
    }

private:
    // The end of a line that may go on with a backslash (comments stay in).
    std::size_t logicalLineEnd(std::size_t i, std::size_t to) const {
        while (i < to && s_[i] != '\n') {
            // Together with the ++i below this steps over backslash and newline, so a macro
            // continued over several lines is one range.
            if (s_[i] == '\\' && i + 1 < to && s_[i + 1] == '\n') ++i;
            else if (s_[i] == '/' && i + 1 < to && s_[i + 1] == '*') {
                const std::size_t end = s_.find("*/", i + 2);
                if (end == std::string::npos || end + 2 > to) return to;
                i = end + 1;
            }
            ++i;
        }
        return i;
    }

    std::size_t quoted(std::size_t i, std::size_t to, char quote, std::vector<Token>& out) {
        std::string text;
        ++i;
        while (i < to && s_[i] != quote && s_[i] != '\n') {
            // An escape keeps its backslash, and an escaped quote does not end the literal.
            if (s_[i] == '\\' && i + 1 < to) text += s_[i++];
            text += s_[i++];
        }
        // A character literal is filed as a number, so '{' cannot be mistaken for a brace of the
        // code.
        out.push_back({quote == '"' ? Token::string : Token::number, text});
        return i < to ? i + 1 : to;
    }

    std::size_t token(std::size_t i, std::size_t to, std::vector<Token>& out) {
        const char c = s_[i];
        if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && i + 1 < to && std::isdigit(static_cast<unsigned char>(s_[i + 1])))) {
            const std::size_t start = i;
            // Takes "1'000" and "1e-5" as one token each; a sign belongs to the number only right
            // after e or p.
            while (i < to && (isWordChar(s_[i]) || s_[i] == '.' || s_[i] == '\'' ||
                              ((s_[i] == '+' || s_[i] == '-') && std::string("eEpP").find(s_[i - 1]) != std::string::npos)))
                ++i;
            out.push_back({Token::number, s_.substr(start, i - start)});
            return i;
        }
        if (isWordChar(c)) {
            const std::size_t start = i;
            while (i < to && isWordChar(s_[i])) ++i;
            const std::string word = s_.substr(start, i - start);
            // A prefixed literal: u8"..", L'..', R"d(..)d"
            if (i < to && (s_[i] == '"' || s_[i] == '\'') &&
                (word == "u8" || word == "u" || word == "U" || word == "L" || word.back() == 'R')) {
                if (word.back() == 'R' && s_[i] == '"') return raw(i, to, out);
                return quoted(i, to, s_[i], out);
            }
            out.push_back({Token::identifier, word});
            return i;
        }
        if (c == '"' || c == '\'') return quoted(i, to, c, out);
        if (c == ':' && i + 1 < to && s_[i + 1] == ':') {
            out.push_back({Token::punctuation, "::"});
            return i + 2;
        }
        // Kept whole so that its '>' does not count as a closing angle bracket. Other operators
        // are split: "==" gives two "=" tokens.
        if (c == '-' && i + 1 < to && s_[i + 1] == '>') {
            out.push_back({Token::punctuation, "->"});
            return i + 2;
        }
        out.push_back({Token::punctuation, std::string(1, c)});
        return i + 1;
    }

    // R"delim( ... )delim", from the opening quote.
    std::size_t raw(std::size_t i, std::size_t to, std::vector<Token>& out) {
        const std::size_t open = s_.find('(', i);
        if (open == std::string::npos || open >= to) return to;
        // For R"x(a)b)x" the closing mark is )x" and the text is a)b. A literal that is not closed
        // gives no token and ends the range.
        const std::string close = ")" + s_.substr(i + 1, open - i - 1) + "\"";
        const std::size_t end = s_.find(close, open);
        if (end == std::string::npos || end >= to) return to;
        out.push_back({Token::string, s_.substr(open + 1, end - open - 1)});
        return end + close.size();
    }

    const std::string& s_;
};

}  // namespace

SourceTokens tokenize(const std::string& text) {
    SourceTokens result;
    Lexer lexer(text);
    const auto directive = [&](std::size_t from, std::size_t to) {
        std::vector<Token> line = Lexer(text).run(from, to, [](std::size_t, std::size_t) {});
        if (line.empty() || line[0].kind != Token::identifier) return;
        if (line[0].text == "include" && line.size() >= 2) {
            if (line[1].kind == Token::string) {
                result.includes.push_back(line[1].text);
            } else if (line[1].text == "<") {
                std::string path;
                // The path was lexed like code, so its pieces a, /, b, . and h are joined to
                // a/b.h.
                for (std::size_t k = 2; k < line.size() && line[k].text != ">"; ++k) path += line[k].text;
                result.includes.push_back(path);
            }
        } else if (line[0].text == "define" && line.size() >= 2 && line[1].kind == Token::identifier) {
            // The parameter list stays in the body: "#define F(x) g(x)" gives ( x ) g ( x ).
            result.macros.push_back({line[1].text, std::vector<Token>(line.begin() + 2, line.end())});
        }
    };
    result.tokens = lexer.run(0, text.size(), directive);
    return result;
}

}  // namespace codereach

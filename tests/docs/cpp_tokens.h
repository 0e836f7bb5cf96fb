// C++ source read as tokens, enough to follow names through a program:
// comments dropped, string and character literals kept whole (their text
// without quotes), numbers, identifiers, "::" and single punctuation. The
// preprocessor's lines are taken apart: every #include, and every #define
// with the tokens of its replacement.
#pragma once

#include <string>
#include <vector>

namespace codereach {

struct Token {
    enum Kind { identifier, punctuation, string, number } kind;
    std::string text;
};

struct Macro {
    std::string name;
    std::vector<Token> body;
};

struct SourceTokens {
    std::vector<Token> tokens;           // outside preprocessor lines
    std::vector<std::string> includes;   // as written between the quotes or brackets
    std::vector<Macro> macros;
};

SourceTokens tokenize(const std::string& text);

}  // namespace codereach

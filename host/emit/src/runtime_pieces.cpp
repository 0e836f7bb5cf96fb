// Splits the helpers' text into definitions and selects those a unit reaches.
#include "runtime_pieces.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <vector>

#include "runtime_text.h"

namespace emit::detail {

namespace {

// One selectable unit of helper text: a definition or a #define, with the comment that stood
// directly above it. uses holds the identifiers in its code except its own name, and these are the
// edges selectHelpers follows.
struct Piece {
    std::string text;
    std::vector<std::string> names;
    std::set<std::string> uses;
    bool uses128 = false;
};

// Removes both kinds of comment but keeps their newlines, so line structure survives.
std::string stripComments(const std::string& s)
{
    std::string r;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s.compare(i, 2, "/*") == 0) {
            size_t e = s.find("*/", i + 2);
            for (size_t k = i; k < (e == std::string::npos ? s.size() : e + 2); ++k)
                if (s[k] == '\n') r += '\n';
            // An unterminated comment runs to the end of the text.
            if (e == std::string::npos) break;
            i = e + 1;
            r += ' ';
        } else if (s.compare(i, 2, "//") == 0) {
            while (i < s.size() && s[i] != '\n') ++i;
            if (i < s.size()) r += '\n';
        } else {
            r += s[i];
        }
    }
    return r;
}

std::string trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The pieces of text between the delimiters, as reading them with
// std::getline gives them (no empty piece after a last delimiter), but
// without a stream, which would take memory that runs out for the end.
std::vector<std::string> splitText(const std::string& text, char delimiter)
{
    // "a,,b," gives "a", "" and "b"; an empty text gives no pieces, so a macro with empty
    // parentheses has no parameters.
    std::vector<std::string> pieces;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find(delimiter, start), text.size());
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The names a definition (comments stripped) introduces.
std::vector<std::string> definedNames(const std::string& code)
{
    const std::string t = trim(code);
    static const std::regex define(R"(^#define\s+(\w+))");
    std::smatch m;
    if (std::regex_search(t, m, define)) return {m[1]};
    const bool isTypedef = t.rfind("typedef", 0) == 0 || t.rfind("__extension__ typedef", 0) == 0;
    // A typedef's name is the word before its last semicolon, a function's the word before its
    // first parenthesis: "static int f(int a)" gives f. Anything else without a parenthesis
    // introduces no name and cannot be reached by one.
    size_t end = isTypedef ? t.rfind(';') : t.find('(');
    if (end == std::string::npos) return {};
    size_t e = end;
    while (e > 0 && std::isspace(static_cast<unsigned char>(t[e - 1]))) --e;
    size_t b = e;
    while (b > 0 && isIdentChar(t[b - 1])) --b;
    if (b == e) return {};
    return {t.substr(b, e - b)};
}

int braceDelta(const std::string& codeLine)
{
    int d = 0;
    for (char c : codeLine) d += c == '{' ? 1 : c == '}' ? -1 : 0;
    return d;
}

// A multi-line macro that generates helpers. It is not a piece itself; expand turns each body line
// into one.
struct Macro {
    std::vector<std::string> params;
    std::vector<std::string> body;  // one definition a line
};

// The helpers' text, parsed once into pieces in source order, with an index from each defined name
// to its piece.
class Library {
public:
    Library() { parse(std::string(kQuantizeKernelText) + "\n" + kCgRuntimeText); }
    const std::vector<Piece>& pieces() const { return pieces_; }
    const std::map<std::string, size_t>& byName() const { return byName_; }

private:
    void add(const std::string& comment, std::string text)
    {
        for (const char* t : {"typedef __int128", "typedef unsigned __int128"}) {
            size_t p = text.find(t);
            // 14 is the length of the prefix with its space, so a typedef that already has it is
            // not given a second one. The prefix keeps -pedantic from warning about the 128-bit
            // type.
            if (p != std::string::npos && (p < 14 || text.compare(p - 14, 14, "__extension__ ") != 0)) text.insert(p, "__extension__ ");
        }
        for (size_t p; (p = text.find("CG_INLINE")) != std::string::npos;) text.replace(p, 9, "static inline");
        Piece piece;
        piece.text = comment + text;
        const std::string code = stripComments(text);
        piece.names = definedNames(code);
        piece.uses128 = code.find("__int128") != std::string::npos;
        forEachIdentifier(code, [&](const std::string& id) { piece.uses.insert(id); });
        for (const std::string& n : piece.names) {
            // A definition's own name is no dependency on another piece.
            piece.uses.erase(n);
            // The piece is pushed after this loop, so the current size is the index it will have.
            byName_[n] = pieces_.size();
        }
        pieces_.push_back(std::move(piece));
    }

    // Instantiates a macro as the preprocessor would for these simple bodies. Each line becomes a
    // separate piece, so a unit that needs one generated helper does not pull in its siblings. The
    // comment goes with the first line only.
    void expand(const Macro& m, const std::vector<std::string>& args, const std::string& comment)
    {
        bool first = true;
        for (std::string line : m.body) {
            // Parameters are replaced before ## is removed. In add_##T the T stands as a word of
            // its own and becomes, say, i8, giving add_i8; joined first, add_T would no longer
            // match.
            for (size_t i = 0; i < m.params.size() && i < args.size(); ++i)
                line = std::regex_replace(line, std::regex("\\b" + m.params[i] + "\\b"), args[i]);
            line = std::regex_replace(line, std::regex(R"(\s*##\s*)"), "");
            add(first ? comment : "", line + "\n");
            first = false;
        }
    }

    // Reads line by line, with i moved past whatever a construct consumes. Macros must be defined
    // before the lines that invoke them, since a call is recognised by looking in macros_.
    void parse(const std::string& all)
    {
        std::vector<std::string> lines;
        {
            for (std::string& l : splitText(all, '\n')) lines.push_back(std::move(l));
        }
        std::string comment;
        std::vector<bool> conditionals;  // true: a skipped include guard
        static const std::regex call(R"(^(\w+)\((.*)\)\s*$)");
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string t = trim(lines[i]);
            if (t.empty()) {
                // A blank line detaches a comment from what follows, so a heading comment is not
                // copied along with the next definition.
                comment.clear();
                continue;
            }
            if (t.rfind("/*", 0) == 0) {
                std::string c = lines[i] + "\n";
                while (lines[i].find("*/") == std::string::npos && i + 1 < lines.size()) c += lines[++i] + "\n";
                comment += c;
                continue;
            }
            if (t[0] == '#') {
                std::smatch m;
                if (t.rfind("#include", 0) == 0) continue;
                // An include guard loses its two opening lines but keeps its contents; the entry
                // pushed here is popped at the matching #endif.
                if (t.rfind("#ifndef", 0) == 0 && i + 1 < lines.size() && trim(lines[i + 1]) == "#define " + trim(t.substr(7))) {
                    conditionals.push_back(true);
                    ++i;
                    continue;
                }
                if (t.rfind("#if", 0) == 0) {
                    // a conditional of the host build (C++ or C): the emitter
                    // writes the C side itself
                    for (int depth = 1; depth > 0 && i + 1 < lines.size();) {
                        // Nested conditionals are counted so that the skip ends at the outer
                        // #endif. An #else branch is dropped with the rest.
                        const std::string u = trim(lines[++i]);
                        if (u.rfind("#if", 0) == 0) ++depth;
                        if (u.rfind("#endif", 0) == 0) --depth;
                    }
                    comment.clear();
                    continue;
                }
                if (t.rfind("#endif", 0) == 0) {
                    if (!conditionals.empty()) conditionals.pop_back();
                    continue;
                }
                // Matches only a macro whose first line ends after the parameter list. One with
                // its body on the same line falls through and is kept as an ordinary #define
                // piece.
                static const std::regex fnMacro(R"(^#define\s+(\w+)\(([^)]*)\)\s*\\?$)");
                if (std::regex_match(t, m, fnMacro)) {
                    Macro mac;
                    for (const std::string& p : splitText(m[2].str(), ',')) mac.params.push_back(trim(p));
                    while (i + 1 < lines.size() && trim(lines[i]).back() == '\\') {
                        std::string b = lines[++i];
                        // Cuts the continuation backslash and the blanks before it, leaving the
                        // bare definition.
                        size_t e = b.find_last_not_of(" \t\\");
                        b = e == std::string::npos ? "" : b.substr(0, e + 1);
                        if (!trim(b).empty()) mac.body.push_back(b);
                    }
                    macros_[m[1]] = std::move(mac);
                    comment.clear();
                    continue;
                }
                std::string text = lines[i] + "\n";
                while (trim(lines[i]).back() == '\\' && i + 1 < lines.size()) text += lines[++i] + "\n";
                add(comment, text);
                comment.clear();
                continue;
            }
            std::smatch m;
            // The name must be a known macro; otherwise the line is read as the start of a
            // definition.
            if (std::regex_match(t, m, call) && macros_.count(m[1])) {
                std::vector<std::string> args;
                for (const std::string& a : splitText(m[2].str(), ',')) args.push_back(trim(a));
                expand(macros_[m[1]], args, comment);
                comment.clear();
                continue;
            }
            // a definition: up to the line that closes its braces with } or ;
            std::string text;
            int depth = 0;
            for (;; ++i) {
                text += lines[i] + "\n";
                const std::string code = trim(stripComments(lines[i]));
                depth += braceDelta(code);
                // Depth 0 alone is not enough: "static int f(int a)" is at depth 0 but ends in a
                // parenthesis, so reading goes on through the opening brace to the line that
                // closes it. A prototype ends at once with its semicolon.
                if (depth == 0 && !code.empty() && (code.back() == '}' || code.back() == ';')) break;
                if (i + 1 >= lines.size()) break;
            }
            add(comment, text);
            comment.clear();
        }
    }

    std::vector<Piece> pieces_;
    std::map<std::string, size_t> byName_;
    std::map<std::string, Macro> macros_;
};

const Library& library()
{
    static const Library lib;
    return lib;
}

const std::set<std::string>& mathNames()
{
    static const std::set<std::string> s = {"NAN", "INFINITY", "sin", "cos", "tanh", "exp", "log", "log10", "sqrt", "ceil", "fabs",
                                            "fabsf", "floor", "pow", "fmod", "atan2", "trunc", "ldexp", "ldexpf"};
    return s;
}

}  // namespace

// Calls fn for each occurrence, so a name used twice is reported twice. Comments, string literals
// and numbers are passed over whole; without the last, the suffix of 1.0f would be reported as the
// identifier f.
void forEachIdentifier(const std::string& text, const std::function<void(const std::string&)>& fn)
{
    const std::string code = stripComments(text);
    for (size_t i = 0; i < code.size();) {
        if (code[i] == '"') {  // string literals (source paths) name nothing
            for (++i; i < code.size() && code[i] != '"'; ++i)
                if (code[i] == '\\') ++i;
            ++i;
        } else if (isIdentStart(code[i]) && (i == 0 || !isIdentChar(code[i - 1]))) {
            size_t e = i;
            while (e < code.size() && isIdentChar(code[e])) ++e;
            fn(code.substr(i, e - i));
            i = e;
        } else if (std::isdigit(static_cast<unsigned char>(code[i]))) {
            while (i < code.size() && (isIdentChar(code[i]) || code[i] == '.')) ++i;  // 0x1p127, 1.0f, UINT64 suffixes
        } else {
            ++i;
        }
    }
}

// Finds the helpers a unit needs, directly or through other helpers, by following names from the
// code until nothing new turns up. Matching is by name alone, so a local variable named like a
// helper selects it too.
HelperSelection selectHelpers(const std::string& code)
{
    const Library& lib = library();
    std::vector<bool> chosen(lib.pieces().size(), false);
    std::vector<size_t> work;
    HelperSelection sel;
    auto reach = [&](const std::string& id) {
        // Checked before the library lookup, and for names inside chosen helpers as well, so a
        // maths function used only by a helper still sets the flag.
        if (mathNames().count(id)) sel.needsMath = true;
        auto it = lib.byName().find(id);
        if (it == lib.byName().end() || chosen[it->second]) return;
        // Marked when queued, so a piece enters the work list once and helpers that refer to each
        // other do not loop.
        chosen[it->second] = true;
        work.push_back(it->second);
    };
    forEachIdentifier(code, reach);
    while (!work.empty()) {
        const size_t p = work.back();
        work.pop_back();
        for (const std::string& id : lib.pieces()[p].uses) reach(id);
    }
    // Text is joined in library order, not in the order of discovery, so a helper still follows
    // the definitions that stood before it in the source.
    for (size_t p = 0; p < chosen.size(); ++p) {
        if (!chosen[p]) continue;
        sel.text += lib.pieces()[p].text;
        sel.needs128 = sel.needs128 || lib.pieces()[p].uses128;
    }
    return sel;
}

}  // namespace emit::detail

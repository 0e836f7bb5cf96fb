/*
 * Searches C source text for signed casts around arithmetic done through unsigned operands, where
 * a value that stems from a numbered ctx->u or ctx->y field takes part. The text is stripped of
 * comments and literals, cut into function bodies and then into statement pieces, and the names in
 * these pieces are sorted into indices and values. Values then spread through the assignments
 * until nothing changes, and only after that are the casts examined. Since an index stops a value
 * from spreading, the index set must be complete before that step.
 */
#include "wrapped_value_arithmetic.h"

#include <cctype>
#include <cstddef>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace sweep {

namespace {

// The text without comments, preprocessor lines and the contents of string
// and character literals (their quotes kept).
std::string codeOnly(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    bool lineStart = true;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        // lineStart survives leading blanks, so an indented directive is dropped too.
        if (lineStart && c == '#') {
            while (i < s.size() && s[i] != '\n') ++i;
            out += '\n';
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            const std::size_t end = s.find("*/", i + 2);
            // i stops on the closing slash and the loop steps past it; the space keeps the words
            // on either side apart.
            i = end == std::string::npos ? s.size() : end + 1;
            out += ' ';
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n') ++i;
            out += '\n';
            lineStart = true;
            continue;
        }
        if (c == '"' || c == '\'') {
            out += c;
            // Dropping the contents keeps a brace or semicolon in a literal from being taken for
            // structure. A backslash skips the next character, so an escaped quote doesn't end the
            // literal.
            for (++i; i < s.size() && s[i] != c; ++i)
                if (s[i] == '\\') ++i;
            out += c;
            continue;
        }
        out += c;
        if (c == '\n') lineStart = true;
        else if (!std::isspace(static_cast<unsigned char>(c))) lineStart = false;
    }
    return out;
}

// The bodies of the functions a unit defines: every brace group at the top
// level that follows a parameter list.
std::vector<std::string> functionBodies(const std::string& code)
{
    std::vector<std::string> bodies;
    int depth = 0;
    std::size_t start = 0;
    bool inFunction = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code[i] == '{') {
            if (depth == 0) {
                std::size_t j = i;
                while (j > 0 && std::isspace(static_cast<unsigned char>(code[j - 1]))) --j;
                // A struct, enum or initializer brace has no closing parenthesis before it, so its
                // group is walked but not kept.
                inFunction = j > 0 && code[j - 1] == ')';
                start = i + 1;
            }
            ++depth;
        } else if (code[i] == '}' && depth > 0 && --depth == 0 && inFunction) {
            bodies.push_back(code.substr(start, i - start));
        }
    }
    return bodies;
}

bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// A name of the code (ctx->field counts as one) and where it stands.
struct Name {
    std::string text;
    int bracketDepth = 0;     // inside this many subscripts
    bool subscripted = false;  // followed by [
    bool called = false;       // followed by (
};

std::vector<Name> namesOf(const std::string& s)
{
    std::vector<Name> names;
    int depth = 0;
    auto nextNonSpace = [&](std::size_t i) {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
        return i;
    };
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == '[' || c == ']') {
            depth += c == '[' ? 1 : -1;
            ++i;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {  // a number, its suffix and exponent included
            // Taking 1.5e-3f or 0x1p+4 whole keeps the exponent letter and suffix from being read
            // as names.
            for (++i; i < s.size() && (isNameChar(s[i]) || s[i] == '.' ||
                                       ((s[i] == '+' || s[i] == '-') && (s[i - 1] == 'e' || s[i - 1] == 'p')));)
                ++i;
            continue;
        }
        if (!isNameChar(c)) {
            ++i;
            continue;
        }
        const bool member = i > 0 && s[i - 1] == '.';  // x.re: the part of x
        Name n;
        n.bracketDepth = depth;
        std::size_t j = i;
        for (;;) {
            while (j < s.size() && isNameChar(s[j])) ++j;
            if (s.compare(j, 2, "->") == 0 && j + 2 < s.size() && isNameChar(s[j + 2])) {
                j += 2;
                continue;
            }
            break;
        }
        n.text = s.substr(i, j - i);
        const std::size_t after = nextNonSpace(j);
        n.subscripted = after < s.size() && s[after] == '[';
        n.called = after < s.size() && s[after] == '(';
        if (!member) names.push_back(n);
        i = j;
    }
    return names;
}

// A statement's assignment: the variable written and the names read
// outside subscripts.
struct Assignment {
    std::string target;
    std::vector<std::string> read;
    bool loopCounter = false;
};

bool assignmentAt(const std::string& s, std::size_t i)
{
    if (s[i] != '=') return false;
    // Comparisons are ruled out by the neighbouring character, while a compound form such as +=
    // still counts as an assignment.
    if (i + 1 < s.size() && s[i + 1] == '=') return false;
    return i == 0 || (s[i - 1] != '=' && s[i - 1] != '!' && s[i - 1] != '<' && s[i - 1] != '>');
}

bool assignmentOf(std::string piece, Assignment& a)
{
    static const std::regex loopHead(R"(^\s*for\s*\()");
    std::smatch m;
    // Pieces are cut at semicolons, so a loop head arrives as "for (i = 0"; with the opening
    // removed, i is the target.
    a.loopCounter = std::regex_search(piece, m, loopHead);
    if (a.loopCounter) piece = m.suffix();
    std::size_t at = 0;
    while (at < piece.size() && !assignmentAt(piece, at)) ++at;
    if (at == piece.size()) return false;
    const std::vector<Name> lhs = namesOf(piece.substr(0, at));
    a.target.clear();
    for (const Name& n : lhs)
        if (n.bracketDepth == 0 && n.subscripted) {
            // In ctx->y0[i] = x the target is ctx->y0; i stands inside the subscript and is passed
            // over.
            a.target = n.text;
            break;
        }
    // Without a subscript the last name wins: int32_t x = 0 yields int32_t and then x.
    if (a.target.empty())
        for (const Name& n : lhs)
            if (n.bracketDepth == 0 && !n.called) a.target = n.text;  // the last: the declared name
    a.read.clear();
    // Parentheses don't hide a name, so for f(y) the call is dropped but y is read.
    for (const Name& n : namesOf(piece.substr(at + 1)))
        if (n.bracketDepth == 0 && !n.called) a.read.push_back(n.text);
    return !a.target.empty();
}

// The balanced group of parentheses that opens at s[open].
std::string groupAt(const std::string& s, std::size_t open)
{
    int depth = 0;
    for (std::size_t i = open; i < s.size(); ++i) {
        depth += s[i] == '(' ? 1 : s[i] == ')' ? -1 : 0;
        if (depth == 0) return s.substr(open, i + 1 - open);
    }
    // A piece can end before the group closes; the rest of it is taken then.
    return s.substr(open);
}

// Whether a group "( ... )" adds, subtracts or multiplies at its own level
// with an operand cast to an unsigned type: the wrapping form.
bool wrapsThroughUnsigned(const std::string& g)
{
    static const std::regex unsignedCast(R"(^\(uint(8|16|32|64)_t\))");
    bool arithmetic = false, unsignedOperand = false;
    int depth = 0;
    // a * after an operand multiplies (elsewhere it dereferences)
    auto afterOperand = [&](std::size_t i) {
        while (i > 1 && std::isspace(static_cast<unsigned char>(g[i - 1]))) --i;
        return i > 1 && (isNameChar(g[i - 1]) || g[i - 1] == ')' || g[i - 1] == ']');
    };
    // The loop starts inside the outer parenthesis, so depth 0 is the group's own level.
    // ((uint32_t)a + (uint32_t)b) qualifies, while in ((uint32_t)(a + b)) the sum lies one level
    // deeper and doesn't count.
    for (std::size_t i = 1; i + 1 < g.size(); ++i) {
        const char c = g[i];
        if (depth == 0 && c == '(' && std::regex_search(g.substr(i, 12), unsignedCast)) unsignedOperand = true;
        if (c == '(' || c == '[') ++depth;
        else if (c == ')' || c == ']') --depth;
        else if (depth == 0 && (c == '+' || (c == '-' && g[i + 1] != '>') || (c == '*' && afterOperand(i))))
            arithmetic = true;
    }
    return arithmetic && unsignedOperand;
}

// A name's key: storage (ctx->...) is shared by the functions, a local is
// the function's own.
std::string keyOf(std::size_t function, const std::string& name)
{
    // A local x of function 2 becomes 2:x, so it doesn't mix with an x elsewhere.
    return name.rfind("ctx->", 0) == 0 ? name : std::to_string(function) + ":" + name;
}

}  // namespace

std::vector<std::string> wrappedValueArithmetic(const std::string& cSource)
{
    static const std::regex port(R"(^ctx->[uy][0-9]+$)");
    const std::vector<std::string> bodies = functionBodies(codeOnly(cSource));
    // statements of every function: pieces between ; { and }
    std::vector<std::vector<std::string>> pieces(bodies.size());
    std::set<std::string> indices, values;
    std::vector<std::pair<std::string, Assignment>> assignments;  // keyed target, the assignment
    for (std::size_t f = 0; f < bodies.size(); ++f) {
        std::string piece;
        for (const char c : bodies[f]) {
            // Semicolons in a for header split as well: for (i = 0; i < n; i++) a = b; gives three
            // pieces, and the last still has a as its target.
            if (c == ';' || c == '{' || c == '}') {
                pieces[f].push_back(piece);
                piece.clear();
            } else {
                piece += c;
            }
        }
        pieces[f].push_back(piece);
        for (const std::string& p : pieces[f]) {
            for (const Name& n : namesOf(p)) {
                // One use inside a subscript marks the name as an index for the whole function, or
                // everywhere for a ctx-> name.
                if (n.bracketDepth > 0 && !n.called) indices.insert(keyOf(f, n.text));
                if (std::regex_match(n.text, port)) values.insert(n.text);
            }
            Assignment a;
            if (!assignmentOf(p, a)) continue;
            if (a.loopCounter) indices.insert(keyOf(f, a.target));
            for (std::string& r : a.read) r = keyOf(f, r);
            assignments.emplace_back(keyOf(f, a.target), a);
        }
    }
    // values flow into what they are assigned to, never into an index
    for (bool grew = true; grew;) {
        // One pass isn't enough when a use precedes its source: for b = a; a = ctx->u0; the first
        // pass marks a, the second b, and the third ends the loop. The set only grows, so the loop
        // terminates.
        grew = false;
        for (const auto& [target, a] : assignments) {
            // Skipping indices also stops a value from passing through them to other names.
            if (values.count(target) || indices.count(target)) continue;
            for (const std::string& r : a.read)
                if (values.count(r)) {
                    values.insert(target);
                    grew = true;
                    break;
                }
        }
    }
    static const std::regex signedCast(R"(\(int(8|16|32|64)_t\)\()");
    std::vector<std::string> found;
    for (std::size_t f = 0; f < bodies.size(); ++f) {
        for (const std::string& p : pieces[f]) {
            for (auto it = std::sregex_iterator(p.begin(), p.end(), signedCast); it != std::sregex_iterator(); ++it) {
                // The pattern ends with the opening parenthesis, so the last matched character is
                // where the group starts. Casts nested in the group are matched on their own
                // later.
                const std::size_t open = static_cast<std::size_t>(it->position() + it->length() - 1);
                const std::string g = groupAt(p, open);
                if (!wrapsThroughUnsigned(g)) continue;
                // The first value found outside a subscript is enough; the break keeps it at one
                // report per cast.
                for (const Name& n : namesOf(g))
                    if (n.bracketDepth == 0 && !n.called && values.count(keyOf(f, n.text))) {
                        std::string statement = p;
                        statement.erase(0, statement.find_first_not_of(" \t\n"));
                        // Both strings contain the opening parenthesis, so one copy is dropped.
                        found.push_back(it->str() + g.substr(1) + "  in: " + statement);
                        break;
                    }
            }
        }
    }
    return found;
}

}  // namespace sweep

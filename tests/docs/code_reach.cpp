/*
 * Finds the catalogue identifiers that code reachable from a plug-in's callbacks can give, working
 * on tokens alone. Parser cuts a tokenized source into Definition ranges, parse adds macros and
 * namespace aliases, and Program gathers the definitions of the sources and of the includes it can
 * resolve. A breadth-first walk over names then starts at the callbacks and notes identifiers with
 * the way to them. Program needs setLayers before addSource, because a file's host library is
 * settled when it is added, and the walk comes last. Files read from disk are parsed once per
 * process and shared, so a ParsedFile must not change after parse returns it.
 */
#include "code_reach.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "cpp_tokens.h"

namespace codereach {
namespace {

namespace fs = std::filesystem;

// First parts of the namespaces whose "system" child holds identifier classes. identifiersIn
// checks written-out names and resolved aliases against this set, so a class of a namespace
// missing here is found only through a using-directive or as text.
const std::set<std::string>& catalogueNamespaces() {
    static const std::set<std::string> names = {"comm", "dsp", "dspshared", "velshared", "host"};
    return names;
}

// Words that can neither name a definition nor lead to one. Besides language keywords the set
// holds std and the sized integer types, which would otherwise be looked up as names of project
// code.
const std::set<std::string>& keywords() {
    static const std::set<std::string> words = {
        "alignas", "alignof", "auto", "bool", "break", "case", "catch", "char", "class", "const", "consteval",
        "constexpr", "constinit", "const_cast", "continue", "decltype", "default", "delete", "do", "double",
        "dynamic_cast", "else", "enum", "explicit", "export", "extern", "false", "final", "float", "for", "friend",
        "goto", "if", "inline", "int", "long", "mutable", "namespace", "new", "noexcept", "nullptr", "operator",
        "override", "private", "protected", "public", "register", "reinterpret_cast", "requires", "return",
        "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct", "switch", "template",
        "this", "throw", "true", "try", "typedef", "typeid", "typename", "union", "unsigned", "using", "virtual",
        "void", "volatile", "while", "std", "size_t", "int32_t", "int64_t", "uint32_t", "uint64_t", "uint8_t",
        "int8_t", "int16_t", "uint16_t"};
    return words;
}

// The kind is tested too, so a "{" or ';' inside a string or character literal does not match and
// cannot upset the brace matching or the cuts between statements.
bool is(const Token& t, const char* text) {
    return t.text == text && (t.kind == Token::punctuation || t.kind == Token::identifier);
}

// A source cut into definitions: [begin, end) ranges of `tokens` (or a
// macro's body), each with its unqualified name.
struct Definition {
    std::string name;
    // Points into the ParsedFile that made the definition, so that object must stay alive and in
    // place; Program sees to this by holding it in files_.
    const std::vector<Token>* tokens;
    std::size_t begin, end;
    // An index into Program's files_. The parser writes 0, and addSource sets the real number in
    // its own copy.
    std::size_t file;
};

struct ParsedFile {
    SourceTokens source;
    std::vector<Definition> definitions;
    std::map<std::string, std::string> aliases;  // "cs" -> "comm:system"
    std::set<std::string> usedNamespaces;         // using-directives at namespace scope
};

// Works by recursion: scope cuts a range at ';' and '{', statement and block decide what each
// piece is, and add records it. Namespace and class bodies go back to scope, while the body of a
// function is kept whole as part of its definition.
class Parser {
public:
    Parser(const std::vector<Token>& tokens, std::vector<Definition>& out) : t_(tokens), out_(out) {}

    std::set<std::string> usedNamespaces;

    void scope(std::size_t b, std::size_t e) {
        std::size_t start = b;
        for (std::size_t i = b; i < e; ++i) {
            if (is(t_[i], ";")) {
                statement(start, i);
                start = i + 1;
            } else if (is(t_[i], "{")) {
                const std::size_t close = matching(i, e);
                block(start, i, close);
                // Goes on after the body, where a new piece starts. After "struct A {...};" the
                // piece before the ';' is empty, and statement records nothing for it.
                i = close;
                start = close + 1;
            }
        }
    }

private:
    std::size_t matching(std::size_t open, std::size_t e) const {
        int depth = 0;
        for (std::size_t i = open; i < e; ++i) {
            if (is(t_[i], "{")) ++depth;
            if (is(t_[i], "}") && --depth == 0) return i;
        }
        return e;
    }

    // The first '(' at depth 0 that follows a name (not an attribute or an
    // operator like decltype), or e.
    std::size_t callParen(std::size_t b, std::size_t e) const {
        static const std::set<std::string> notNames = {"__attribute__", "alignas", "decltype", "sizeof",
                                                        "alignof", "noexcept", "__declspec", "static_assert"};
        int depth = 0;
        for (std::size_t i = b; i < e; ++i) {
            if (is(t_[i], "[") || is(t_[i], "(")) {
                // In "__attribute__((x)) int f(int a)" the parenthesis after __attribute__ just
                // raises the depth, and the one after f is returned.
                if (depth == 0 && is(t_[i], "(") && i > b && t_[i - 1].kind == Token::identifier &&
                    !notNames.count(t_[i - 1].text))
                    return i;
                ++depth;
            } else if (is(t_[i], "]") || is(t_[i], ")")) {
                --depth;
            }
        }
        return e;
    }

    // The first '=' outside round, square and angle brackets, or e. This passes over default
    // arguments such as "f(int a = 1)" and "template <class T = int>". Testing for depth <= 0
    // instead of 0 keeps a '>' without a partner from hiding an '=' behind it.
    std::size_t assignment(std::size_t b, std::size_t e) const {
        int depth = 0;
        for (std::size_t i = b; i < e; ++i) {
            if (is(t_[i], "(") || is(t_[i], "[") || is(t_[i], "<")) ++depth;
            else if (is(t_[i], ")") || is(t_[i], "]") || is(t_[i], ">")) --depth;
            else if (depth <= 0 && is(t_[i], "=")) return i;
        }
        return e;
    }

    // Searches backwards: for "static const int limit[3] =" it passes ']', 3 and '[' and gives
    // limit. The result is "" when the range holds nothing but keywords and signs.
    std::string lastNameBefore(std::size_t b, std::size_t at) const {
        for (std::size_t i = at; i > b; --i)
            if (t_[i - 1].kind == Token::identifier && !keywords().count(t_[i - 1].text)) return t_[i - 1].text;
        return "";
    }

    bool has(std::size_t b, std::size_t e, const char* word) const {
        for (std::size_t i = b; i < e; ++i)
            if (is(t_[i], word)) return true;
        return false;
    }

    // An operator is named by its class (the class it is declared in, or
    // the qualifier of its definition): a use of the class reaches it.
    void add(std::string name, std::size_t b, std::size_t e) {
        // Both "A::operator<<" and an operator declared inside A are recorded as A. One without a
        // qualifier at namespace scope gets "" and is dropped below. The search ends after 64
        // tokens, so the word operator far down a long body does not rename the definition.
        for (std::size_t i = b; i < e && i < b + 64; ++i) {
            if (!is(t_[i], "operator")) continue;
            name = i >= b + 2 && is(t_[i - 1], "::") ? t_[i - 2].text : classes_.empty() ? "" : classes_.back();
            break;
        }
        if (!name.empty() && !keywords().count(name)) out_.push_back({name, &t_, b, e, 0});
    }

    // A statement ended by ';' at namespace or class scope: a variable with
    // an initializer is a definition, and a using-directive is noted.
    void statement(std::size_t b, std::size_t e) {
        if (e - b >= 2 && is(t_[b], "using") && is(t_[b + 1], "namespace")) {
            std::string path;
            // Writes comm::system as comm:system, the form used in the identifiers, so that adding
            // ":" and a class name gives a key of the catalogue. A leading "::" is cut off
            // afterwards.
            for (std::size_t i = b + 2; i < e; ++i) path += t_[i].text == "::" ? ":" : t_[i].text;
            if (path.rfind(":", 0) == 0) path.erase(0, 1);
            usedNamespaces.insert(path);
            return;
        }
        const std::size_t eq = assignment(b, e);
        // A prototype or forward declaration without '=' is not recorded. "using A = B;" is
        // recorded under A, so a use of A leads on to B.
        if (eq < e) add(lastNameBefore(b, eq), b, e);
    }

    void block(std::size_t b, std::size_t open, std::size_t close) {
        const bool bare = b == open || (open - b == 2 && is(t_[b], "extern") && t_[b + 1].kind == Token::string);
        if (bare || has(b, open, "namespace")) {
            scope(open + 1, close);
            return;
        }
        // The header is a class or enum only if it has neither a call parenthesis nor an '='.
        // Without that test "template <class T> void f(T x) {" would pass for a class, because it
        // contains the word.
        const std::size_t paren = callParen(b, open);
        const std::size_t eq = assignment(b, open);
        // Must come before the class test, since "enum class" contains both words. Enumerators get
        // no definition of their own.
        if (paren == open && eq == open && has(b, open, "enum")) return;
        if (paren == open && eq == open && (has(b, open, "class") || has(b, open, "struct") || has(b, open, "union"))) {
            // The class itself gets no definition; its constructors and operators are what carries
            // its name. An unnamed class pushes "", which keeps push and pop paired and makes add
            // drop its operators.
            classes_.push_back(className(b, open));
            scope(open + 1, close);
            classes_.pop_back();
            return;
        }
        // A function (its name before the parameters), or a variable with a
        // braced initializer, after '=' or not.
        const std::string name = eq < paren ? lastNameBefore(b, eq) : paren < open ? t_[paren - 1].text
                                                                                     : lastNameBefore(b, open);
        // "auto cb = [](int x) {" has its '=' first and gives cb, "void A::run(int x) {" gives
        // run, and "int n{3}" has neither sign and gives the last name, n. The range begins at b,
        // so return and parameter types count as named by the definition.
        add(name, b, close + 1);
    }

    // The name after the class key ("class X final : Base" gives X).
    std::string className(std::size_t b, std::size_t open) const {
        for (std::size_t i = b; i + 1 < open; ++i)
            if ((is(t_[i], "class") || is(t_[i], "struct") || is(t_[i], "union")) &&
                t_[i + 1].kind == Token::identifier && (i == b || !is(t_[i - 1], "<")))
                return t_[i + 1].text;
        return "";
    }

    const std::vector<Token>& t_;
    std::vector<std::string> classes_;
    std::vector<Definition>& out_;
};

// Whether t[i] is the name a declaration of a variable or a parameter gives
// ("Type name{...}", "Type* name = ...", "Type name;", "(Type& name)").
bool declaresVariable(const std::vector<Token>& t, std::size_t begin, std::size_t i, std::size_t end) {
    // Words that may stand before a name without being its type: in "return x;" x is used, not
    // declared. A '(' after the name is not accepted below, so "T name(1)" does not count as a
    // variable here.
    static const std::set<std::string> notTypes = {"return", "case", "throw", "else", "new", "delete", "co_return",
                                                    "co_yield", "typename", "goto", "sizeof", "using", "namespace"};
    if (i == begin || i + 1 >= end) return false;
    const Token& before = t[i - 1];
    const bool afterType = (before.kind == Token::identifier && !notTypes.count(before.text)) ||
                           is(before, "*") || is(before, "&") || is(before, ">");
    const Token& after = t[i + 1];
    return t[i].kind == Token::identifier && afterType &&
           (is(after, "{") || is(after, "=") || is(after, ";") || is(after, "[") || is(after, ",") || is(after, ")"));
}

// Whether t[i] is a name of the standard library ("std::array").
bool standard(const std::vector<Token>& t, std::size_t begin, std::size_t i) {
    return i >= begin + 2 && is(t[i - 1], "::") && is(t[i - 2], "std");
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool isFile(const std::string& path) {
    // Answers are kept as long as the process runs, so a file created or removed after the first
    // question goes unnoticed.
    static std::map<std::string, bool> known;
    const auto found = known.find(path);
    return found != known.end() ? found->second : (known[path] = fs::is_regular_file(path));
}

// A source cut into definitions, its namespace aliases and using-directives.
std::shared_ptr<const ParsedFile> parse(const std::string& text) {
    auto f = std::make_shared<ParsedFile>();
    f->source = tokenize(text);
    Parser parser(f->source.tokens, f->definitions);
    parser.scope(0, f->source.tokens.size());
    f->usedNamespaces = parser.usedNamespaces;
    // A macro has its own token list, so its definition points at m.body and not at the file's
    // tokens. Adding to the macros after this would move them and break these pointers.
    for (const Macro& m : f->source.macros) f->definitions.push_back({m.name, &m.body, 0, m.body.size(), 0});
    const auto& t = f->source.tokens;
    // Runs over the whole file, function bodies included, and the alias then holds for the whole
    // file. If a name is given twice, the later alias replaces the earlier one.
    for (std::size_t i = 0; i + 3 < t.size(); ++i) {
        if (!is(t[i], "namespace") || t[i + 1].kind != Token::identifier || !is(t[i + 2], "=")) continue;
        std::string path;
        for (std::size_t k = i + 3; k < t.size() && !is(t[k], ";"); ++k) path += t[k].text == "::" ? ":" : t[k].text;
        if (path.rfind(":", 0) == 0) path.erase(0, 1);
        f->aliases[t[i + 1].text] = path;
    }
    return f;
}

// Files on disk are read once for all deliverables.
std::shared_ptr<const ParsedFile> parsedFile(const std::string& path) {
    static std::map<std::string, std::shared_ptr<const ParsedFile>> cache;
    auto& f = cache[path];
    if (!f) f = parse(readFile(path));
    return f;
}

// Every file the sources include from the project, and the sources.
class Program {
public:
    // Host libraries and what each may reach (itself and what it links).
    void setLayers(const std::map<std::string, LinkedTarget>& targets, const std::string& hostFolder) {
        // The closing slash keeps a sibling such as "/p/host2" from matching the prefix.
        // hostFolder is expected without one, as normalizing would keep it and the prefix would
        // end in two.
        const std::string host = fs::path(hostFolder).lexically_normal().string() + "/";
        for (const auto& [name, t] : targets) {
            // With host "/p/host/" (8 characters) the limit is 12: "/p/host/src" has 11 and is
            // skipped, "/p/host/src/sim" has 15 and is a library. The test goes by length, so it
            // skips whatever has at most four characters below host.
            if (t.folder.rfind(host, 0) != 0 || t.folder.size() <= host.size() + 4) continue;  // host/src itself
            hostLibraries_[name] = {t.folder + "/", host + "include/" + fs::path(t.folder).filename().string() + "/"};
            std::set<std::string>& reach = hostReach_[name];
            std::vector<std::string> work = {name};
            while (!work.empty()) {
                const std::string n = work.back();
                work.pop_back();
                // A target already in reach is not expanded again, which ends the loop when
                // targets link each other in a circle. A linked name without an entry in targets
                // is noted but leads no further.
                if (!reach.insert(n).second || !targets.count(n)) continue;
                for (const std::string& l : targets.at(n).links) work.push_back(l);
            }
        }
    }

    void addSource(const std::string& path, const std::vector<std::string>& includeDirs,
                   const std::map<std::string, std::string>* texts) {
        // The path is marked before its includes are followed, so headers that include each other
        // end the recursion here. The number stored is the position shared by paths_, owners_ and
        // files_, which must therefore grow together.
        if (!index_.emplace(path, files_.size()).second) return;
        paths_.push_back(path);
        owners_.push_back(hostOwner(path));
        // Texts handed in by the caller bypass the cache of parsedFile, so the same name can stand
        // for different texts in different calls.
        files_.push_back(texts ? parse(texts->at(path)) : parsedFile(path));
        // Refers to the parsed object and not to the vector's element, so it stays valid while the
        // recursion below makes files_ grow.
        const ParsedFile& f = *files_.back();
        // Taken by value because the parsed file may be shared with another Program, where it can
        // have a different index.
        for (Definition d : f.definitions) {
            d.file = files_.size() - 1;
            definitions_.push_back(d);
        }
        for (const std::string& inc : f.source.includes) {
            const std::string found = resolve(path, inc, includeDirs, texts);
            if (!found.empty()) addSource(found, includeDirs, texts);
        }
    }

    Reach identifiersFromCallbacks(const std::set<std::string>& catalogue) const {
        std::multimap<std::string, std::size_t> byName;
        for (std::size_t d = 0; d < definitions_.size(); ++d) byName.emplace(definitions_[d].name, d);
        // One past the last index, so it cannot be a real definition; it marks a root, which
        // nothing reached.
        const std::size_t none = definitions_.size();
        std::vector<std::size_t> from(definitions_.size(), none);  // the definition that reached it
        std::vector<bool> reached(definitions_.size(), false);
        std::vector<std::size_t> work;
        std::set<std::pair<std::string, std::string>> namesSeen;  // (name, host library or "")
        const auto reachName = [&](const std::string& name, std::size_t by) {
            // What a name may reach depends on the library of the naming file, not on the file
            // itself, so one lookup per name and library is enough. Roots share "" with files
            // outside the host libraries, since neither is held back by mayReach.
            if (!namesSeen.insert({name, by == none ? "" : owners_[definitions_[by].file]}).second) return;
            const auto [first, last] = byName.equal_range(name);
            for (auto it = first; it != last; ++it)
                if (!reached[it->second] && (by == none || mayReach(definitions_[by].file, definitions_[it->second].file))) {
                    reached[it->second] = true;
                    from[it->second] = by;
                    work.push_back(it->second);
                }
        };
        // Callbacks are taken from whichever file defines them, and with none as predecessor the
        // layer test is left out.
        for (const Definition& d : definitions_)
            if (d.name.rfind("mdl", 0) == 0 || d.name.rfind("setOutputDims", 0) == 0 || d.name == "zabFunction")
                reachName(d.name, none);
        Reach reach;
        // reachName appends to work during this loop, so the loop goes by index; growth could
        // invalidate an iterator.
        for (std::size_t next = 0; next < work.size(); ++next) {  // breadth first: the shortest ways
            const std::size_t at = work[next];
            const Definition& d = definitions_[at];
            std::set<std::string> ids;
            identifiersIn(d, catalogue, ids);
            for (const std::string& id : ids) {
                // Definitions come in order of distance from a callback, so the first way found to
                // an identifier is a shortest one and is kept.
                if (reach.count(id)) continue;
                std::vector<std::string>& way = reach[id];
                // Follows the predecessors back to the callback and inserts each in front: with
                // from[7] = 3 and from[3] = none, starting at 7 gives definition 3, then 7.
                for (std::size_t k = at; k != none; k = from[k])
                    way.insert(way.begin(), definitions_[k].name + " (" + paths_[definitions_[k].file] + ")");
            }
            // A name the definition declares for a variable or parameter of
            // its own stands for that, wherever it stands in it.
            std::set<std::string> locals;
            for (std::size_t i = d.begin; i < d.end; ++i)
                if (declaresVariable(*d.tokens, d.begin, i, d.end)) locals.insert((*d.tokens)[i].text);
            for (std::size_t i = d.begin; i < d.end; ++i)
                if ((*d.tokens)[i].kind == Token::identifier && !locals.count((*d.tokens)[i].text) &&
                    !keywords().count((*d.tokens)[i].text) && !standard(*d.tokens, d.begin, i))
                    reachName((*d.tokens)[i].text, at);
        }
        return reach;
    }

private:
    std::string resolve(const std::string& from, const std::string& inc, const std::vector<std::string>& dirs,
                        const std::map<std::string, std::string>* texts) const {
        // The folder of the including file comes first, then the include folders in their order.
        // An include found in none of them, such as a standard header, gives "" and is not
        // followed.
        std::vector<fs::path> candidates = {fs::path(from).parent_path() / inc};
        for (const std::string& dir : dirs) candidates.push_back(fs::path(dir) / inc);
        for (const fs::path& c : candidates) {
            // Turns "a/../b/x.h" into "b/x.h", so a header included along different ways gets one
            // key in index_.
            const std::string p = c.lexically_normal().string();
            if (texts ? texts->count(p) != 0 : isFile(p)) return p;
        }
        return "";
    }

    // The identifiers a definition names or holds as text.
    void identifiersIn(const Definition& d, const std::set<std::string>& catalogue, std::set<std::string>& ids) const {
        const ParsedFile& f = *files_[d.file];
        const std::vector<Token>& t = *d.tokens;
        std::set<std::string> used = f.usedNamespaces;
        // The parser does not look into function bodies for using-directives, so those are picked
        // up here. They then hold for the whole definition, including what stands before them.
        for (std::size_t i = d.begin; i + 4 < d.end; ++i)
            if (is(t[i], "using") && is(t[i + 1], "namespace") && is(t[i + 3], "::") && is(t[i + 4], "system"))
                used.insert(t[i + 2].text + ":system");
        for (std::size_t i = d.begin; i < d.end; ++i) {
            const Token& k = t[i];
            if (k.kind == Token::string) {
                // The text has to be a complete catalogue identifier; one that merely contains an
                // identifier among other words does not count.
                if (catalogue.count(k.text) && k.text.find(":system:") != std::string::npos) ids.insert(k.text);
                continue;
            }
            if (k.kind != Token::identifier) continue;
            std::string ns;
            std::size_t name = 0;
            if (catalogueNamespaces().count(k.text) && i + 4 < d.end && is(t[i + 1], "::") &&
                is(t[i + 2], "system") && is(t[i + 3], "::")) {
                ns = k.text + ":system";
                name = i + 4;
            } else if (f.aliases.count(k.text) && i + 2 < d.end && is(t[i + 1], "::") &&
                       (i == d.begin || !is(t[i - 1], "::"))) {
                ns = f.aliases.at(k.text);
                name = i + 2;
            }
            if (!ns.empty()) {
                // An alias of some other namespace, such as fs for std:filesystem, is passed over
                // together with the name after it, so that "fs::path" is not tried as a bare name
                // below.
                if (!catalogueNamespaces().count(ns.substr(0, ns.find(':'))) || ns.substr(ns.find(':')) != ":system") {
                    i = name;
                    continue;
                }
                const std::string id = ns + ":" + t[name].text;
                if (catalogue.count(id)) ids.insert(id);
                i = name;
                continue;
            }
            // A bare name is tried in each namespace in use: with "comm:system" in use,
            // txRxLengthsDiffer is looked up as "comm:system:txRxLengthsDiffer". A name after "::"
            // belongs to its qualifier and is left out.
            for (const std::string& u : used)
                if (catalogue.count(u + ":" + k.text) && (i == d.begin || !is(t[i - 1], "::")))
                    ids.insert(u + ":" + k.text);
        }
    }

    std::vector<std::shared_ptr<const ParsedFile>> files_;
    std::map<std::string, std::size_t> index_;
    std::vector<std::string> paths_;
    std::vector<std::string> owners_;  // the host library of each file, or ""
    std::map<std::string, std::pair<std::string, std::string>> hostLibraries_;  // source and header folders
    // Each host library with itself and the targets it links, directly or through others. It has
    // the same keys as hostLibraries_, which at() in mayReach relies on.
    std::map<std::string, std::set<std::string>> hostReach_;

    std::string hostOwner(const std::string& path) const {
        // The folders end in a slash, so a file below "src/simd/" is not taken for one of
        // "src/sim/".
        for (const auto& [name, folders] : hostLibraries_)
            if (path.rfind(folders.first, 0) == 0 || path.rfind(folders.second, 0) == 0) return name;
        return "";
    }

    // Whether code of file `from` can call into file `to`.
    bool mayReach(std::size_t from, std::size_t to) const {
        const std::string& owner = owners_[from];
        // Without a call of setLayers each owner is "", so the walk in identifiersReachedIn is not
        // limited by layers.
        if (owner.empty()) return true;
        return !owners_[to].empty() && hostReach_.at(owner).count(owners_[to]) != 0;
    }
    std::vector<Definition> definitions_;
};

}  // namespace

// Each line is a kind, a value and, for a target, its folder and links, all split at white space.
// Lines before the first deliverable are ignored, and a file that cannot be opened gives an empty
// map.
std::map<std::string, LinkedSources> readLinkedSources(const std::string& file) {
    std::map<std::string, LinkedSources> out;
    std::ifstream in(file);
    std::string kind, path;
    LinkedSources* current = nullptr;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        words >> kind >> path;
        if (kind == "deliverable") {
            // A std::map leaves its elements in place when it grows, so the pointer stays good. A
            // deliverable named a second time adds to its first entry.
            current = &out[path];
        } else if (current && kind == "source") {
            current->sources.push_back(path);
        } else if (current && kind == "include") {
            current->includes.push_back(path);
        } else if (current && kind == "target") {
            LinkedTarget& t = current->targets[path];
            words >> t.folder;
            for (std::string link; words >> link;) t.links.push_back(link);
        }
    }
    return out;
}

Reach identifiersReached(const LinkedSources& linked, const std::set<std::string>& catalogue,
                         const std::string& hostFolder) {
    Program program;
    program.setLayers(linked.targets, hostFolder);
    for (const std::string& source : linked.sources)
        if (fs::is_regular_file(source)) program.addSource(source, linked.includes, nullptr);
    return program.identifiersFromCallbacks(catalogue);
}

Reach identifiersReachedIn(const std::map<std::string, std::string>& texts,
                                           const std::set<std::string>& catalogue) {
    Program program;
    // Headers among the texts are added as sources as well; one already brought in by an include
    // is ignored by addSource. There are no include folders, so an include is sought relative to
    // the text that names it.
    for (const auto& name : texts) program.addSource(name.first, {}, &texts);
    return program.identifiersFromCallbacks(catalogue);
}

std::set<std::string> hostIdentifiers(const std::string& hostFolder) {
    std::set<std::string> ids;
    // Throws a filesystem_error if the folder cannot be opened.
    for (const auto& entry : fs::recursive_directory_iterator(hostFolder)) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        const std::vector<Token> t = tokenize(readFile(entry.path().string())).tokens;
        for (std::size_t i = 0; i < t.size(); ++i) {
            const std::string prefix = "host:system:";
            // After the prefix there must be at least one character, and only letters, digits and
            // underscores. "host:system:badSize" counts, while "host:system:%s" and the bare
            // prefix do not.
            if (t[i].kind == Token::string && t[i].text.rfind(prefix, 0) == 0 && t[i].text.size() > prefix.size() &&
                t[i].text.find_first_not_of(
                    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_", prefix.size()) == std::string::npos)
                ids.insert(t[i].text);
            if (i + 4 < t.size() && is(t[i], "host") && is(t[i + 1], "::") && is(t[i + 2], "system") &&
                is(t[i + 3], "::") && t[i + 4].kind == Token::identifier)
                ids.insert("host:system:" + t[i + 4].text);
            // hostError(S, "name", ...): the first text of the call
            if ((is(t[i], "hostError") || is(t[i], "hostWarning")) && i + 1 < t.size() && is(t[i + 1], "(")) {
                // Ends the search at the parenthesis that closes the call, so a declaration of
                // hostError, which holds no text, does not pick up a string from the code after
                // it.
                int depth = 0;
                for (std::size_t k = i + 1; k < t.size(); ++k) {
                    if (is(t[k], "(")) ++depth;
                    if (is(t[k], ")") && --depth == 0) break;
                    if (t[k].kind == Token::string) {
                        ids.insert("host:system:" + t[k].text);
                        break;
                    }
                }
            }
        }
    }
    return ids;
}

}  // namespace codereach

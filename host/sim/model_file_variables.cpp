// Model variables (see model_file_variables.h).
#include "model_file_variables.h"

#include <cctype>
#include <stdexcept>

#include "hostcall/shared_library.h"
#include "libyx/literal.h"
#include "libyx/shown_text.h"
#include "libzab/zab.h"
#include "sim/errors.h"
#include "sim/nearest_names.h"
#include "sim/plugin.h"

namespace sim::detail {

namespace {

// Text of nothing but white space returns early, since substr from npos would throw
// std::out_of_range.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// "name.field.field" as its parts, or nothing when the text is not one.
std::vector<std::string> referenceParts(const std::string& text) {
    // "t.outputs" gives {"t", "outputs"}. "1.5" gives nothing because a part may not start with a
    // digit, and "a..b" or "a." gives nothing because an empty part is no identifier; such text is
    // then left to the literal parser.
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (!isIdentifier(parts.back())) return {};
        if (dot == std::string::npos) return parts;
        start = dot + 1;
    }
}

// The literal constructors are not function calls.
bool isLiteralConstructor(const std::string& name) {
    // define asks this so that "int8([1 2])", which has the shape of a call, goes to the literal
    // parser and no library of that name is looked for.
    static const char* names[] = {"double", "single", "int8",  "uint8",   "int16", "uint16", "int32",
                                  "uint32", "int64",  "uint64", "logical", "char",  "sparse"};
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

// Splits "a, [1, 2], 'x,y'" at the commas outside brackets and quotes.
std::vector<std::string> splitArguments(const std::string& text) {
    std::vector<std::string> out;
    // "f()" passes no arguments; without this return the push after the loop would add one empty
    // argument.
    if (trim(text).empty()) return out;
    int depth = 0;
    char quote = 0;
    std::string current;
    for (char c : text) {
        // Within quotes, commas and brackets are plain text until the same quote character comes
        // again. A doubled quote, as in 'it''s', closes and reopens at once, so the text stays
        // whole.
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '[' || c == '(') {
            ++depth;
        } else if (c == ']' || c == ')') {
            --depth;
        } else if (c == ',' && depth == 0) {
            out.push_back(trim(current));
            current.clear();
            continue;
        }
        current.push_back(c);
    }
    // The last argument has no comma after it to push it.
    out.push_back(trim(current));
    return out;
}

std::string fieldList(const yxArray_tag* s) {
    std::string list;
    for (int f = 0; f < yxGetNumberOfFields(s); ++f) list += std::string(f ? ", " : "") + yx::shownText(yxGetFieldNameByNumber(s, f));
    return list;
}

}  // namespace

bool isIdentifier(const std::string& s) {
    // The casts matter: isalpha and isalnum are undefined for a negative char, which a byte above
    // 127 can be.
    if (s.empty() || s.size() > 128 || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

// The pointer is borrowed from the array that vars_ owns; null means no such variable.
const yxArray_tag* ModelVariables::find(const std::string& name) const {
    for (const Variable& v : vars_)
        if (v.name == name) return v.value.get();
    return nullptr;
}

std::string ModelVariables::literalBehind(const std::string& raw) const {
    const std::string text = trim(raw);
    const std::vector<std::string> parts = referenceParts(text);
    // A name that is not a defined variable comes back as its own text, so words such as true
    // still reach the literal parser.
    if (parts.empty() || !find(parts[0])) return text;
    if (parts.size() > 1) return "";
    for (const Variable& v : vars_)
        if (v.name == parts[0]) return v.literal;
    return "";
}

// Parses the literal behind the text first, because only parsing yields the numbers as written.
// When there is no literal, or it does not parse, the other resolve supplies the value or the full
// error message.
hostcall::ArrayPtr ModelVariables::resolve(const std::string& text, yx::NumberTexts& texts) const {
    const std::string literal = literalBehind(text);
    if (!literal.empty()) {
        try {
            return hostcall::ArrayPtr(yx::parseLiteral(literal, texts));
        } catch (const std::invalid_argument&) {
            // resolve names what is wrong (an undefined variable, say)
        }
    }
    hostcall::ArrayPtr value = resolve(text);
    const std::size_t n = yxGetNumberOfElements(value.get());
    // One empty text per element keeps the lists in step with the array: a real 2-by-3 value gets
    // six in re and none in im.
    texts.re.assign(n, "");
    texts.im.assign(yxIsComplex(value.get()) ? n : 0, "");
    return value;
}

hostcall::ArrayPtr ModelVariables::resolve(const std::string& raw) const {
    const std::string text = trim(raw);
    const std::vector<std::string> parts = referenceParts(text);
    // Variables are looked up before literals, so a variable named Inf hides the constant.
    if (!parts.empty() && find(parts[0])) {
        const yxArray_tag* a = find(parts[0]);
        std::string path = parts[0];
        // Goes down one field per part, with path holding the part of the name already walked, so
        // that an error names the exact spot. For "t.a.b", a missing b is reported against "t.a".
        for (std::size_t i = 1; i < parts.size(); ++i) {
            if (!yxIsStruct(a)) throw std::invalid_argument(yx::quoted(path) + " is not a struct, so it has no field " + yx::quoted(parts[i]));
            // The field is read from element 0 below, which would silently pick one struct out of
            // an array.
            if (yxGetNumberOfElements(a) != 1) throw std::invalid_argument(yx::quoted(path) + " is a struct array; name one struct");
            const int f = yxGetFieldNumber(a, parts[i].c_str());
            if (f < 0) throw std::invalid_argument(yx::quoted(path) + " has no field " + yx::quoted(parts[i]) + " (its fields: " + fieldList(a) + ")");
            a = yxGetFieldByNumber(a, 0, f);
            path += "." + parts[i];
            // Checked after path has grown, so the message names the empty field itself, and
            // before the next round or the copy uses the pointer.
            if (!a) throw std::invalid_argument("the field " + yx::quoted(path) + " holds no value");
        }
        // The pointer walked so far belongs to vars_, so the caller gets a duplicate to own.
        return hostcall::madeArray(yxDuplicateArray(a));
    }
    try {
        return hostcall::ArrayPtr(yx::parseLiteral(text));
    } catch (const std::invalid_argument&) {
        // Inf, NaN, true and false read as literals above; any other name
        // is a variable that was never defined.
        if (!parts.empty()) {
            std::vector<std::string> names;
            for (const Variable& v : vars_) names.push_back(v.name);
            const std::string near = didYouMean(parts[0], names, 3);
            throw std::invalid_argument("there is no variable named " + yx::quoted(parts[0]) +
                                        (near.empty() ? "" : " (" + near + ")"));
        }
        // The text is not a name at all, so the parser's own message says best what is wrong with
        // it.
        throw;
    }
}

// Runs a host-callable function on the resolved arguments and hands over its first result. An
// argument can name only variables defined earlier, since define stores a variable after its value
// is made.
hostcall::ArrayPtr ModelVariables::call(const std::string& function, const std::string& argumentText) const {
    try {
        const hostcall::SharedLibrary lib(function);
        // This throw is not caught by the handler below: std::invalid_argument is a logic_error,
        // not a runtime_error.
        if (lib.symbol("mdlInitializeSizes"))
            throw std::invalid_argument(yx::quoted(function) + " is a block, not a host-callable function");
    } catch (const std::runtime_error& e) {
        // Tells a function that is nowhere on the search path from one whose file exists but does
        // not load; the latter keeps the loader's message.
        if (!Plugin::onSearchPath(function)) throw PluginNotFound(function, DeliverableKind::function, e.what());
        throw std::invalid_argument(e.what());
    }
    // args holds bare pointers into the arrays of owned, so owned must live until callFunction
    // returns.
    std::vector<hostcall::ArrayPtr> owned;
    std::vector<const yxArray_tag*> args;
    const std::vector<std::string> texts = splitArguments(argumentText);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        try {
            owned.push_back(resolve(texts[i]));
        } catch (const std::invalid_argument& e) {
            throw std::invalid_argument(yx::shownText(function) + " argument " + std::to_string(i + 1) + ": " + e.what());
        }
        args.push_back(owned.back().get());
    }
    std::vector<hostcall::ArrayPtr> results;
    try {
        results = hostcall::callFunction(function, 1, args);
    } catch (const hostcall::FunctionRanOutOfMemory&) {
        // Kept apart from the function's own errors, so that running out of memory is not reported
        // as a bad argument.
        throw std::bad_alloc();
    } catch (const zab::CallError& e) {
        throw std::invalid_argument(yx::shownText(function) + " failed: " + e.id() + ": " + e.text());
    }
    if (results.empty() || !results[0]) throw std::invalid_argument(yx::shownText(function) + " returned no value");
    return std::move(results[0]);
}

void ModelVariables::define(const std::string& name, const std::string& raw) {
    if (!isIdentifier(name)) throw std::invalid_argument(yx::quoted(name) + " is not a variable name (letters, digits and '_')");
    // A second definition is refused, not put in place of the first. As vars_ grows only in the
    // last statement, a definition that fails leaves the earlier variables as they were.
    if (find(name)) throw std::invalid_argument("the variable " + yx::quoted(name) + " is defined twice");
    const std::string text = trim(raw);
    const auto open = text.find('(');
    hostcall::ArrayPtr value;
    std::string literal;
    // "f(a, 2)" is a call. "[f(1) 2]" is not, as it does not end in ')' and "[f" is no identifier.
    // The test for '(' comes first, so back() is not reached on empty text.
    if (open != std::string::npos && text.back() == ')' && isIdentifier(trim(text.substr(0, open))) &&
        !isLiteralConstructor(trim(text.substr(0, open)))) {
        try {
            // Cuts out what lies between the outer brackets: "f(a, 2)" has 7 characters with '('
            // at 1, so 4 characters from index 2 give "a, 2".
            value = call(trim(text.substr(0, open)), text.substr(open + 1, text.size() - open - 2));
        } catch (const PluginNotFound&) {
            // Passed on unchanged, since define promises callers this type for a function not
            // found.
            throw;
        } catch (const std::runtime_error& e) {  // a deliverable that cannot be loaded
            throw std::invalid_argument(e.what());
        }
    } else {
        value = resolve(text);
        // Follows a plain name to its literal: after a is "[1 2]", defining b as "a" stores "[1
        // 2]" for b too. A call leaves the literal empty.
        literal = literalBehind(text);
    }
    vars_.push_back({name, std::move(value), std::move(literal)});
}

}  // namespace sim::detail

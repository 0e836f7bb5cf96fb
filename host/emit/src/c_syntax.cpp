/*
 * Turns IR types, names, literal values and free text into C source text. Widths are rounded up to
 * a container of 8, 16, 32, 64 or 128 bits, in the same steps for storage types and for complex
 * helper suffixes, so the two agree; cType builds pointers and complex names on top of them.
 * Literals are chosen by format as well as by value, and formats above 128 bits go through the
 * cg_w_ helpers. Nothing is kept between calls except the constant table of reserved names, so the
 * functions can be called in any order.
 */
#include "c_syntax.h"

#include <codegen/builder.h>
#include <emit/c_emitter.h>

#include <libyx/shown_text.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdio>

namespace emit {

using CG::ScalarType;
using CG::Type;
using CG::TypeFactory;

// Different names can give the same identifier ("a b" and "a-b" both become "a_b"), so a caller
// that needs distinct ones must number them itself. "3x" becomes "v_3x", and an empty name "v_".
std::string cIdentifier(const std::string& name)
{
    std::string s;
    // The cast is needed because isalnum is undefined for negative char values, which bytes above
    // 127 can be.
    for (char c : name) s += (std::isalnum(static_cast<unsigned char>(c)) || c == '_') ? c : '_';
    if (s.empty() || std::isdigit(static_cast<unsigned char>(s[0]))) s = "v_" + s;
    return s;
}

namespace detail {

const std::set<std::string>& reservedNames()
{
    static const std::set<std::string> r = {
        "auto", "break", "case", "char", "const", "continue", "default", "do", "double", "else", "enum", "extern",
        "float", "for", "goto", "if", "inline", "int", "long", "register", "restrict", "return", "short", "signed",
        "sizeof", "static", "struct", "switch", "typedef", "union", "unsigned", "void", "volatile", "while", "_Bool",
        "bool", "true", "false", "NULL", "NAN", "INFINITY", "I", "complex", "pow", "fmod", "sin", "cos", "tan", "tanh",
        "exp", "log", "log10", "sqrt", "ceil", "floor", "fabs", "fabsf", "abs", "atan2", "trunc", "ldexp", "ldexpf",
        "frexp", "max", "min", "index", "sign", "sum", "y0", "y1", "yn", "j0", "j1", "jn", "signbit", "isnan", "isinf",
        "round", "remainder", "exp2", "log2", "hypot", "ctx", "taskHits", "main", "errno", "asm", "typeof"};
    return r;
}

bool isComplexT(const Type* t) { return t && t->kind() == Type::Kind::Complex; }
const ScalarType* base(const Type* t) { return CG::TypeTools::scalarBase(t); }
// Suffix of the complex helpers of an element type: d, f, or the container (s16, u32, s128 ...).
std::string sfx(const ScalarType* s)
{
    // The two floating types are recognised by address, ahead of the width rules that serve
    // integer and fixed-point formats.
    if (s == TypeFactory::singleT()) return "f";
    if (s == TypeFactory::doubleT()) return "d";
    int w = s->isBool() ? 8 : s->wordLength();
    if (w > 128) throw CG::GenError("a complex value of " + std::to_string(w) + "-bit parts (complex types hold at most 128)");
    int bits = w <= 8 ? 8 : w <= 16 ? 16 : w <= 32 ? 32 : w <= 64 ? 64 : 128;
    return std::string(s->isSigned() ? "s" : "u") + std::to_string(bits);
}

std::string cScalar(const ScalarType* s)
{
    if (s == TypeFactory::doubleT()) return "double";
    if (s == TypeFactory::singleT()) return "float";
    if (s->isBool()) return "uint8_t";
    // The width picks the smallest container that holds it: 17 signed bits give int32_t. Above 128
    // bits signed and unsigned formats share cg_i256.
    int w = s->wordLength();
    if (w > 128) return "cg_i256";
    if (w > 64) return s->isSigned() ? "cg_i128" : "cg_u128";
    int bits = w <= 8 ? 8 : w <= 16 ? 16 : w <= 32 ? 32 : 64;
    return std::string(s->isSigned() ? "int" : "uint") + std::to_string(bits) + "_t";
}

std::string cType(const Type* t)
{
    switch (t->kind()) {
    case Type::Kind::Scalar: return cScalar(static_cast<const ScalarType*>(t));
    case Type::Kind::Complex: {
        const ScalarType* e = static_cast<const CG::ComplexType*>(t)->element();
        if (e == TypeFactory::singleT()) return "cg_csingle";
        if (e == TypeFactory::doubleT()) return "cg_cdouble";
        return "cg_c" + sfx(e);
    }
    // The length is lost here, so a local array must be declared from its element type, as
    // Printer::function does.
    case Type::Kind::Matrix: return cType(static_cast<const CG::MatrixType*>(t)->element()) + "*";
    case Type::Kind::Pointer: return cType(CG::TypeTools::elementOf(t)) + "*";
    }
    return "void";
}

std::string quote(const std::string& s)
{
    std::string r = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') r += '\\';
        // A C string literal cannot run over a line end, so a newline is written as an escape.
        if (c == '\n') { r += "\\n"; continue; }
        r += c;
    }
    return r + "\"";
}

std::string commentText(const std::string& s)
{
    const std::string shown = yx::shownText(s);
    std::string r;
    r.reserve(shown.size());
    for (const char c : shown) {
        // "*/" would end the comment and "/*" open one within it: "*\/", "/\*"
        if (!r.empty() && ((r.back() == '*' && c == '/') || (r.back() == '/' && c == '*'))) r += '\\';
        r += c;
    }
    return r;
}

// Negative values, and -0.0 through signbit, are put in parentheses so that a minus sign printed
// before them cannot join into "--".
std::string floatLit(double v, bool single)
{
    if (std::isnan(v)) return single ? "(float)NAN" : "(double)NAN";
    if (std::isinf(v)) return std::string(v < 0 ? "-" : "") + (single ? "(float)INFINITY" : "(double)INFINITY");
    // the shortest decimal that reads back as the same value
    char buf[64];
    // Seventeen significant digits always restore a double, so the loop ends with a usable text. A
    // single is compared after strtof, which lets 0.1f come out as "0.1f" rather than with the
    // digits of its double value.
    for (int prec = 1; prec <= 17; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*g", prec, v);
        if (single ? std::strtof(buf, nullptr) == static_cast<float>(v) : std::strtod(buf, nullptr) == v) break;
    }
    std::string s = buf;
    // Without a point or exponent the text would be an integer constant: 3 is printed as "3.0".
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    if (single) s += "f";
    return v < 0 || std::signbit(v) ? "(" + s + ")" : s;
}

bool wide(const ScalarType* t) { return t && t->isFixed() && t->wordLength() > 128; }

bool u128(const ScalarType* t)
{
    // Only the full 128 bits need this case; a shorter unsigned value always fits the signed
    // 128-bit container that toWide uses otherwise.
    return t && !t->isFloat() && !t->isBool() && !t->isSigned() && t->wordLength() == 128;
}

std::string toWide(const std::string& x, const ScalarType* t)
{
    if (u128(t)) return "cg_w_fromu128((cg_u128)(" + x + "))";
    return "cg_w_from128((cg_i128)(" + x + "))";
}

std::string intLit(int64_t v, const ScalarType* t)
{
    if (wide(t)) return "cg_w_from128((cg_i128)INT64_C(" + std::to_string(v) + "))";
    // A boolean is treated as an unsigned format of one bit.
    const int w = t->isBool() ? 1 : t->wordLength();
    const bool uns = t->isBool() || !t->isSigned();
    if (w > 64) {
        if (uns) return "((cg_u128)UINT64_C(" + std::to_string(static_cast<uint64_t>(v)) + "))";
        return v == INT64_MIN ? "((cg_i128)(-INT64_C(9223372036854775807) - 1))" : "((cg_i128)INT64_C(" + std::to_string(v) + "))";
    }
    // The value passes through uint64_t, so -1 given for a 64-bit unsigned format prints as
    // 18446744073709551615.
    if (uns && w > 32) return "UINT64_C(" + std::to_string(static_cast<uint64_t>(v)) + ")";
    if (uns && w > 16) return std::to_string(static_cast<uint64_t>(v)) + "u";
    if (w > 32 || v < INT32_MIN || v > INT32_MAX) return v == INT64_MIN ? "(-INT64_C(9223372036854775807) - 1)" : (v < 0 ? "(" : "") + std::string("INT64_C(") + std::to_string(v) + ")" + (v < 0 ? ")" : "");
    // 2147483648 does not fit a 32-bit int, so writing the minimum directly would give the
    // constant a wider type. The subtraction keeps it int; the 64-bit minimum above is built the
    // same way.
    if (v == INT32_MIN) return "(-2147483647 - 1)";
    return v < 0 ? "(" + std::to_string(v) + ")" : std::to_string(v);
}

}  // namespace detail
}  // namespace emit

// C spelling of IR types, literals, identifiers and comments.
#pragma once

#include <codegen/types.h>

#include <cstdint>
#include <set>
#include <string>

namespace emit::detail {

// Names a generated local must not take (keywords, the math functions and
// macros the emitted code uses, the emitted functions' parameters).
const std::set<std::string>& reservedNames();

bool isComplexT(const CG::Type* t);
const CG::ScalarType* base(const CG::Type* t);
// Suffix of the complex helpers of an element type: d, f, or the container (s16, u32, s128 ...).
std::string sfx(const CG::ScalarType* s);
// Container of a scalar: double, float, uint8_t (boolean), int8_t .. cg_i128, cg_i256.
std::string cScalar(const CG::ScalarType* s);
std::string cType(const CG::Type* t);
// Intermediates wider than 128 bits (carried as cg_i256).
bool wide(const CG::ScalarType* t);
// Unsigned 128-bit formats (their containers hold values from 2^127 up).
bool u128(const CG::ScalarType* t);
// A value of type t (at most 128 bits) as a cg_i256 expression.
std::string toWide(const std::string& x, const CG::ScalarType* t);

std::string quote(const std::string& s);
// A text of the model (a block name, a dialog value, a path) in a C comment:
// shown as the program shows names (libyx/shown_text.h: no control
// character, every backslash an escape), "*/" written "*\/" and "/*"
// written "/\*", so that the text neither ends the comment nor opens
// another.
std::string commentText(const std::string& s);
// Exact literals: hexadecimal floating constants, NAN and INFINITY.
std::string floatLit(double v, bool single);
std::string intLit(int64_t v, const CG::ScalarType* t);

}  // namespace emit::detail

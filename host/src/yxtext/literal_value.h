// The value of a literal while it is parsed: a dense matrix of the values of
// the class it will have (each held exactly), before it becomes a host array.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "libyx/class_values.h"
#include "libyx/yx.h"

namespace yx::literal {

struct Value {
    yxClassID cls = yxDOUBLE_CLASS;  // double, single, integer, logical or char
    std::size_t rows = 0;
    std::size_t cols = 0;
    std::vector<ClassValue> re;  // column-major
    std::vector<ClassValue> im;  // empty when real
    bool sparse = false;
    // The numbers as written, kept when the parser is asked for them: as re
    // and im, one per element ("" for one that a constructor, logical or
    // char made), or empty when no element of the value has a text.
    std::vector<std::string> reText;
    std::vector<std::string> imText;

    bool complex() const { return !im.empty(); }
    bool empty() const { return rows == 0 || cols == 0; }

    static Value scalar(double re, double im = 0.0, bool complex = false);
    static Value logicalScalar(bool v);
    static Value text(const std::u16string& chars);
};

// Appends the texts of n elements (n empty ones when texts is empty) to out,
// padding out first with empty ones up to before where it is empty.
void appendTexts(std::vector<std::string>& out, std::size_t before, const std::vector<std::string>& texts, std::size_t n);

// Joins blocks side by side (one row of a matrix literal).
Value concatHorizontal(const std::vector<Value>& blocks);
// Stacks rows.
Value concatVertical(const std::vector<Value>& rows);
// Applies a constructor (double, int32, logical, sparse ...); throws
// std::invalid_argument for an unknown name or a value it cannot take.
Value convert(const std::string& constructor, const Value& v);
bool isConstructor(const std::string& name);
// The host array of a value, owned by the caller.
yxArray_tag* toArray(const Value& v);

}  // namespace yx::literal

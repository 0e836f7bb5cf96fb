// Printing host arrays as readable text (format in literal.h).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "libyx/literal.h"
#include "libyx/number_text.h"
#include "libyx/shown_text.h"

namespace yx {

namespace {
// An unlisted class gives a text too, never null, so callers can append the result to a string
// directly.
const char* className(int cls) {
    switch (cls) {
        case yxCELL_CLASS: return "cell";
        case yxSTRUCT_CLASS: return "struct";
        case yxLOGICAL_CLASS: return "logical";
        case yxCHAR_CLASS: return "char";
        case yxDOUBLE_CLASS: return "double";
        case yxSINGLE_CLASS: return "single";
        case yxINT8_CLASS: return "int8";
        case yxUINT8_CLASS: return "uint8";
        case yxINT16_CLASS: return "int16";
        case yxUINT16_CLASS: return "uint16";
        case yxINT32_CLASS: return "int32";
        case yxUINT32_CLASS: return "uint32";
        case yxINT64_CLASS: return "int64";
        case yxUINT64_CLASS: return "uint64";
        default: return "unknown";
    }
}

std::string sizeText(const yxArray_tag* a) {
    std::string s;
    const std::size_t* d = yxGetDimensions(a);
    for (std::size_t i = 0; i < yxGetNumberOfDimensions(a); ++i) s += (i ? "x" : "") + std::to_string(d[i]);
    return s;
}

// i is the linear, column-major index of the element. A complex element is written as one word,
// such as 1+2i.
std::string elementText(const yxArray_tag* a, std::size_t i) {
    const int cls = yxGetClassId(a);
    const bool single = cls == yxSINGLE_CLASS;
    const void* re = yxGetData(a);
    std::string s;
    // 64-bit integers are printed from their own bits, not through double.
    if (cls == yxINT64_CLASS) s = std::to_string(static_cast<const std::int64_t*>(re)[i]);
    else if (cls == yxUINT64_CLASS) s = std::to_string(static_cast<const std::uint64_t*>(re)[i]);
    else s = numberText(yxGetRealElementAsDouble(a, i), single);
    if (yxIsComplex(a)) {
        const double im = yxGetImagElementAsDouble(a, i);
        std::string t = numberText(im, single);
        // A negative imaginary part brings its own sign; any other needs a '+' to separate it from
        // the real part.
        if (t[0] != '-') t = "+" + t;
        s += t + "i";
    }
    return s;
}

std::string charRow(const yxArray_tag* a, std::size_t row) {
    const auto* chars = static_cast<const std::uint16_t*>(yxGetData(a));
    const std::size_t m = yxGetM(a);
    std::string s = "'";
    // Characters are stored column by column, so neighbours in a row lie m apart.
    for (std::size_t c = 0; c < yxGetN(a); ++c) s += textCharacter(chars[row + c * m]);
    return s + "'";
}

// Declared ahead because formatStruct and formatInto call each other for nested values.
void formatInto(std::string& out, const yxArray_tag* a, const std::string& name, const std::string& indent);

void formatMatrix(std::string& out, const yxArray_tag* a, const std::string& indent) {
    const std::size_t m = yxGetM(a);
    const std::size_t* d = yxGetDimensions(a);
    const std::size_t cols = d[1];
    // A page is one m by cols slice: a 2x3x4 array has 24 / 6 = 4 pages. The max keeps the divisor
    // from being zero.
    const std::size_t pages = yxGetNumberOfElements(a) / std::max<std::size_t>(1, m * cols);
    // All texts are made before any is written, since the column width is that of the widest
    // element on any page.
    std::vector<std::string> texts(yxGetNumberOfElements(a));
    std::size_t width = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i] = elementText(a, i);
        width = std::max(width, texts[i].size());
    }
    for (std::size_t p = 0; p < pages; ++p) {
        // Dimensions past the third run together into one page number, so a 2x2x2x3 array has
        // pages 1 to 6.
        if (pages > 1) out += indent + "(:,:," + std::to_string(p + 1) + ")\n";
        for (std::size_t r = 0; r < m; ++r) {
            out += indent;
            for (std::size_t c = 0; c < cols; ++c) {
                const std::string& t = texts[r + c * m + p * m * cols];
                // Right-aligns the text, with two more blanks between columns: at width 4, "7"
                // gets 3 blanks in the first column and 5 in later ones.
                out += std::string(width - t.size() + (c ? 2 : 0), ' ') + t;
            }
            out += "\n";
        }
    }
}

// Reads compressed columns: the entries of column c are those from jc[c] up to, but not including,
// jc[c + 1], and jc[n] is the total. With starts 0, 2, 2, 3 the second column is empty and the
// third holds entry 2.
void formatSparse(std::string& out, const yxArray_tag* a, const std::string& name, const std::string& indent) {
    const std::uint64_t* ir = yxGetSparseRowIndices(a);
    const std::uint64_t* jc = yxGetSparseColumnStarts(a);
    const std::size_t n = yxGetN(a);
    out += indent + name + " = " + sizeText(a) + " sparse " + className(yxGetClassId(a)) + ", " +
           std::to_string(jc[n]) + " nonzero" + (jc[n] == 1 ? "" : "s") + "\n";
    const int cls = yxGetClassId(a);
    for (std::size_t c = 0; c < n; ++c)
        for (std::uint64_t k = jc[c]; k < jc[c + 1]; ++k) {
            // The data holds stored entries only, so it is indexed by k and not by row and column.
            // Logical entries are bytes; the other branch reads doubles.
            const double v = cls == yxLOGICAL_CLASS ? static_cast<const std::uint8_t*>(yxGetData(a))[k]
                                                    : static_cast<const double*>(yxGetData(a))[k];
            // Stored indices count from 0, the printed ones from 1.
            out += indent + "    (" + std::to_string(ir[k] + 1) + "," + std::to_string(c + 1) + ")  " +
                   numberText(v, false) + "\n";
        }
}

void formatStruct(std::string& out, const yxArray_tag* a, const std::string& name, const std::string& indent) {
    const int fields = yxGetNumberOfFields(a);
    const std::size_t count = yxGetNumberOfElements(a);
    const std::string inner = indent + "    ";
    // A single struct lists its fields one level in. An array needs a heading for each element, so
    // its fields go two levels in.
    if (count == 1) {
        out += indent + name + " = 1x1 struct with fields:\n";
        // A field without an array comes back as null, which formatInto prints as (no value).
        for (int f = 0; f < fields; ++f) formatInto(out, yxGetFieldByNumber(a, 0, f), yxGetFieldNameByNumber(a, f), inner);
        return;
    }
    out += indent + name + " = " + sizeText(a) + " struct array with fields:";
    for (int f = 0; f < fields; ++f) out += std::string(f ? ", " : " ") + yxGetFieldNameByNumber(a, f);
    out += "\n";
    for (std::size_t i = 0; i < count; ++i) {
        out += inner + name + "(" + std::to_string(i + 1) + "):\n";
        for (int f = 0; f < fields; ++f)
            formatInto(out, yxGetFieldByNumber(a, i, f), yxGetFieldNameByNumber(a, f), inner + "    ");
    }
}

// The order of the tests matters. Containers go first, because the code further down prints
// elements as characters or numbers. Sparse comes before empty, so a sparse array without elements
// still gets its sparse heading, and formatMatrix is reached only by full arrays with more than
// one element or by char arrays that are not two-dimensional.
void formatInto(std::string& out, const yxArray_tag* a, const std::string& name, const std::string& indent) {
    if (!a) {
        out += indent + name + " = (no value)\n";
        return;
    }
    const int cls = yxGetClassId(a);
    if (cls == yxSTRUCT_CLASS) return formatStruct(out, a, name, indent);
    if (cls == yxCELL_CLASS) {
        out += indent + name + " = " + sizeText(a) + " cell\n";
        // Each cell is named by its linear index, so the second cell of x prints as x{2}, and a
        // cell inside that as x{2}{1}.
        for (std::size_t i = 0; i < yxGetNumberOfElements(a); ++i)
            formatInto(out, a->cell(i), name + "{" + std::to_string(i + 1) + "}", indent + "    ");
        return;
    }
    if (yxIsSparse(a)) return formatSparse(out, a, name, indent);
    const std::string typeText = std::string(yxIsComplex(a) ? "complex " : "") + className(cls);
    if (yxIsEmpty(a)) {
        out += indent + name + " = [] (" + sizeText(a) + " " + className(cls) + ")\n";
        return;
    }
    // Only two-dimensional text has rows to quote; char arrays with more dimensions go on to the
    // element-by-element output below.
    if (cls == yxCHAR_CLASS && yxGetNumberOfDimensions(a) == 2) {
        if (yxGetM(a) == 1) {
            out += indent + name + " = " + charRow(a, 0) + "\n";
            return;
        }
        out += indent + name + " = " + sizeText(a) + " char\n";
        for (std::size_t r = 0; r < yxGetM(a); ++r) out += indent + "    " + charRow(a, r) + "\n";
        return;
    }
    if (yxGetNumberOfElements(a) == 1) {
        out += indent + name + " = " + elementText(a, 0);
        // Double is the class taken for granted: a double prints as "x = 5", an int8 as "x = 5
        // (int8)".
        if (cls != yxDOUBLE_CLASS) out += std::string(" (") + className(cls) + ")";
        out += "\n";
        return;
    }
    out += indent + name + " = " + sizeText(a) + " " + typeText + "\n";
    formatMatrix(out, a, indent + "    ");
}
}  // namespace

std::string formatArray(const yxArray_tag* a, const std::string& name) {
    std::string out;
    formatInto(out, a, name, "");
    return out;
}

}  // namespace yx

// Printing function results (see array_printer.h).
#include "array_printer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <ostream>

#include "libyx/exact_number_text.h"
#include "libyx/literal.h"
#include "libyx/number_text.h"
#include "libyx/shown_text.h"

namespace cli {

namespace {

// Gives the name the literal form puts before its parenthesis, as in int8(...). A class not listed
// gives an empty string instead of failing.
const char* className(int cls) {
    switch (cls) {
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
        default: return "";
    }
}

std::string sizeText(const yxArray_tag* a) {
    std::string s;
    const std::size_t* d = yxGetDimensions(a);
    for (std::size_t i = 0; i < yxGetNumberOfDimensions(a); ++i) s += (i ? "x" : "") + std::to_string(d[i]);
    return s;
}

// One element's text, without allocating ("1+2i", "-3", "NaN").
struct ElementText {
    char buf[112];
    std::size_t size = 0;

    // For a sparse array i is the position among the stored nonzeros; for any other it is the
    // column-major offset. Nothing here checks the range, so the caller must pass the right kind
    // of index.
    ElementText(const yxArray_tag* a, std::size_t i) {
        const int cls = yxGetClassId(a);
        const void* re = yxGetData(a);
        // The sparse cases come first because a sparse logical is read as bytes and other sparse
        // arrays as doubles. The 64-bit classes then avoid the double conversion of the last
        // branch: a double holds every integer exactly only up to 2^53, so 9007199254740993 would
        // become 9007199254740992.
        if (yxIsSparse(a) && cls == yxLOGICAL_CLASS) size = yx::numberText(buf, static_cast<const std::uint8_t*>(re)[i]);
        else if (yxIsSparse(a)) size = yx::numberText(buf, static_cast<const double*>(re)[i]);
        else if (cls == yxINT64_CLASS)
            size = static_cast<std::size_t>(std::to_chars(buf, buf + 48, static_cast<const std::int64_t*>(re)[i]).ptr - buf);
        else if (cls == yxUINT64_CLASS)
            size = static_cast<std::size_t>(std::to_chars(buf, buf + 48, static_cast<const std::uint64_t*>(re)[i]).ptr - buf);
        else size = yx::numberText(buf, yxGetRealElementAsDouble(a, i), cls == yxSINGLE_CLASS);
        if (yxIsComplex(a) && !yxIsSparse(a)) {
            // The imaginary text is written one place late to leave room for a sign. For 1+2i the
            // 2 lands in buf[2] and the plus fills buf[1]. For 1-2i the text brings its own minus,
            // so it moves left over the gap.
            char* im = buf + size;
            const std::size_t n = yx::numberText(im + 1, yxGetImagElementAsDouble(a, i), cls == yxSINGLE_CLASS);
            if (im[1] == '-') {
                std::copy(im + 1, im + 1 + n, im);
                size += n;
            } else {
                im[0] = '+';
                size += n + 1;
            }
            buf[size++] = 'i';
        }
    }
    void write(std::ostream& os) const { os.write(buf, static_cast<std::streamsize>(size)); }
};

// Works by exclusion, so logical counts as numeric. Sparse is left out because its data holds just
// the stored nonzeros, where the offset r + c * m would pick the wrong element. The number of
// dimensions is not tested here.
bool isNumericMatrix(const yxArray_tag* a) {
    const int cls = yxGetClassId(a);
    return cls != yxSTRUCT_CLASS && cls != yxCELL_CLASS && cls != yxCHAR_CLASS && !yxIsSparse(a);
}

// Rows [0, rows) of a 2-D (or the pages of an N-D) numeric array, columns
// right-aligned to the widest element shown.
void writeRows(std::ostream& os, const yxArray_tag* a, const std::string& indent, std::size_t rows) {
    // Offsets step by the full column height m even when fewer rows are printed, so rows must not
    // exceed m.
    const std::size_t m = yxGetM(a);
    const std::size_t cols = yxGetDimensions(a)[1];
    // A 2x3x4 array gives 24 / 6 = 4 pages, and its last element is at 1 + 2 * 2 + 3 * 6 = 23. The
    // lower bound of 1 avoids a division by zero when a dimension is 0.
    const std::size_t pages = yxGetNumberOfElements(a) / std::max<std::size_t>(1, m * cols);
    std::size_t width = 0;
    // This pass only measures. Each text is made again when printed rather than kept, so memory
    // does not grow with the array.
    for (std::size_t p = 0; p < pages; ++p)
        for (std::size_t c = 0; c < cols; ++c)
            for (std::size_t r = 0; r < rows; ++r) width = std::max(width, ElementText(a, r + c * m + p * m * cols).size);
    for (std::size_t p = 0; p < pages; ++p) {
        if (pages > 1) os << indent << "(:,:," << p + 1 << ")\n";
        for (std::size_t r = 0; r < rows; ++r) {
            os << indent;
            for (std::size_t c = 0; c < cols; ++c) {
                const ElementText t(a, r + c * m + p * m * cols);
                // Columns after the first get two more blanks as a gap: with width 4, the text -3
                // follows 2 blanks in the first column and 4 in the others.
                for (std::size_t k = t.size; k < width + (c ? 2 : 0); ++k) os << ' ';
                t.write(os);
            }
            os << '\n';
        }
    }
}

void writeLarge(std::ostream& os, const yxArray_tag* a, const std::string& name, const std::string& indent,
                const PrintOptions& o) {
    const std::string type = std::string(yxIsComplex(a) ? "complex " : "") + className(yxGetClassId(a));
    if (yxIsSparse(a)) {
        const std::uint64_t* ir = yxGetSparseRowIndices(a);
        const std::uint64_t* jc = yxGetSparseColumnStarts(a);
        const std::size_t n = yxGetN(a);
        // The last column start is the nonzero count: starts 0, 2, 3 mean two nonzeros in column 1
        // and one in column 2, 3 in all.
        const std::uint64_t total = jc[n];
        const std::uint64_t shown = o.full ? total : std::min<std::uint64_t>(total, o.summaryRows);
        os << indent << name << " = " << sizeText(a) << " sparse " << className(yxGetClassId(a)) << ", " << total
           << " nonzeros";
        if (shown < total) os << " (first " << shown << " shown; --full prints all)";
        os << '\n';
        std::uint64_t k = 0;
        // k counts across columns and both loops test it, so printing can stop in the middle of a
        // column. Stored rows and columns count from 0 and are printed from 1.
        for (std::size_t c = 0; c < n && k < shown; ++c)
            for (std::uint64_t e = jc[c]; e < jc[c + 1] && k < shown; ++e, ++k) {
                os << indent << "    (" << ir[e] + 1 << "," << c + 1 << ")  ";
                ElementText(a, e).write(os);
                os << '\n';
            }
        return;
    }
    const std::size_t m = yxGetM(a);
    // The cut goes by rows, although printReadable chooses this path by element count. With the
    // default options a 5000x2 matrix prints rows 1 to 8, while a 4x2000 one prints all its rows.
    const bool cut = !o.full && yxGetNumberOfDimensions(a) == 2 && m > o.summaryRows;
    os << indent << name << " = " << sizeText(a) << " " << type;
    if (cut) os << " (rows 1 to " << o.summaryRows << " of " << m << " shown; --full prints all)";
    os << '\n';
    writeRows(os, a, indent + "    ", cut ? o.summaryRows : m);
}

// ---- literal form ------------------------------------------------------------

void writeLiteralValue(std::ostream& os, const yxArray_tag* a) {
    const int cls = yxGetClassId(a);
    if (cls == yxCHAR_CLASS && yxIsEmpty(a)) {
        os << "''";
        return;
    }
    if (cls == yxCHAR_CLASS) {
        const auto* chars = static_cast<const std::uint16_t*>(yxGetData(a));
        const std::size_t m = yxGetM(a), n = yxGetN(a);
        if (m != 1) os << '[';
        for (std::size_t r = 0; r < m; ++r) {
            os << (r ? "; '" : "'");
            for (std::size_t c = 0; c < n; ++c) os << yx::textCharacter(chars[r + c * m]);
            os << '\'';
        }
        if (m != 1) os << ']';
        return;
    }
    // The wrappers open with sparse outside and the class inside, and close in the reverse order
    // below, giving sparse(logical([1 0])) for a sparse logical row.
    if (yxIsSparse(a)) os << "sparse(";
    if (cls != yxDOUBLE_CLASS) os << className(cls) << '(';
    const std::size_t m = yxGetM(a), n = yxGetN(a);
    const bool scalar = m == 1 && n == 1 && !yxIsSparse(a);
    if (!scalar) os << '[';
    if (yxIsSparse(a)) {
        // Written out in full: the literal syntax has no triplet form.
        const std::uint64_t* ir = yxGetSparseRowIndices(a);
        const std::uint64_t* jc = yxGetSparseColumnStarts(a);
        for (std::size_t r = 0; r < m; ++r) {
            if (r) os << "; ";
            for (std::size_t c = 0; c < n; ++c) {
                if (c) os << ' ';
                // This binary search needs the rows stored for column c in ascending order. The
                // next line tests for the end before it reads *hit, since a search that runs past
                // the last entry has nothing to read. hit - ir is the stored position that
                // ElementText expects for a sparse array.
                const std::uint64_t* hit = std::lower_bound(ir + jc[c], ir + jc[c + 1], r);
                if (hit != ir + jc[c + 1] && *hit == r) ElementText(a, static_cast<std::size_t>(hit - ir)).write(os);
                else os << '0';
            }
        }
    } else {
        for (std::size_t r = 0; r < m; ++r) {
            if (r) os << "; ";
            for (std::size_t c = 0; c < n; ++c) {
                if (c) os << ' ';
                ElementText(a, r + c * m).write(os);
            }
        }
    }
    if (!scalar) os << ']';
    if (cls != yxDOUBLE_CLASS) os << ')';
    if (yxIsSparse(a)) os << ')';
}

void printLiteral(std::ostream& os, const yxArray_tag* a, const std::string& name) {
    if (!a) {
        os << name << " = (no value)\n";
        return;
    }
    const int cls = yxGetClassId(a);
    if (cls == yxSTRUCT_CLASS) {
        if (yxGetNumberOfElements(a) != 1) {
            os << "% " << name << ": a " << sizeText(a) << " struct array has no literal form\n";
            return;
        }
        // The name grows with each level, so field b inside field a of ans prints as ans.a.b, and
        // the enclosing struct gets no line of its own.
        for (int f = 0; f < yxGetNumberOfFields(a); ++f)
            printLiteral(os, yxGetFieldByNumber(a, 0, f), name + "." + yxGetFieldNameByNumber(a, f));
        return;
    }
    if (cls == yxCELL_CLASS || yxGetNumberOfDimensions(a) > 2) {
        os << "% " << name << ": a " << sizeText(a) << (cls == yxCELL_CLASS ? " cell" : " array")
           << " has no literal form\n";
        return;
    }
    os << name << " = ";
    writeLiteralValue(os, a);
    os << '\n';
}

// ---- readable form -----------------------------------------------------------

void printReadable(std::ostream& os, const yxArray_tag* a, const std::string& name, const std::string& indent,
                   const PrintOptions& o) {
    // Structs and cells are taken apart by recursion until a leaf is left. A null a fails each of
    // the tests and goes to yx::formatArray with its name.
    if (a && yxGetClassId(a) == yxSTRUCT_CLASS) {
        const int fields = yxGetNumberOfFields(a);
        const std::size_t count = yxGetNumberOfElements(a);
        const std::string inner = indent + "    ";
        if (count == 1) {
            os << indent << name << " = 1x1 struct with fields:\n";
            for (int f = 0; f < fields; ++f) printReadable(os, yxGetFieldByNumber(a, 0, f), yxGetFieldNameByNumber(a, f), inner, o);
            return;
        }
        os << indent << name << " = " << sizeText(a) << " struct array with fields:";
        for (int f = 0; f < fields; ++f) os << (f ? ", " : " ") << yxGetFieldNameByNumber(a, f);
        os << '\n';
        for (std::size_t i = 0; i < count; ++i) {
            os << inner << name << "(" << i + 1 << "):\n";
            for (int f = 0; f < fields; ++f)
                printReadable(os, yxGetFieldByNumber(a, i, f), yxGetFieldNameByNumber(a, f), inner + "    ", o);
        }
        return;
    }
    if (a && yxGetClassId(a) == yxCELL_CLASS) {
        os << indent << name << " = " << sizeText(a) << " cell\n";
        for (std::size_t i = 0; i < yxGetNumberOfElements(a); ++i)
            printReadable(os, a->cell(i), name + "{" + std::to_string(i + 1) + "}", indent + "    ", o);
        return;
    }
    // Sparse arrays are measured by their nonzeros, so a 10000x10000 one with 5 of them still
    // counts as small. The limit itself is still small: by default a 64x64 matrix (4096 elements)
    // goes to yx::formatArray and 4097 elements go to writeLarge. Char arrays are never large,
    // because isNumericMatrix refuses them.
    const bool large = a && (yxIsSparse(a) ? yxGetSparseColumnStarts(a)[yxGetN(a)] > o.summaryElements
                                           : isNumericMatrix(a) && yxGetNumberOfElements(a) > o.summaryElements);
    if (large) {
        writeLarge(os, a, name, indent, o);
        return;
    }
    // Small leaves: the host's own printer, indented.
    const std::string text = yx::formatArray(a, name);
    // Each line is written together with its newline after the indent; a last line without a
    // newline is written as it stands.
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        os << indent;
        os.write(text.data() + start, static_cast<std::streamsize>((end == std::string::npos ? text.size() : end + 1) - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
}

}  // namespace

void printRows(std::ostream& os, const yxArray_tag* a) {
    if (!isNumericMatrix(a) || yxGetNumberOfDimensions(a) > 2) {
        writeLiteralValue(os, a);
        os << '\n';
        return;
    }
    // 64-bit integers as sinks print them (in the notation their size
    // gives), the rest as literals do.
    const int cls = yxGetClassId(a);
    // At most one of these two pointers is set, and it doubles as the class test in the loop.
    // Complex 64-bit values go through ElementText instead, which writes both parts.
    const auto* int64s = cls == yxINT64_CLASS ? static_cast<const std::int64_t*>(yxGetData(a)) : nullptr;
    const auto* uint64s = cls == yxUINT64_CLASS ? static_cast<const std::uint64_t*>(yxGetData(a)) : nullptr;
    const std::size_t m = yxGetM(a), n = yxGetN(a);
    for (std::size_t r = 0; r < m; ++r) {
        for (std::size_t c = 0; c < n; ++c) {
            if (c) os << ' ';
            const std::size_t i = r + c * m;
            if (int64s && !yxIsComplex(a)) os << yx::exactNumberText(int64s[i]);
            else if (uint64s && !yxIsComplex(a)) os << yx::exactNumberText(uint64s[i]);
            else ElementText(a, i).write(os);
        }
        os << '\n';
    }
}

void printArray(std::ostream& os, const yxArray_tag* a, const std::string& name, const PrintOptions& options) {
    // The literal form wins over full, and the summary limits are not looked at on that path.
    if (options.literal) printLiteral(os, a, name);
    else printReadable(os, a, name, "", options);
}

}  // namespace cli

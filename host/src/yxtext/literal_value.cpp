/*
 * Builds the matrix of a literal from its parts and turns the finished one into a host array.
 * Scalars and texts start as small Values, concatHorizontal joins the blocks of a row,
 * concatVertical stacks the rows, convert applies a constructor by name, and toArray makes the
 * yxArray_tag at the end. Both concatenations drop empty blocks, settle one class for the result
 * and convert blocks of another class before copying elements. Elements lie column-major
 * throughout, and the texts of the numbers travel in vectors parallel to the values. Input that
 * does not fit is reported by std::invalid_argument.
 */
#include "literal_value.h"

#include <cmath>
#include <limits>
#include <map>
#include <new>
#include <stdexcept>

#include "libyx/shown_text.h"

namespace yx::literal {

namespace {
const std::map<std::string, yxClassID>& constructorClasses() {
    // Read in both directions: convert looks up a class by name, retype a name by class, so a
    // class must not appear twice. "sparse" is absent because it is a way of storage, not a class;
    // isConstructor and convert treat it apart.
    static const std::map<std::string, yxClassID> table = {
        {"double", yxDOUBLE_CLASS}, {"single", yxSINGLE_CLASS}, {"int8", yxINT8_CLASS},
        {"uint8", yxUINT8_CLASS},   {"int16", yxINT16_CLASS},   {"uint16", yxUINT16_CLASS},
        {"int32", yxINT32_CLASS},   {"uint32", yxUINT32_CLASS}, {"int64", yxINT64_CLASS},
        {"uint64", yxUINT64_CLASS}, {"logical", yxLOGICAL_CLASS}, {"char", yxCHAR_CLASS},
    };
    return table;
}

// The class of a concatenation of blocks.
yxClassID joinedClass(const std::vector<Value>& blocks) {
    // Precedence is char, then the leftmost integer class, then single, then logical if all blocks
    // are logical, else double. Blocks of int8, single and uint16 give int8; logical beside double
    // gives double.
    bool anyChar = false, anySingle = false, allLogical = true;
    yxClassID firstInteger = yxUNKNOWN_CLASS;
    for (const Value& b : blocks) {
        // emptyOf comes through here too, so a list of nothing but empty blocks throws when one is
        // sparse. Next to non-empty blocks an empty sparse one has already been dropped.
        if (b.sparse) throw std::invalid_argument("sparse matrices cannot be concatenated");
        if (isIntegerClass(b.cls) && firstInteger == yxUNKNOWN_CLASS) firstInteger = b.cls;
        anyChar |= b.cls == yxCHAR_CLASS;
        anySingle |= b.cls == yxSINGLE_CLASS;
        allLogical &= b.cls == yxLOGICAL_CLASS;
    }
    if (anyChar) return yxCHAR_CLASS;
    if (firstInteger != yxUNKNOWN_CLASS) return firstInteger;
    if (anySingle) return yxSINGLE_CLASS;
    // allLogical starts out true, so without the test for an empty list a literal with no blocks
    // would turn logical instead of double.
    if (allLogical && !blocks.empty()) return yxLOGICAL_CLASS;
    return yxDOUBLE_CLASS;
}

std::vector<Value> nonEmpty(const std::vector<Value>& blocks) {
    std::vector<Value> kept;
    for (const Value& b : blocks)
        if (!b.empty()) kept.push_back(b);
    return kept;
}

// Empty blocks still decide the class, so two empty texts give an empty char. Their sizes are
// lost: the result is 0 x 0 even for blocks of 0 x 3.
Value emptyOf(const std::vector<Value>& blocks) {
    Value v;
    v.cls = joinedClass(blocks);
    return v;
}

// A block takes the class of the concatenation it joins.
Value retype(const Value& v, yxClassID cls) {
    if (v.cls == cls) return v;
    // convert wants a name, so the table is searched backwards for the class. Its checks then
    // apply to blocks as well: a complex number joined with a text throws, since char takes no
    // complex values.
    for (const auto& [name, c] : constructorClasses())
        if (c == cls) return convert(name, v);
    throw std::invalid_argument("no class for a concatenation");
}
}  // namespace

Value Value::scalar(double re, double im, bool complex) {
    Value v;
    v.rows = v.cols = 1;
    v.re = {re};
    // complex() goes by im being non-empty, so the flag decides and not the value: scalar(1, 0,
    // true) is complex with a zero imaginary part.
    if (complex) v.im = {im};
    return v;
}

Value Value::logicalScalar(bool b) {
    Value v = scalar(b ? 1.0 : 0.0);
    v.cls = yxLOGICAL_CLASS;
    return v;
}

Value Value::text(const std::u16string& chars) {
    Value v;
    v.cls = yxCHAR_CLASS;
    // An empty text stays 0 x 0 instead of 1 x 0, and the concatenations drop it.
    if (!chars.empty()) {
        v.rows = 1;
        v.cols = chars.size();
        // One element per UTF-16 code unit, so a character written as a surrogate pair takes two
        // columns.
        for (char16_t c : chars) v.re.push_back(static_cast<double>(c));
    }
    return v;
}

void appendTexts(std::vector<std::string>& out, std::size_t before, const std::vector<std::string>& texts, std::size_t n) {
    // As long as no block has brought a text, out stays empty, which stands for no texts at all.
    if (texts.empty() && out.empty()) return;
    // Changes the size just when the first texts arrive after blocks without any: before = 2 and
    // texts {"3"} give {"", "", "3"}. Later calls find out already before entries long.
    out.resize(before);
    if (texts.empty()) out.resize(before + n);
    else out.insert(out.end(), texts.begin(), texts.end());
}

bool isConstructor(const std::string& name) { return name == "sparse" || constructorClasses().count(name) != 0; }

Value convert(const std::string& constructor, const Value& in) {
    if (constructor == "sparse") {
        if (in.cls != yxDOUBLE_CLASS && in.cls != yxLOGICAL_CLASS)
            throw std::invalid_argument("sparse() takes a double or logical matrix");
        if (in.complex()) throw std::invalid_argument("sparse() takes a real matrix");
        Value v = in;
        // A mark only: re stays dense and column-major, and toSparse picks out the nonzeros when
        // the array is made.
        v.sparse = true;
        v.reText.clear();
        return v;
    }
    auto it = constructorClasses().find(constructor);
    if (it == constructorClasses().end()) throw std::invalid_argument("unknown constructor " + yx::quoted(constructor));
    const yxClassID cls = it->second;
    // A sparse matrix may pass through the constructor of its own class, and the copy below keeps
    // it sparse. logical() of a sparse double throws.
    if (in.sparse && cls != in.cls) throw std::invalid_argument(yx::shownText(constructor) + "() cannot take a sparse matrix");
    Value v = in;
    v.cls = cls;
    if (cls != yxDOUBLE_CLASS) {  // the values are the class's now, not the numbers written
        v.reText.clear();
        v.imText.clear();
    }
    if ((cls == yxLOGICAL_CLASS || cls == yxCHAR_CLASS) && in.complex())
        throw std::invalid_argument(yx::shownText(constructor) + "() cannot take complex values");
    for (ClassValue& x : v.re) x = toClass(cls, x);
    for (ClassValue& x : v.im) x = toClass(cls, x);
    return v;
}

Value concatHorizontal(const std::vector<Value>& all) {
    const std::vector<Value> blocks = nonEmpty(all);
    if (blocks.empty()) return emptyOf(all);
    // A lone block is returned untouched, before joinedClass could refuse it for being sparse.
    if (blocks.size() == 1) return blocks[0];
    Value out;
    out.cls = joinedClass(blocks);
    out.rows = blocks[0].rows;
    // Complexity must be known before any element is copied: a real block ahead of the first
    // complex one needs its zeros in im. 1 beside 2i gives im {0, 2}.
    bool complex = false;
    for (const Value& b : blocks) {
        if (b.rows != out.rows)
            throw std::invalid_argument("blocks side by side must have the same number of rows (" +
                                        std::to_string(out.rows) + " and " + std::to_string(b.rows) + ")");
        out.cols += b.cols;
        complex |= b.complex();
    }
    for (const Value& raw : blocks) {
        const Value b = retype(raw, out.cls);
        const std::size_t before = out.re.size();
        // With equal row counts, column-major blocks can be appended whole: {1, 2} as 2 x 1 and
        // {3, 4, 5, 6} as 2 x 2 make the 2 x 3 matrix {1, 2, 3, 4, 5, 6}.
        out.re.insert(out.re.end(), b.re.begin(), b.re.end());
        appendTexts(out.reText, before, b.reText, b.re.size());
        if (complex) {
            if (b.complex()) out.im.insert(out.im.end(), b.im.begin(), b.im.end());
            else out.im.insert(out.im.end(), b.re.size(), 0.0);
            appendTexts(out.imText, before, b.complex() ? b.imText : std::vector<std::string>{}, b.re.size());
        }
    }
    return out;
}

Value concatVertical(const std::vector<Value>& all) {
    const std::vector<Value> rows = nonEmpty(all);
    if (rows.empty()) return emptyOf(all);
    if (rows.size() == 1) return rows[0];
    Value out;
    out.cls = joinedClass(rows);
    out.cols = rows[0].cols;
    bool complex = false;
    for (const Value& r : rows) {
        if (r.cols != out.cols)
            throw std::invalid_argument("rows of a matrix must have the same number of columns (" +
                                        std::to_string(out.cols) + " and " + std::to_string(r.cols) + ")");
        out.rows += r.rows;
        complex |= r.complex();
    }
    // Stacking interleaves the columns of the rows, so elements are placed by index into full-size
    // vectors. The zeros in im remain for rows that are real.
    out.re.assign(out.rows * out.cols, 0.0);
    if (complex) out.im.assign(out.rows * out.cols, 0.0);
    std::size_t top = 0;
    for (const Value& raw : rows) {
        const Value r = retype(raw, out.cls);
        // Only the first row with texts changes the size; places belonging to rows without texts
        // keep "".
        if (!r.reText.empty()) out.reText.resize(out.re.size());
        if (!r.imText.empty()) out.imText.resize(out.im.size());
        for (std::size_t c = 0; c < r.cols; ++c)
            for (std::size_t i = 0; i < r.rows; ++i) {
                // For two 1 x 2 rows, the second has top = 1, and its column 1 goes from 0 + 1 * 1
                // = 1 to 1 + 1 * 2 = 3.
                const std::size_t to = (top + i) + c * out.rows, from = i + c * r.rows;
                out.re[to] = r.re[from];
                if (r.complex()) out.im[to] = r.im[from];
                if (!r.reText.empty()) out.reText[to] = r.reText[from];
                if (!r.imText.empty()) out.imText[to] = r.imText[from];
            }
        top += r.rows;
    }
    return out;
}

namespace {
void storeAs(yxClassID cls, void* data, const std::vector<ClassValue>& values) {
    for (std::size_t i = 0; i < values.size(); ++i) storeElement(cls, data, i, values[i]);
}

// Compresses by columns: the 2 x 2 matrix {0, 5, 7, 0} gives values {5, 7}, rowIdx {1, 0} and
// colStarts {0, 1, 2}. im is not read, since convert refuses complex input for sparse.
yxArray_tag* toSparse(const Value& v) {
    std::vector<std::uint64_t> rowIdx, colStarts{0};
    std::vector<double> values;
    for (std::size_t c = 0; c < v.cols; ++c) {
        for (std::size_t r = 0; r < v.rows; ++r) {
            const double x = static_cast<double>(v.re[r + c * v.rows]);  // a double or logical value
            // Drops zeros of either sign but keeps NaN, which compares unequal to 0.
            if (x != 0.0) {
                rowIdx.push_back(r);
                values.push_back(x);
            }
        }
        // Pushed for columns without nonzeros too, so colStarts ends up with cols + 1 entries.
        colStarts.push_back(rowIdx.size());
    }
    std::vector<std::uint8_t> flags(values.size(), 1);
    // Logical elements are passed as bytes, not doubles; all are 1 because only nonzeros were
    // collected.
    const void* data = v.cls == yxLOGICAL_CLASS ? static_cast<const void*>(flags.data()) : values.data();
    return yxCreateSparse(v.rows, v.cols, v.cls, rowIdx, colStarts, data);
}
}  // namespace

yxArray_tag* toArray(const Value& v) {
    yxArray_tag* a = v.sparse ? toSparse(v) : yxCreateNumericMatrix_730(v.rows, v.cols, v.cls, v.complex() ? yxCOMPLEX : yxREAL);
    if (!a) throw std::bad_alloc();  // a literal's size is held: only memory can fail
    if (!v.sparse) {
        storeAs(v.cls, yxGetData(a), v.re);
        if (v.complex()) storeAs(v.cls, yxGetImagData(a), v.im);
    }
    return a;
}

}  // namespace yx::literal

#include "literal_value.h"

#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>

namespace yx::literal {

namespace {
bool isIntegerClass(yxClassID c) { return c >= yxINT8_CLASS && c <= yxUINT64_CLASS; }

const std::map<std::string, yxClassID>& constructorClasses() {
    static const std::map<std::string, yxClassID> table = {
        {"double", yxDOUBLE_CLASS}, {"single", yxSINGLE_CLASS}, {"int8", yxINT8_CLASS},
        {"uint8", yxUINT8_CLASS},   {"int16", yxINT16_CLASS},   {"uint16", yxUINT16_CLASS},
        {"int32", yxINT32_CLASS},   {"uint32", yxUINT32_CLASS}, {"int64", yxINT64_CLASS},
        {"uint64", yxUINT64_CLASS}, {"logical", yxLOGICAL_CLASS}, {"char", yxCHAR_CLASS},
    };
    return table;
}

void integerRange(yxClassID c, double& lo, double& hi) {
    switch (c) {
        case yxINT8_CLASS: lo = -128.0, hi = 127.0; break;
        case yxUINT8_CLASS: lo = 0.0, hi = 255.0; break;
        case yxINT16_CLASS: lo = -32768.0, hi = 32767.0; break;
        case yxUINT16_CLASS: lo = 0.0, hi = 65535.0; break;
        case yxINT32_CLASS: lo = -2147483648.0, hi = 2147483647.0; break;
        case yxUINT32_CLASS: lo = 0.0, hi = 4294967295.0; break;
        case yxINT64_CLASS: lo = -9223372036854775808.0, hi = 9223372036854774784.0; break;
        default: lo = 0.0, hi = 18446744073709549568.0; break;  // uint64
    }
}

// Round to nearest, halves away from zero, saturate; NaN becomes 0.
double toInteger(yxClassID c, double x) {
    if (std::isnan(x)) return 0.0;
    double lo, hi;
    integerRange(c, lo, hi);
    const double r = std::round(x);
    return r < lo ? lo : (r > hi ? hi : r);
}

// The class of a concatenation of blocks.
yxClassID joinedClass(const std::vector<Value>& blocks) {
    bool anyChar = false, anySingle = false, allLogical = true;
    yxClassID firstInteger = yxUNKNOWN_CLASS;
    for (const Value& b : blocks) {
        if (b.sparse) throw std::invalid_argument("sparse matrices cannot be concatenated");
        if (isIntegerClass(b.cls) && firstInteger == yxUNKNOWN_CLASS) firstInteger = b.cls;
        anyChar |= b.cls == yxCHAR_CLASS;
        anySingle |= b.cls == yxSINGLE_CLASS;
        allLogical &= b.cls == yxLOGICAL_CLASS;
    }
    if (anyChar) return yxCHAR_CLASS;
    if (firstInteger != yxUNKNOWN_CLASS) return firstInteger;
    if (anySingle) return yxSINGLE_CLASS;
    if (allLogical && !blocks.empty()) return yxLOGICAL_CLASS;
    return yxDOUBLE_CLASS;
}

std::vector<Value> nonEmpty(const std::vector<Value>& blocks) {
    std::vector<Value> kept;
    for (const Value& b : blocks)
        if (!b.empty()) kept.push_back(b);
    return kept;
}

Value emptyOf(const std::vector<Value>& blocks) {
    Value v;
    v.cls = joinedClass(blocks);
    return v;
}

// A block takes the class of the concatenation it joins.
Value retype(const Value& v, yxClassID cls) {
    if (v.cls == cls) return v;
    for (const auto& [name, c] : constructorClasses())
        if (c == cls) return convert(name, v);
    throw std::invalid_argument("no class for a concatenation");
}
}  // namespace

Value Value::scalar(double re, double im, bool complex) {
    Value v;
    v.rows = v.cols = 1;
    v.re = {re};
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
    if (!chars.empty()) {
        v.rows = 1;
        v.cols = chars.size();
        for (char16_t c : chars) v.re.push_back(static_cast<double>(c));
    }
    return v;
}

void appendTexts(std::vector<std::string>& out, std::size_t before, const std::vector<std::string>& texts, std::size_t n) {
    if (texts.empty() && out.empty()) return;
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
        v.sparse = true;
        v.reText.clear();
        return v;
    }
    auto it = constructorClasses().find(constructor);
    if (it == constructorClasses().end()) throw std::invalid_argument("unknown constructor '" + constructor + "'");
    const yxClassID cls = it->second;
    if (in.sparse && cls != in.cls) throw std::invalid_argument(constructor + "() cannot take a sparse matrix");
    Value v = in;
    v.cls = cls;
    if (cls != yxDOUBLE_CLASS) {  // the values are the class's now, not the numbers written
        v.reText.clear();
        v.imText.clear();
    }
    switch (cls) {
        case yxDOUBLE_CLASS: break;
        case yxSINGLE_CLASS:
            for (double& x : v.re) x = static_cast<double>(static_cast<float>(x));
            for (double& x : v.im) x = static_cast<double>(static_cast<float>(x));
            break;
        case yxLOGICAL_CLASS:
            if (in.complex()) throw std::invalid_argument("logical() cannot take complex values");
            for (double& x : v.re) {
                if (std::isnan(x)) throw std::invalid_argument("logical() cannot take NaN");
                x = x != 0.0 ? 1.0 : 0.0;
            }
            break;
        case yxCHAR_CLASS:
            if (in.complex()) throw std::invalid_argument("char() cannot take complex values");
            for (double x : v.re)
                if (!(x >= 0.0 && x <= 65535.0) || std::trunc(x) != x)
                    throw std::invalid_argument("char() takes whole numbers from 0 to 65535");
            break;
        default:
            for (double& x : v.re) x = toInteger(cls, x);
            for (double& x : v.im) x = toInteger(cls, x);
            break;
    }
    return v;
}

Value concatHorizontal(const std::vector<Value>& all) {
    const std::vector<Value> blocks = nonEmpty(all);
    if (blocks.empty()) return emptyOf(all);
    if (blocks.size() == 1) return blocks[0];
    Value out;
    out.cls = joinedClass(blocks);
    out.rows = blocks[0].rows;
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
    out.re.assign(out.rows * out.cols, 0.0);
    if (complex) out.im.assign(out.rows * out.cols, 0.0);
    std::size_t top = 0;
    for (const Value& raw : rows) {
        const Value r = retype(raw, out.cls);
        if (!r.reText.empty()) out.reText.resize(out.re.size());
        if (!r.imText.empty()) out.imText.resize(out.im.size());
        for (std::size_t c = 0; c < r.cols; ++c)
            for (std::size_t i = 0; i < r.rows; ++i) {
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
template <typename T>
void store(void* data, const std::vector<double>& values) {
    T* out = static_cast<T*>(data);
    for (std::size_t i = 0; i < values.size(); ++i) out[i] = static_cast<T>(values[i]);
}

void storeAs(yxClassID cls, void* data, const std::vector<double>& values) {
    switch (cls) {
        case yxDOUBLE_CLASS: store<double>(data, values); break;
        case yxSINGLE_CLASS: store<float>(data, values); break;
        case yxINT8_CLASS: store<std::int8_t>(data, values); break;
        case yxUINT8_CLASS:
        case yxLOGICAL_CLASS: store<std::uint8_t>(data, values); break;
        case yxINT16_CLASS: store<std::int16_t>(data, values); break;
        case yxUINT16_CLASS:
        case yxCHAR_CLASS: store<std::uint16_t>(data, values); break;
        case yxINT32_CLASS: store<std::int32_t>(data, values); break;
        case yxUINT32_CLASS: store<std::uint32_t>(data, values); break;
        case yxINT64_CLASS: store<std::int64_t>(data, values); break;
        default: store<std::uint64_t>(data, values); break;
    }
}

yxArray_tag* toSparse(const Value& v) {
    std::vector<std::uint64_t> rowIdx, colStarts{0};
    std::vector<double> values;
    for (std::size_t c = 0; c < v.cols; ++c) {
        for (std::size_t r = 0; r < v.rows; ++r) {
            const double x = v.re[r + c * v.rows];
            if (x != 0.0) {
                rowIdx.push_back(r);
                values.push_back(x);
            }
        }
        colStarts.push_back(rowIdx.size());
    }
    std::vector<std::uint8_t> flags(values.size(), 1);
    const void* data = v.cls == yxLOGICAL_CLASS ? static_cast<const void*>(flags.data()) : values.data();
    return yxCreateSparse(v.rows, v.cols, v.cls, rowIdx, colStarts, data);
}
}  // namespace

yxArray_tag* toArray(const Value& v) {
    yxArray_tag* a = v.sparse ? toSparse(v) : yxCreateNumericMatrix_730(v.rows, v.cols, v.cls, v.complex() ? yxCOMPLEX : yxREAL);
    if (!a) throw std::invalid_argument("the literal's array could not be created");
    if (!v.sparse) {
        storeAs(v.cls, yxGetData(a), v.re);
        if (v.complex()) storeAs(v.cls, yxGetImagData(a), v.im);
    }
    return a;
}

}  // namespace yx::literal

// The libyx call interface over yxArray_tag.
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "hostutil/FaultInjection.h"
#include "hostutil/memory_shortfall.h"
#include "libyx/class_values.h"
#include "libyx/yx.h"
#include "reclaim.h"

namespace {
// Relies on the numeric class ids being contiguous from yxDOUBLE_CLASS to yxUINT64_CLASS. Logical
// and char are not counted, so callers that accept them test for them separately.
bool isNumericClass(int cls) { return cls >= yxDOUBLE_CLASS && cls <= yxUINT64_CLASS; }

// Creation never throws: a failed or impossible allocation gives null
// (memory that ran out noted as such).
template <typename F>
yxArray_tag* create(F&& make) {
    try {
        return yx::detail::track(make());
    } catch (const std::bad_alloc&) {
        hostutil::noteMemoryShortfall();
        return nullptr;
    } catch (...) {
        return nullptr;
    }
}

// Whether the product of the dimensions and the element size stays within a quarter of the size_t
// range. Dividing the limit instead of multiplying keeps the test itself from overflowing. With a
// 64-bit size_t and 8-byte elements, 2^31 by 2^31 is refused: n is 2^34 after the first dimension,
// above the 2^31 - 1 left for the second.
bool sizeFits(const std::vector<std::size_t>& dims, std::size_t elemSize) {
    std::size_t n = elemSize ? elemSize : 1;
    for (std::size_t d : dims) {
        if (d != 0 && n > std::numeric_limits<std::size_t>::max() / 4 / d) return false;
        n *= d;
    }
    return true;
}

// The shared path for numeric, logical and char arrays. Structs and cells are refused here because
// they keep children, not raw elements, and have their own creators.
yxArray_tag* makeNumeric(std::vector<std::size_t> dims, int classId, int cplx) {
    if (!isNumericClass(classId) && classId != yxLOGICAL_CLASS && classId != yxCHAR_CLASS) return nullptr;
    // 8 is the largest element size of these classes, so one test covers them all.
    if (!sizeFits(dims, 8)) return nullptr;
    return create([&] { return new yxArray_tag(static_cast<yxClassID>(classId), dims, cplx != 0); });
}

// Element i of raw elements of class cls as a double: the nearest double
// (every element of a class but int64 and uint64 is one).
double rawAsDouble(int cls, const void* data, std::size_t i) {
    return static_cast<double>(yx::toClass(yxDOUBLE_CLASS, yx::elementValue(cls, data, i)));
}

// Element i of a sparse array's full (dense) form.
double sparseElement(const yxArray_tag* a, const void* values, std::size_t i) {
    // Without a values array every element reads as zero.
    if (!values) return 0.0;
    // Elements are numbered down the columns: in a 3 by 2 array, i = 4 is row 1 of column 1. The
    // callers have checked i against numel, so rows() is not zero here.
    const std::size_t r = i % a->rows(), c = i / a->rows();
    const std::uint64_t* ir = a->rowIndices();
    const std::uint64_t* jc = a->columnStarts();
    // Column c owns the entries from jc[c] up to, but not including, jc[c + 1]. The scan is
    // linear, so row indices need not be sorted within a column; if a row is repeated, its first
    // entry is returned.
    for (std::uint64_t k = jc[c]; k < jc[c + 1]; ++k)
        if (ir[k] == r) return rawAsDouble(a->classId(), values, k);
    return 0.0;
}
}  // namespace

yxArray_tag* yxCreateDoubleScalar(double value) {
    yxArray_tag* a = yxCreateDoubleMatrix_730(1, 1, yxREAL);
    if (a) *static_cast<double*>(a->realData()) = value;
    return a;
}

yxArray_tag* yxCreateDoubleMatrix_700(int m, int n, int cplx) {
    // A negative size must be caught before the cast, which would turn it into a huge unsigned
    // one.
    if (m < 0 || n < 0) return nullptr;
    return yxCreateDoubleMatrix_730(static_cast<std::size_t>(m), static_cast<std::size_t>(n), cplx);
}

yxArray_tag* yxCreateDoubleMatrix_730(std::size_t m, std::size_t n, int cplx) {
    return makeNumeric({m, n}, yxDOUBLE_CLASS, cplx);
}

yxArray_tag* yxCreateNumericArray_700(int ndim, const int* dims, int classId, int cplx) {
    if (hostutil::faults::injectFailure(hostutil::faults::Service::numericArray)) return nullptr;
    // Zero dimensions are allowed: the empty list is padded to 1 by 1 by the array's constructor,
    // giving a scalar.
    if (ndim < 0 || (ndim > 0 && !dims)) return nullptr;
    std::vector<std::size_t> d;
    for (int i = 0; i < ndim; ++i) {
        if (dims[i] < 0) return nullptr;
        d.push_back(static_cast<std::size_t>(dims[i]));
    }
    return makeNumeric(std::move(d), classId, cplx);
}

yxArray_tag* yxCreateNumericArray_730(std::size_t ndim, const std::size_t* dims, int classId, int cplx) {
    if (ndim > 0 && !dims) return nullptr;
    return makeNumeric(std::vector<std::size_t>(dims, dims + ndim), classId, cplx);
}

yxArray_tag* yxCreateNumericMatrix_730(std::size_t m, std::size_t n, int classId, int cplx) {
    return makeNumeric({m, n}, classId, cplx);
}

yxArray_tag* yxCreateLogicalMatrix_730(std::size_t m, std::size_t n) {
    return makeNumeric({m, n}, yxLOGICAL_CLASS, yxREAL);
}

yxArray_tag* yxCreateStructMatrix_700(int m, int n, int nfields, const char** fieldNames) {
    if (m < 0 || n < 0 || nfields < 0 || (nfields > 0 && !fieldNames)) return nullptr;
    // Building a std::string from a null pointer is undefined, so the names are checked before any
    // is copied.
    for (int f = 0; f < nfields; ++f)
        if (!fieldNames[f]) return nullptr;
    return create([&] {
        std::vector<std::string> names(fieldNames, fieldNames + nfields);
        // The unique_ptr owns the struct until its names are set, so an exception from
        // setFieldNames frees it before create turns the failure into null.
        auto s = std::make_unique<yxArray_tag>(yxSTRUCT_CLASS, std::vector<std::size_t>{std::size_t(m), std::size_t(n)}, false);
        s->setFieldNames(std::move(names));
        return s.release();
    });
}

yxArray_tag* yxCreateCellMatrix_730(std::size_t m, std::size_t n) {
    return create([&] { return new yxArray_tag(yxCELL_CLASS, {m, n}, false); });
}

yxArray_tag* yxCreateString(const char* text) {
    if (hostutil::faults::injectFailure(hostutil::faults::Service::stringArray)) return nullptr;
    if (!text) return nullptr;
    const std::size_t len = std::strlen(text);
    // Empty text gives a 0 by 0 array, while "abc" gives 1 by 3.
    yxArray_tag* a = makeNumeric({len ? std::size_t(1) : std::size_t(0), len}, yxCHAR_CLASS, yxREAL);
    if (!a) return nullptr;
    auto* chars = static_cast<std::uint16_t*>(a->realData());
    // Each byte becomes one 16-bit character. Without the unsigned cast, a byte above 127 would be
    // sign-extended where char is signed: 0xE9 would be stored as 0xFFE9.
    for (std::size_t i = 0; i < len; ++i) chars[i] = static_cast<unsigned char>(text[i]);
    return a;
}

// Builds a sparse array from compressed columns. For 3 by 2, rowIdx {0, 2, 1} with colStarts {0,
// 2, 3} puts entries at rows 0 and 2 of column 0 and at row 1 of column 1. The index vectors and
// values are copied, so the caller keeps its own.
yxArray_tag* yxCreateSparse(std::size_t m, std::size_t n, int classId, const std::vector<std::uint64_t>& rowIdx,
                            const std::vector<std::uint64_t>& colStarts, const void* values) {
    if (classId != yxDOUBLE_CLASS && classId != yxLOGICAL_CLASS) return nullptr;
    if (colStarts.size() != n + 1 || colStarts.front() != 0 || colStarts.back() != rowIdx.size()) return nullptr;
    // Starts that never decrease, run from 0 and end at the entry count keep every column's range
    // inside rowIdx. sparseElement depends on this, as it does no bounds checks of its own.
    for (std::size_t c = 0; c < n; ++c)
        if (colStarts[c] > colStarts[c + 1]) return nullptr;
    for (std::uint64_t r : rowIdx)
        if (r >= m) return nullptr;
    return create([&] {
        auto a = std::make_unique<yxArray_tag>(static_cast<yxClassID>(classId), std::vector<std::size_t>{m, n}, false);
        // setSparse must come before the copy, because it resizes the value storage to one element
        // per entry and zeroes it. With null values the entries stay zero.
        a->setSparse(rowIdx, colStarts);
        if (values && !rowIdx.empty()) std::memcpy(a->realData(), values, rowIdx.size() * a->elementSize());
        return a.release();
    });
}

// The copy is deep: children of cells and structs are duplicated too, so the two arrays can be
// destroyed independently.
yxArray_tag* yxDuplicateArray(const yxArray_tag* a) {
    if (!a) return nullptr;
    return create([&] { return new yxArray_tag(*a); });
}

void yxDestroyArray(yxArray_tag* a) {
    if (a) yx::detail::untrackAndDelete(a);
}

// The queries from here to yxIsInt32 dereference a directly, so the caller must rule out null
// first, as scanValues does.
std::size_t yxGetNumberOfElements(const yxArray_tag* a) { return a->numel(); }
std::size_t yxGetM(const yxArray_tag* a) { return a->rows(); }
std::size_t yxGetN(const yxArray_tag* a) { return a->cols(); }
std::size_t yxGetNumberOfDimensions(const yxArray_tag* a) { return a->numDims(); }
const std::size_t* yxGetDimensions(const yxArray_tag* a) { return a->get_dimensions(); }
int yxGetClassId(const yxArray_tag* a) { return a->classId(); }
std::size_t yxGetElementSize(const yxArray_tag* a) { return a->elementSize(); }
bool yxIsEmpty(const yxArray_tag* a) { return a->numel() == 0; }
bool yxIsNumeric(const yxArray_tag* a) { return isNumericClass(a->classId()); }
bool yxIsComplex(const yxArray_tag* a) { return a->isComplex(); }
bool yxIsSparse(const yxArray_tag* a) { return a->isSparse(); }
bool yxIsDouble(const yxArray_tag* a) { return a->classId() == yxDOUBLE_CLASS; }
bool yxIsSingle(const yxArray_tag* a) { return a->classId() == yxSINGLE_CLASS; }
bool yxIsLogical(const yxArray_tag* a) { return a->classId() == yxLOGICAL_CLASS; }
bool yxIsChar(const yxArray_tag* a) { return a->classId() == yxCHAR_CLASS; }
bool yxIsStruct(const yxArray_tag* a) { return a->classId() == yxSTRUCT_CLASS; }
bool yxIsCell(const yxArray_tag* a) { return a->classId() == yxCELL_CLASS; }
bool yxIsInt32(const yxArray_tag* a) { return a->classId() == yxINT32_CLASS; }

// For a sparse array this points to the stored entries alone, so the valid length is yxGetNzmax,
// not the element count.
double* yxGetPr(const yxArray_tag* a) {
    if (a->classId() != yxDOUBLE_CLASS) return nullptr;
    return static_cast<double*>(const_cast<void*>(a->realData()));
}

double* yxGetPi(const yxArray_tag* a) {
    if (a->classId() != yxDOUBLE_CLASS) return nullptr;
    return static_cast<double*>(const_cast<void*>(a->imagData()));
}

void* yxGetData(const yxArray_tag* a) { return const_cast<void*>(a->realData()); }
void* yxGetImagData(const yxArray_tag* a) { return const_cast<void*>(a->imagData()); }

// Unlike yxGetData, this takes the index of the full array, sparse or not. An index past the end
// reads as 0.
double yxGetRealElementAsDouble(const yxArray_tag* a, std::size_t i) {
    if (i >= a->numel()) return 0.0;
    if (a->isSparse()) return sparseElement(a, a->realData(), i);
    return rawAsDouble(a->classId(), a->realData(), i);
}

double yxGetImagElementAsDouble(const yxArray_tag* a, std::size_t i) {
    if (i >= a->numel() || !a->isComplex()) return 0.0;
    if (a->isSparse()) return sparseElement(a, a->imagData(), i);
    return rawAsDouble(a->classId(), a->imagData(), i);
}

// An empty array gives 0, because index 0 is already out of range.
double yxGetScalar(const yxArray_tag* a) { return yxGetRealElementAsDouble(a, 0); }

const std::uint64_t* yxGetSparseRowIndices(const yxArray_tag* a) { return a->isSparse() ? a->rowIndices() : nullptr; }
const std::uint64_t* yxGetSparseColumnStarts(const yxArray_tag* a) { return a->isSparse() ? a->columnStarts() : nullptr; }
// The number of values behind yxGetData: the stored entries of a sparse array, or all elements of
// a full one.
std::size_t yxGetNzmax(const yxArray_tag* a) { return a->isSparse() ? a->nnz() : a->numel(); }

// Answering 0 for anything but a struct makes the field range checks in the functions below fail,
// so they need no class test of their own.
int yxGetNumberOfFields(const yxArray_tag* a) { return a->classId() == yxSTRUCT_CLASS ? a->numFields() : 0; }

const char* yxGetFieldNameByNumber(const yxArray_tag* a, int field) {
    if (field < 0 || field >= yxGetNumberOfFields(a)) return nullptr;
    return a->fieldName(field).c_str();
}

int yxGetFieldNumber(const yxArray_tag* a, const char* name) {
    if (a->classId() != yxSTRUCT_CLASS || !name) return -1;
    return a->fieldNumber(name);
}

// The result still belongs to the struct, which deletes it along with itself, so the caller must
// not destroy it. Null means either a bad index or a field that was never set.
yxArray_tag* yxGetFieldByNumber(const yxArray_tag* a, std::size_t idx, int field) {
    if (field < 0 || field >= yxGetNumberOfFields(a) || idx >= a->numel()) return nullptr;
    return a->field(idx, field);
}

// On success the struct takes ownership of value and destroys what the field held before. If an
// argument is out of range nothing happens, and value remains the caller's.
void yxSetFieldByNumber_700(yxArray_tag* s, int idx, int field, yxArray_tag* value) {
    if (!s || idx < 0 || field < 0 || field >= yxGetNumberOfFields(s) || std::size_t(idx) >= s->numel()) return;
    s->setField(static_cast<std::size_t>(idx), field, value);
}

// Returns 0 on success and 1 on failure, leaving buf untouched in that case. Text is never cut
// short: "abc" needs a buflen of at least 4, for the terminator. Characters above 255 keep only
// their low byte.
int yxGetString_700(const yxArray_tag* a, char* buf, int buflen) {
    if (!a || !buf || buflen <= 0 || a->classId() != yxCHAR_CLASS) return 1;
    const std::size_t n = a->numel();
    if (n + 1 > static_cast<std::size_t>(buflen)) return 1;
    const auto* chars = static_cast<const std::uint16_t*>(a->realData());
    for (std::size_t i = 0; i < n; ++i) buf[i] = static_cast<char>(chars[i]);
    buf[n] = '\0';
    return 0;
}

std::string yxGetStdString(const yxArray_tag* a) {
    std::string s;
    if (!a || a->classId() != yxCHAR_CLASS) return s;
    const auto* chars = static_cast<const std::uint16_t*>(a->realData());
    for (std::size_t i = 0; i < a->numel(); ++i) s.push_back(static_cast<char>(chars[i]));
    return s;
}

void* yxCalloc(std::size_t n, std::size_t size) {
    // Zero counts are raised to 1 because calloc may return null for an empty request, which would
    // look like exhausted memory.
    void* p = std::calloc(n ? n : 1, size ? size : 1);
    try {
        yx::detail::trackScratch(p);
    } catch (const std::bad_alloc&) {
        // A block that could not be recorded is released, and the caller sees the same null as for
        // a failed calloc.
        std::free(p);
        p = nullptr;
    }
    if (!p) hostutil::noteMemoryShortfall();
    return p;
}

void yxFree(void* p) {
    if (!p) return;
    // The record goes first, so that it never refers to memory already freed.
    yx::detail::untrackScratch(p);
    std::free(p);
}

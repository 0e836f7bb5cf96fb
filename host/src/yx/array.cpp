// The host array class: storage, copying and ownership of children.
#include "libyx/yx.h"

#include <cstring>
#include <stdexcept>

#include "reclaim.h"

namespace {
// Cells and structs get 0, since their contents live in children_ and take no raw bytes.
std::size_t classElementSize(yxClassID cls) {
    switch (cls) {
        case yxLOGICAL_CLASS:
        case yxINT8_CLASS:
        case yxUINT8_CLASS: return 1;
        case yxCHAR_CLASS:
        case yxINT16_CLASS:
        case yxUINT16_CLASS: return 2;
        case yxSINGLE_CLASS:
        case yxINT32_CLASS:
        case yxUINT32_CLASS: return 4;
        case yxDOUBLE_CLASS:
        case yxINT64_CLASS:
        case yxUINT64_CLASS: return 8;
        default: return 0;
    }
}
}  // namespace

// Brings the dimensions to a standard form before sizing the storage: {} becomes 1 by 1, {5}
// becomes 5 by 1 and {2, 3, 1, 1} becomes 2 by 3. Other members rely on at least two dimensions
// being present.
yxArray_tag::yxArray_tag(yxClassID cls, std::vector<std::size_t> dims, bool complex)
    : cls_(cls), dims_(std::move(dims)), complex_(complex) {
    while (dims_.size() < 2) dims_.push_back(1);
    // Trailing singleton dimensions beyond the second are dropped, as a host does.
    while (dims_.size() > 2 && dims_.back() == 1) dims_.pop_back();
    resizeStorage();
}

yxArray_tag::yxArray_tag(const yxArray_tag& other)
    : cls_(other.cls_),
      dims_(other.dims_),
      complex_(other.complex_),
      sparse_(other.sparse_),
      real_(other.real_),
      imag_(other.imag_),
      rowIdx_(other.rowIdx_),
      colStarts_(other.colStarts_),
      fieldNames_(other.fieldNames_),
      children_(other.children_.size(), nullptr) {
    // children_ starts out all null, so the handler can delete every slot, filled or not. It has
    // to, because the destructor does not run for an object whose constructor throws.
    try {
        for (std::size_t i = 0; i < children_.size(); ++i)
            if (other.children_[i]) children_[i] = new yxArray_tag(*other.children_[i]);
    } catch (...) {
        for (yxArray_tag* c : children_) delete c;  // the copies made before memory ran out
        throw;
    }
}

yxArray_tag::~yxArray_tag() {
    for (yxArray_tag* c : children_) delete c;
}

// Folds all dimensions after the first into columns: 2 by 3 by 4 has 12.
std::size_t yxArray_tag::cols() const {
    std::size_t n = 1;
    for (std::size_t i = 1; i < dims_.size(); ++i) n *= dims_[i];
    return n;
}

std::size_t yxArray_tag::numel() const { return dims_[0] * cols(); }

std::size_t yxArray_tag::elementSize() const { return classElementSize(cls_); }

void yxArray_tag::resizeStorage() {
    const std::size_t n = numel();
    if (cls_ == yxCELL_CLASS) {
        // One empty slot per cell. A struct instead falls through with zero bytes and gets its
        // slots from setFieldNames, once the number of fields is known.
        children_.assign(n, nullptr);
        return;
    }
    const std::size_t bytes = n * elementSize();
    real_.assign(bytes, 0);
    if (complex_) imag_.assign(bytes, 0);
}

void yxArray_tag::setSparse(std::vector<std::uint64_t> rowIdx, std::vector<std::uint64_t> colStarts) {
    // Checked before any member changes, so a refused call leaves the array as it was.
    if (colStarts.size() != cols() + 1 || colStarts.back() != rowIdx.size())
        throw std::invalid_argument("inconsistent sparse storage");
    sparse_ = true;
    rowIdx_ = std::move(rowIdx);
    colStarts_ = std::move(colStarts);
    const std::size_t bytes = rowIdx_.size() * elementSize();
    real_.assign(bytes, 0);
    if (complex_) imag_.assign(bytes, 0);
}

int yxArray_tag::fieldNumber(const std::string& name) const {
    for (std::size_t f = 0; f < fieldNames_.size(); ++f)
        if (fieldNames_[f] == name) return static_cast<int>(f);
    return -1;
}

void yxArray_tag::setFieldNames(std::vector<std::string> names) {
    // A slot's position depends on the number of fields, so old children cannot be kept under new
    // names.
    for (yxArray_tag* c : children_) delete c;
    fieldNames_ = std::move(names);
    children_.assign(numel() * fieldNames_.size(), nullptr);
}

// The fields of one element lie side by side: with 3 fields, field 1 of element 2 is slot 2 * 3 +
// 1 = 7. Neither index is checked here; yxGetFieldByNumber does that.
yxArray_tag* yxArray_tag::field(std::size_t idx, int f) const {
    return children_[idx * fieldNames_.size() + static_cast<std::size_t>(f)];
}

void yxArray_tag::setField(std::size_t idx, int f, yxArray_tag* value) {
    yxArray_tag*& slot = children_[idx * fieldNames_.size() + static_cast<std::size_t>(f)];
    // Setting the same child again must stop here, or the next step would delete the very array
    // about to be stored.
    if (slot == value) return;
    if (slot) yx::detail::untrackAndDelete(slot);
    yx::detail::adopt(value);
    slot = value;
}

// The cell counterpart of setField, with the same transfer of ownership. idx must be below
// numel().
void yxArray_tag::setCell(std::size_t idx, yxArray_tag* value) {
    yxArray_tag*& slot = children_[idx];
    if (slot == value) return;
    if (slot) yx::detail::untrackAndDelete(slot);
    yx::detail::adopt(value);
    slot = value;
}

// Host arrays: the one array type of the host, used for dialog parameters,
// arguments and results of host-callable functions, and workspace variables.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum yxClassID : int {
    yxUNKNOWN_CLASS = 0,
    yxCELL_CLASS = 1,
    yxSTRUCT_CLASS = 2,
    yxLOGICAL_CLASS = 3,
    yxCHAR_CLASS = 4,
    yxDOUBLE_CLASS = 6,
    yxSINGLE_CLASS = 7,
    yxINT8_CLASS = 8,
    yxUINT8_CLASS = 9,
    yxINT16_CLASS = 10,
    yxUINT16_CLASS = 11,
    yxINT32_CLASS = 12,
    yxUINT32_CLASS = 13,
    yxINT64_CLASS = 14,
    yxUINT64_CLASS = 15,
};

enum yxComplexity : int { yxREAL = 0, yxCOMPLEX = 1 };

// One host array. Numeric, logical and char data are stored column-major as
// raw elements of the class (char as 16-bit code units); complex numeric data
// keeps the imaginary part in a separate block. Sparse arrays (double or
// logical) are column-compressed: the nonzero values, one row index per value
// and N+1 column starts. Struct arrays hold M*N*nfields owned arrays; cell
// arrays hold M*N owned arrays. Copying an array copies everything it owns.
class yxArray_tag {
public:
    yxArray_tag(yxClassID cls, std::vector<std::size_t> dims, bool complex);
    yxArray_tag(const yxArray_tag& other);
    yxArray_tag& operator=(const yxArray_tag&) = delete;
    ~yxArray_tag();

    yxClassID classId() const { return cls_; }
    bool isComplex() const { return complex_; }
    bool isSparse() const { return sparse_; }
    std::size_t numDims() const { return dims_.size(); }
    const std::size_t* get_dimensions() const { return dims_.data(); }
    std::size_t rows() const { return dims_[0]; }
    std::size_t cols() const;  // product of the trailing dimensions
    std::size_t numel() const;
    std::size_t elementSize() const;

    void* realData() { return real_.data(); }
    const void* realData() const { return real_.data(); }
    void* imagData() { return complex_ ? imag_.data() : nullptr; }
    const void* imagData() const { return complex_ ? imag_.data() : nullptr; }

    // Sparse storage.
    std::size_t nnz() const { return sparse_ ? colStarts_.back() : 0; }
    const std::uint64_t* rowIndices() const { return rowIdx_.data(); }
    const std::uint64_t* columnStarts() const { return colStarts_.data(); }
    void setSparse(std::vector<std::uint64_t> rowIdx, std::vector<std::uint64_t> colStarts);

    // Struct storage.
    int numFields() const { return static_cast<int>(fieldNames_.size()); }
    const std::string& fieldName(int f) const { return fieldNames_[static_cast<std::size_t>(f)]; }
    int fieldNumber(const std::string& name) const;
    void setFieldNames(std::vector<std::string> names);
    yxArray_tag* field(std::size_t idx, int f) const;
    void setField(std::size_t idx, int f, yxArray_tag* value);  // takes ownership

    // Cell storage.
    yxArray_tag* cell(std::size_t idx) const { return children_[idx]; }
    void setCell(std::size_t idx, yxArray_tag* value);  // takes ownership

private:
    void resizeStorage();

    yxClassID cls_;
    std::vector<std::size_t> dims_;
    bool complex_;
    bool sparse_ = false;
    std::vector<unsigned char> real_;
    std::vector<unsigned char> imag_;
    std::vector<std::uint64_t> rowIdx_;
    std::vector<std::uint64_t> colStarts_;
    std::vector<std::string> fieldNames_;
    std::vector<yxArray_tag*> children_;  // struct fields or cells, owned
};

using yxArray = yxArray_tag;

// Creation. Every creator returns a zero-filled array, or null on failure.
yxArray_tag* yxCreateDoubleScalar(double value);
yxArray_tag* yxCreateDoubleMatrix_700(int m, int n, int cplx);
yxArray_tag* yxCreateDoubleMatrix_730(std::size_t m, std::size_t n, int cplx);
yxArray_tag* yxCreateNumericArray_700(int ndim, const int* dims, int classId, int cplx);
yxArray_tag* yxCreateNumericArray_730(std::size_t ndim, const std::size_t* dims, int classId, int cplx);
yxArray_tag* yxCreateNumericMatrix_730(std::size_t m, std::size_t n, int classId, int cplx);
yxArray_tag* yxCreateLogicalMatrix_730(std::size_t m, std::size_t n);
yxArray_tag* yxCreateStructMatrix_700(int m, int n, int nfields, const char** fieldNames);
yxArray_tag* yxCreateCellMatrix_730(std::size_t m, std::size_t n);
yxArray_tag* yxCreateString(const char* text);
// Sparse double or logical matrix from column-compressed storage; values has
// one entry per row index (double for yxDOUBLE_CLASS, 0/1 bytes for logical).
yxArray_tag* yxCreateSparse(std::size_t m, std::size_t n, int classId, const std::vector<std::uint64_t>& rowIdx,
                            const std::vector<std::uint64_t>& colStarts, const void* values);
yxArray_tag* yxDuplicateArray(const yxArray_tag* a);
void yxDestroyArray(yxArray_tag* a);

// Queries.
std::size_t yxGetNumberOfElements(const yxArray_tag* a);
std::size_t yxGetM(const yxArray_tag* a);
std::size_t yxGetN(const yxArray_tag* a);
std::size_t yxGetNumberOfDimensions(const yxArray_tag* a);
const std::size_t* yxGetDimensions(const yxArray_tag* a);
int yxGetClassId(const yxArray_tag* a);
std::size_t yxGetElementSize(const yxArray_tag* a);
bool yxIsEmpty(const yxArray_tag* a);
bool yxIsNumeric(const yxArray_tag* a);
bool yxIsComplex(const yxArray_tag* a);
bool yxIsSparse(const yxArray_tag* a);
bool yxIsDouble(const yxArray_tag* a);
bool yxIsSingle(const yxArray_tag* a);
bool yxIsLogical(const yxArray_tag* a);
bool yxIsChar(const yxArray_tag* a);
bool yxIsStruct(const yxArray_tag* a);
bool yxIsCell(const yxArray_tag* a);
bool yxIsInt32(const yxArray_tag* a);

// Data access.
double* yxGetPr(const yxArray_tag* a);       // real double data (null for other classes)
double* yxGetPi(const yxArray_tag* a);       // imaginary double data (null when real)
void* yxGetData(const yxArray_tag* a);       // raw real data of any class
void* yxGetImagData(const yxArray_tag* a);   // raw imaginary data of any class
double yxGetScalar(const yxArray_tag* a);    // element 0 as double; 0.0 when empty
double yxGetRealElementAsDouble(const yxArray_tag* a, std::size_t i);
double yxGetImagElementAsDouble(const yxArray_tag* a, std::size_t i);
const std::uint64_t* yxGetSparseRowIndices(const yxArray_tag* a);
const std::uint64_t* yxGetSparseColumnStarts(const yxArray_tag* a);
std::size_t yxGetNzmax(const yxArray_tag* a);

// Structs and strings.
int yxGetNumberOfFields(const yxArray_tag* a);
const char* yxGetFieldNameByNumber(const yxArray_tag* a, int field);
int yxGetFieldNumber(const yxArray_tag* a, const char* name);
yxArray_tag* yxGetFieldByNumber(const yxArray_tag* a, std::size_t idx, int field);
void yxSetFieldByNumber_700(yxArray_tag* s, int idx, int field, yxArray_tag* value);
int yxGetString_700(const yxArray_tag* a, char* buf, int buflen);  // 0 on success
std::string yxGetStdString(const yxArray_tag* a);

// Scratch memory of host-callable functions.
void* yxCalloc(std::size_t n, std::size_t size);
void yxFree(void* p);

// Per-call reclamation, used by the host's call driver: while a scope is
// open, every array created and every yxCalloc block is recorded; closing the
// scope frees whatever was not released, except the arrays kept.
namespace yx {
class CallScope {
public:
    CallScope();
    ~CallScope();  // frees everything still recorded
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
    // The array outlives the scope (a result handed back to the caller).
    void keep(yxArray_tag* a);
};
}  // namespace yx

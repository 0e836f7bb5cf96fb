// Types of the code-generation IR. Types are interned: equal types are the
// same object, so they compare by pointer and live as long as the process.
#pragma once

#include <cstdint>
#include <string>

namespace CG {

class ScalarType;
struct TypeMaker;

class Type {
public:
    enum class Kind { Scalar, Complex, Matrix, Pointer };
    virtual ~Type() = default;
    Kind kind() const { return kind_; }
    // Checked down-cast to the scalar type; null when this is not scalar.
    static const ScalarType* cast(const Type* t);
    // C-like spelling for messages and comments.
    virtual std::string describe() const = 0;

protected:
    explicit Type(Kind k) : kind_(k) {}

private:
    Kind kind_;
};

// Double, single, boolean, or a binary-point integer type (built-in integer
// types are the fraction-length-0 members of 8, 16 or 32 bits).
class ScalarType : public Type {
public:
    enum class Base { Double, Single, Bool, Fixed };
    Base base() const { return base_; }
    bool isFloat() const { return base_ == Base::Double || base_ == Base::Single; }
    bool isFixed() const { return base_ == Base::Fixed; }
    bool isBool() const { return base_ == Base::Bool; }
    // Built-in integer (int8 .. uint32, plus int64 from C promotion).
    bool isBuiltinInt() const { return builtin_; }
    bool isSigned() const { return signed_; }
    int wordLength() const { return wl_; }
    int fractionLength() const { return fl_; }
    std::string describe() const override;

private:
    friend struct TypeMaker;
    ScalarType(Base b, bool sgn, int wl, int fl, bool builtin)
        : Type(Kind::Scalar), base_(b), signed_(sgn), wl_(wl), fl_(fl), builtin_(builtin) {}
    Base base_;
    bool signed_;
    int wl_;
    int fl_;
    bool builtin_;
};

class ComplexType : public Type {
public:
    const ScalarType* element() const { return elem_; }
    std::string describe() const override;

private:
    friend class TypeFactory;
    explicit ComplexType(const ScalarType* e) : Type(Kind::Complex), elem_(e) {}
    const ScalarType* elem_;
};

// One-dimensional array; length -1 means "not fixed at generation time".
class MatrixType : public Type {
public:
    const Type* element() const { return elem_; }
    int64_t length() const { return len_; }
    std::string describe() const override;

private:
    friend class TypeFactory;
    MatrixType(const Type* e, int64_t n) : Type(Kind::Matrix), elem_(e), len_(n) {}
    const Type* elem_;
    int64_t len_;
};

class PointerType : public Type {
public:
    const Type* target() const { return target_; }
    std::string describe() const override;

private:
    friend class TypeFactory;
    explicit PointerType(const Type* t) : Type(Kind::Pointer), target_(t) {}
    const Type* target_;
};

class TypeFactory {
public:
    static const ScalarType* doubleT();
    static const ScalarType* singleT();
    static const ScalarType* boolT();
    static const ScalarType* intT(bool isSigned, int bits);  // built-in 8/16/32/64
    static const ScalarType* targetIntType() { return intT(true, 32); }
    // Binary-point type, word length 1..128 (a 0-fraction 8/16/32-bit type
    // is still a fixed-point type, not the built-in integer).
    static const ScalarType* fixedT(bool isSigned, int wl, int fl);
    static const ComplexType* complexT(const ScalarType* e);
    static const MatrixType* matrixT(const Type* e, int64_t n);
    static const PointerType* pointerT(const Type* t);
    // Data-type ids 0..8; null for any other id.
    static const ScalarType* builtinForId(int id);
};

struct TypeTools {
    // The real scalar element type (strips matrix, pointer and complex).
    static const ScalarType* scalarBase(const Type* t);
    // The element type of an array (or t itself when it is not an array).
    static const Type* elementOf(const Type* t);
    static bool isComplex(const Type* t);
    // A built-in integer type as the binary-point type of the same format
    // (also as the element of a complex, array or pointer type); any other
    // type itself.
    static const Type* binaryPointOf(const Type* t);
};

struct SingleType {
    static bool isa(const Type* t) { return t == TypeFactory::singleT(); }
};
struct DoubleType {
    static bool isa(const Type* t) { return t == TypeFactory::doubleT(); }
};

}  // namespace CG

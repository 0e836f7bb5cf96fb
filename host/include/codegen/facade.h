// The construction facade: expression handles, operators and typed builders
// (namespace CG), as the generators derived from SIGEMIT::CoreCtx use them.
#pragma once

#include <codegen/builder.h>
#include <codegen/fxpmodes.h>

#include <cstdint>
#include <vector>

namespace CG {

class CoreConstructionFacade;

// A function callable from generated code: intrinsic, library function or
// host run-time service. Handles are interned and live for the process.
class FcnHandle {
public:
    enum class Kind { Intrinsic, Library, HostService };
    FcnHandle(Kind k, int id, const Type* t, std::string name) : kind(k), id(id), type(t), name(std::move(name)) {}
    Kind kind;
    int id;
    const Type* type;
    std::string name;
};

class IntrinsicFcn : public FcnHandle {
public:
    using FcnHandle::FcnHandle;
    // ids: 6 cos, 7 sin, 11 tanh, 13 exp, 14 log, 15 log10, 16 sqrt, 17 ceil,
    // 18 abs, 22 floor, 23 pow, 24 fmod, 25 atan2(imaginary, real).
    static IntrinsicFcn* lookup(void* context, int id, const Type* t);
};

class LibraryFcn : public FcnHandle {
public:
    using FcnHandle::FcnHandle;
    // id 2: the agreement check (value, expected).
    static LibraryFcn* lookup(void* context, int id, const Type* t);
};

class CoreConstructionFacade {
public:
    // Expression handle: an IR expression plus the builder whose modes
    // apply, and what it holds: a signal value (made by or held as NumVal,
    // NumRef), an index or counter (IdxVal, IdxRef), or neither (constants,
    // and what neither made). An operator's result holds a value when an
    // operand does, else an index when an operand does.
    class ExprH {
    public:
        enum class Role : std::uint8_t { Plain, Value, Index };
        ExprH() = default;
        ExprH(ExprP e, Builder* b, Role r = Role::Plain) : e_(std::move(e)), b_(b), role_(r) {}
        ExprH(double v) : e_(rules::untypedConst(v)) {}
        ExprH(int v) : e_(rules::intConst(v, TypeFactory::intT(true, 32))) {}
        const ExprP& expr() const { return e_; }
        Builder* builder() const { return b_; }
        Role role() const { return role_; }
        const Type* getValType() const { return e_ ? e_->type : nullptr; }
        explicit operator bool() const { return static_cast<bool>(e_); }

    protected:
        // h held as r (a constant stays plain: it decides nothing)
        ExprH(const ExprH& h, Role r) : ExprH(h) { role_ = h.e_ && h.e_->op == Op::Const ? Role::Plain : r; }
        ExprP e_;
        Builder* b_ = nullptr;
        Role role_ = Role::Plain;
    };
    using ExprHRef = ExprH;

    class NumVal : public ExprH {
    public:
        NumVal() = default;
        NumVal(ExprP e, Builder* b) : NumVal(ExprH(std::move(e), b)) {}
        NumVal(double v) : ExprH(v) {}
        NumVal(int v) : ExprH(v) {}
        NumVal(const ExprH& h) : ExprH(h, Role::Value) {}
    };
    class IdxVal : public ExprH {
    public:
        IdxVal() = default;
        IdxVal(ExprP e, Builder* b) : IdxVal(ExprH(std::move(e), b)) {}
        IdxVal(double v) : ExprH(v) {}
        IdxVal(int v) : ExprH(v) {}
        IdxVal(const ExprH& h) : ExprH(h, Role::Index) {}
    };

    // Assignable references: operator= builds the assignment expression (it
    // exists once appended); [] gives an element; re()/im() the parts.
    class NumRef : public NumVal {
    public:
        using NumVal::NumVal;
        NumRef(const ExprH& h) : NumVal(h) {}
        NumRef(const NumRef&) = default;
        ExprH operator=(const ExprH& v) const;
        ExprH operator=(const NumRef& v) const { return operator=(static_cast<const ExprH&>(v)); }
        ExprH operator=(double v) const { return operator=(ExprH(v)); }
        ExprH operator=(int v) const { return operator=(ExprH(v)); }
        NumRef operator[](const ExprH& i) const;
        NumRef operator[](int i) const { return operator[](ExprH(i)); }
        NumRef re() const;
        NumRef im() const;
    };
    class IdxRef : public IdxVal {
    public:
        using IdxVal::IdxVal;
        IdxRef(const ExprH& h) : IdxVal(h) {}
        IdxRef(const IdxRef&) = default;
        ExprH operator=(const ExprH& v) const;
        ExprH operator=(const IdxRef& v) const { return operator=(static_cast<const ExprH&>(v)); }
        ExprH operator=(double v) const { return operator=(ExprH(v)); }
        ExprH operator=(int v) const { return operator=(ExprH(v)); }
        IdxRef operator[](const ExprH& i) const;
        IdxRef operator[](int i) const { return operator[](ExprH(i)); }
        IdxRef re() const;
        IdxRef im() const;
    };

    class ConstFactory {
    public:
        explicit ConstFactory(Builder* b) : b_(b) {}
        NumVal doubleNaNConst(void*) const;
    private:
        Builder* b_;
    };

    explicit CoreConstructionFacade(Builder* b) : b_(b) {}
    virtual ~CoreConstructionFacade() = default;
    Builder* builder() const { return b_; }
    void* context() const { return b_->context(); }

    // types
    const Type* sint32T() const { return TypeFactory::intT(true, 32); }
    const Type* uint32T() const { return TypeFactory::intT(false, 32); }
    const Type* sint8T() const { return TypeFactory::intT(true, 8); }
    const Type* doubleT() const { return TypeFactory::doubleT(); }
    const Type* singleT() const { return TypeFactory::singleT(); }
    const Type* boolT() const { return TypeFactory::boolT(); }
    const Type* complexT(const Type* t) const;
    const Type* pointerT(const Type* t) const { return TypeFactory::pointerT(t); }
    const Type* staticUnknownMatrixT(const Type* t) const { return TypeFactory::matrixT(t, -1); }
    const Type* staticMatrixT(const Type* t, int64_t n) const { return TypeFactory::matrixT(t, n); }

    // constants
    IdxVal idxConst(int64_t v, const Type* t) const;
    NumVal numConst(double v, const Type* t) const;
    NumVal constE(double v) const { return NumVal(rules::untypedConst(v), b_); }
    ConstFactory constFactory() const { return ConstFactory(b_); }

    // arithmetic modes
    void setNumRoundingMode(fxpModeRounding_tag r) { b_->modes().rounding = static_cast<int>(r); }
    void setNumOverflowMode(fxpModeOverflow_tag o) { b_->modes().overflow = static_cast<int>(o); }
    fxpModeRounding_tag getNumRoundingMode() const { return static_cast<fxpModeRounding_tag>(b_->modes().rounding); }
    fxpModeOverflow_tag getNumOverflowMode() const { return static_cast<fxpModeOverflow_tag>(b_->modes().overflow); }
    void setDefaultProdType(const Type* t) { b_->modes().prodType = Type::cast(t); }
    void setDefaultAccumType(const Type* t) { b_->modes().accumType = Type::cast(t); }

    // typed builders
    ExprH shiftLeft(const ExprH& a, const ExprH& n, const Type* t) const;
    ExprH shiftRightArith(const ExprH& a, const ExprH& n, const Type* t = nullptr) const;
    ExprH shiftRightLogic(const ExprH& a, const ExprH& n, const Type* t) const;
    ExprH bitwiseAnd(const ExprH& a, const ExprH& b) const;
    ExprH bitwiseOr(const ExprH& a, const ExprH& b) const;
    ExprH bitwiseXor(const ExprH& a, const ExprH& b) const;
    ExprH logicalCondition(const ExprH& c, const ExprH& a, const ExprH& b, void* = nullptr) const;
    NumVal complex(const ExprH& re, const ExprH& im, void* = nullptr) const;
    NumVal complexConjugate(const ExprH& x) const;
    NumVal complexReal(const ExprH& x) const;
    NumVal complexImag(const ExprH& x) const;
    ExprH cast(const ExprH& v, const Type* t) const;
    NumVal multiply(const ExprH& a, const ExprH& b, const Type* t) const;
    NumVal multiply(const ExprH& a, const ExprH& b, const Type* partialT, const Type* productT) const;
    NumVal add(const ExprH& a, const ExprH& b, const Type* t) const;
    NumVal division(const ExprH& num, const ExprH& den, const Type* t) const;
    NumVal normSq(const ExprH& x, void* = nullptr, void* = nullptr) const;
    // Built-in integer values read in the binary-point type of their format
    // (other values as they are; binaryPointT maps a type the same way).
    // Products, sums, differences, negations and conjugates of such values
    // are formed exactly and take the current rounding and overflow modes
    // where they are assigned or converted, as fixed-point values do; C's
    // integer rules would wrap them at 32 bits. The operators, add and
    // normSq read every value this way (index arithmetic keeps C's rules).
    NumVal asBinaryPoint(const ExprH& x) const;
    const Type* binaryPointT(const Type* t) const { return TypeTools::binaryPointOf(t); }
    ExprH addressOf(const ExprH& v) const;
    NumRef derefToRef(const ExprH& p) const;

protected:
    ExprH wrap(ExprP e, ExprH::Role r = ExprH::Role::Plain) const { return ExprH(std::move(e), b_, r); }
    Builder* b_;
};

class CoreAnalysisFacade {
public:
    virtual ~CoreAnalysisFacade() = default;
    bool isComplex(const Type* t) const { return TypeTools::isComplex(t); }
    const Type* baseT(const Type* t) const { return TypeTools::scalarBase(t); }
};

class FixptConstructionFacade : public CoreConstructionFacade, public CoreAnalysisFacade {
public:
    using CoreConstructionFacade::CoreConstructionFacade;
};

// Operators: they only build expressions.
using ExprH = CoreConstructionFacade::ExprH;
ExprH operator+(const ExprH& a, const ExprH& b);
ExprH operator-(const ExprH& a, const ExprH& b);
ExprH operator*(const ExprH& a, const ExprH& b);
ExprH operator/(const ExprH& a, const ExprH& b);
ExprH operator%(const ExprH& a, const ExprH& b);
ExprH operator-(const ExprH& a);
ExprH operator<(const ExprH& a, const ExprH& b);
ExprH operator<=(const ExprH& a, const ExprH& b);
ExprH operator>(const ExprH& a, const ExprH& b);
ExprH operator>=(const ExprH& a, const ExprH& b);
ExprH operator==(const ExprH& a, const ExprH& b);
ExprH operator!=(const ExprH& a, const ExprH& b);
ExprH operator&&(const ExprH& a, const ExprH& b);
ExprH operator||(const ExprH& a, const ExprH& b);
ExprH operator!(const ExprH& a);
ExprH operator&(const ExprH& a, const ExprH& b);
ExprH operator|(const ExprH& a, const ExprH& b);
ExprH operator^(const ExprH& a, const ExprH& b);
ExprH operator>>(const ExprH& a, const ExprH& n);  // arithmetic shift in the operand's type
ExprH operator<<(const ExprH& a, const ExprH& n);
// prefix ++ / -- and compound assignments: assignment expressions
ExprH operator++(const ExprH& a);
ExprH operator--(const ExprH& a);
ExprH operator+=(const ExprH& a, const ExprH& b);
ExprH operator-=(const ExprH& a, const ExprH& b);
ExprH operator*=(const ExprH& a, const ExprH& b);
ExprH operator/=(const ExprH& a, const ExprH& b);
ExprH operator%=(const ExprH& a, const ExprH& b);

}  // namespace CG

/*
 * Builds expression trees from handle operations: each operator or facade method unwraps its
 * operands with need, which throws on an empty handle, lets the rules namespace make the node, and
 * wraps that node in a new handle. Besides the expression, a handle carries a role and possibly a
 * builder. The free operators find builder and modes through their operands, while most facade
 * methods take the modes from b_. Role decides between the value rules and the general rules, and
 * is passed on so that a chain of operators keeps choosing consistently. Function handles for
 * intrinsics and library calls come from process-wide tables guarded by a mutex.
 */
#include "expr_handle.h"
#include <codegen/facade.h>
#include <codegen/cg_runtime.h>

#include <cmath>

#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace CG {

using detail::need;

namespace {

// The left operand's builder wins and the right one is asked only when the left has none. If
// neither has a builder, default modes apply instead of an error.
Modes modesOf(const ExprH& a, const ExprH& b)
{
    if (a.builder()) return a.builder()->modes();
    if (b.builder()) return b.builder()->modes();
    return Modes{};
}
// Picks by the same order as modesOf, so a result carries the builder whose modes shaped it. The
// result is null when neither operand has a builder; the next operator can then still take one
// from its other operand.
Builder* builderOf(const ExprH& a, const ExprH& b) { return a.builder() ? a.builder() : b.builder(); }


using Role = ExprH::Role;

// What an operator's result holds: a value when an operand does, else an
// index when an operand does.
Role roleOf(const ExprH& a, const ExprH& b)
{
    if (a.role() == Role::Value || b.role() == Role::Value) return Role::Value;
    if (a.role() == Role::Index || b.role() == Role::Index) return Role::Index;
    return Role::Plain;
}

// Only a Value role selects valueBinary; Index and Plain share rules::binary. So Index + Plain
// goes through binary and stays Index, while Index + Value goes through valueBinary and becomes
// Value. Comparisons and logical operators come through here too, so comparing two values yields a
// handle whose role is again Value.
ExprH bin(Op op, const ExprH& a, const ExprH& b)
{
    const Role r = roleOf(a, b);
    const Modes m = modesOf(a, b);
    ExprP e = r == Role::Value ? rules::valueBinary(op, need(a), need(b), m) : rules::binary(op, need(a), need(b), m);
    return ExprH(std::move(e), builderOf(a, b), r);
}

// Same choice as bin, for operators that also write to a. The right operand counts as well: a
// Plain target with a Value on the right uses valueCompound.
ExprH comp(Op op, const ExprH& a, const ExprH& b)
{
    const Role r = roleOf(a, b);
    const Modes m = modesOf(a, b);
    ExprP e = r == Role::Value ? rules::valueCompound(op, need(a), need(b), m) : rules::compound(op, need(a), need(b), m);
    return ExprH(std::move(e), builderOf(a, b), r);
}

// Returns one shared object per key. The table is a static of the template, so each T has its own,
// and it owns the objects until the program ends: callers must not delete the pointer. Types are
// compared by address, so two type objects with equal content would get separate entries.
template <class T>
T* intern(FcnHandle::Kind k, int id, const Type* t, const std::string& name)
{
    static std::mutex mutex;
    static std::map<std::tuple<int, int, const Type*, std::string>, std::unique_ptr<T>> table;
    std::lock_guard<std::mutex> lock(mutex);
    // A new key first creates an empty slot. If constructing T throws, the slot stays null and the
    // next call with that key tries again.
    auto& slot = table[{static_cast<int>(k), id, t, name}];
    if (!slot) slot = std::make_unique<T>(k, id, t, name);
    return slot.get();
}

}  // namespace

// The expression built here is thrown away; it is a trial call with zero arguments, so an id or
// type for which the rules throw never gets an interned handle. Ids 23, 24 and 25 are tried with
// two arguments, the others with one.
IntrinsicFcn* IntrinsicFcn::lookup(void*, int id, const Type* t)
{
    rules::intrinsic(id, t, std::vector<ExprP>(id == 23 || id == 24 || id == 25 ? 2 : 1, rules::untypedConst(0)), Modes{});
    return intern<IntrinsicFcn>(Kind::Intrinsic, id, t, "");
}

LibraryFcn* LibraryFcn::lookup(void*, int id, const Type* t)
{
    if (id != 2) throw GenError("unknown library function " + std::to_string(id));
    return intern<LibraryFcn>(Kind::Library, id, t, "");
}

using CCF = CoreConstructionFacade;

// Assigning does not rebind the handle. It builds an assign expression with this reference as the
// target, which is why the operator can be const.
ExprH CCF::NumRef::operator=(const ExprH& v) const { return ExprH(rules::assign(need(*this), need(v), modesOf(*this, v)), builderOf(*this, v)); }
// The element is again a reference with the same builder, so calls can be chained and still be
// assigned to, as in x[i].re() = v.
CCF::NumRef CCF::NumRef::operator[](const ExprH& i) const { return NumRef(ExprH(rules::element(need(*this), need(i)), b_)); }
CCF::NumRef CCF::NumRef::re() const { return NumRef(ExprH(rules::part(Op::Re, need(*this)), b_)); }
CCF::NumRef CCF::NumRef::im() const { return NumRef(ExprH(rules::part(Op::Im, need(*this)), b_)); }
ExprH CCF::IdxRef::operator=(const ExprH& v) const { return ExprH(rules::assign(need(*this), need(v), modesOf(*this, v)), builderOf(*this, v)); }
CCF::IdxRef CCF::IdxRef::operator[](const ExprH& i) const { return IdxRef(ExprH(rules::element(need(*this), need(i)), b_)); }
CCF::IdxRef CCF::IdxRef::re() const { return IdxRef(ExprH(rules::part(Op::Re, need(*this)), b_)); }
CCF::IdxRef CCF::IdxRef::im() const { return IdxRef(ExprH(rules::part(Op::Im, need(*this)), b_)); }

CCF::NumVal CCF::ConstFactory::doubleNaNConst(void*) const
{
    Expr e;
    e.op = Op::Const;
    e.type = TypeFactory::doubleT();
    e.dval = NAN;
    return NumVal(makeExpr(std::move(e)), b_);
}

const Type* CCF::complexT(const Type* t) const
{
    const ScalarType* s = Type::cast(t);
    if (!s) throw GenError("complexT of a non-scalar type");
    return TypeFactory::complexT(s);
}

// For plain integer types the value never passes through double, so a constant beyond 2^53 does
// not lose low bits to rounding before it is fitted to the word length.
CCF::IdxVal CCF::idxConst(int64_t v, const Type* t) const
{
    const ScalarType* s = Type::cast(t);
    if (s && !s->isFloat() && s->fractionLength() == 0 && !s->isBool()) {
        cg_i128 w = cg_fx_wrap(v, s->wordLength(), s->isSigned());
        return IdxVal(rules::intConst(static_cast<int64_t>(w), s), b_);
    }
    // Bool, floating-point, fractional and non-scalar types end up here. The value becomes a
    // double first, which is exact for magnitudes up to 2^53.
    return IdxVal(rules::typedConst(static_cast<double>(v), t, b_->modes()), b_);
}

CCF::NumVal CCF::numConst(double v, const Type* t) const { return NumVal(rules::typedConst(v, t, b_->modes()), b_); }

// The role follows the shifted operand alone, so an index shifted by a value stays an index. The
// other two shifts work alike.
ExprH CCF::shiftLeft(const ExprH& a, const ExprH& n, const Type* t) const
{
    return wrap(rules::shift(Op::Shl, need(a), need(n), Type::cast(t), b_->modes()), a.role());
}
ExprH CCF::shiftRightArith(const ExprH& a, const ExprH& n, const Type* t) const
{
    return wrap(rules::shift(Op::Shra, need(a), need(n), Type::cast(t), b_->modes()), a.role());
}
ExprH CCF::shiftRightLogic(const ExprH& a, const ExprH& n, const Type* t) const
{
    return wrap(rules::shift(Op::Shrl, need(a), need(n), Type::cast(t), b_->modes()), a.role());
}
// The bitwise methods delegate to the operators, so modes and builder come from the operands here,
// not from b_.
ExprH CCF::bitwiseAnd(const ExprH& a, const ExprH& b) const { return a & b; }
ExprH CCF::bitwiseOr(const ExprH& a, const ExprH& b) const { return a | b; }
ExprH CCF::bitwiseXor(const ExprH& a, const ExprH& b) const { return a ^ b; }
// The role comes from the two alternatives; a Value condition that selects between two indices
// still gives an Index.
ExprH CCF::logicalCondition(const ExprH& c, const ExprH& a, const ExprH& b, void*) const
{
    return wrap(rules::select(need(c), need(a), need(b), b_->modes()), roleOf(a, b));
}
CCF::NumVal CCF::complex(const ExprH& re, const ExprH& im, void*) const { return wrap(rules::makeComplex(need(re), need(im), b_->modes())); }
CCF::NumVal CCF::complexConjugate(const ExprH& x) const { return wrap(rules::conj(need(x))); }
CCF::NumVal CCF::complexReal(const ExprH& x) const { return wrap(rules::part(Op::Re, need(x))); }
CCF::NumVal CCF::complexImag(const ExprH& x) const { return wrap(rules::part(Op::Im, need(x))); }
ExprH CCF::cast(const ExprH& v, const Type* t) const { return wrap(rules::convert(need(v), t, b_->modes()), v.role()); }
// One type serves for both the partial products and the final product; the next overload takes
// them separately.
CCF::NumVal CCF::multiply(const ExprH& a, const ExprH& b, const Type* t) const
{
    return wrap(rules::multiply(need(a), need(b), t, t, b_->modes()));
}
CCF::NumVal CCF::multiply(const ExprH& a, const ExprH& b, const Type* partialT, const Type* productT) const
{
    return wrap(rules::multiply(need(a), need(b), partialT, productT, b_->modes()));
}
CCF::NumVal CCF::add(const ExprH& a, const ExprH& b, const Type* t) const { return wrap(rules::add(need(a), need(b), t, b_->modes())); }
CCF::NumVal CCF::division(const ExprH& num, const ExprH& den, const Type* t) const
{
    return wrap(rules::divide(need(num), need(den), t, b_->modes()));
}
CCF::NumVal CCF::normSq(const ExprH& x, void*, void*) const { return wrap(rules::normSq(need(x))); }
CCF::NumVal CCF::asBinaryPoint(const ExprH& x) const
{
    return wrap(rules::asBinaryPoint(rules::scalarize(need(x))));
}
ExprH CCF::addressOf(const ExprH& v) const { return wrap(rules::addressOf(need(v)), v.role()); }
// Returning a reference lets the pointed-at object stand on the left of an assignment.
CCF::NumRef CCF::derefToRef(const ExprH& p) const { return NumRef(wrap(rules::deref(need(p)))); }

ExprH operator+(const ExprH& a, const ExprH& b) { return bin(Op::Add, a, b); }
ExprH operator-(const ExprH& a, const ExprH& b) { return bin(Op::Sub, a, b); }
ExprH operator*(const ExprH& a, const ExprH& b) { return bin(Op::Mul, a, b); }
ExprH operator/(const ExprH& a, const ExprH& b) { return bin(Op::Div, a, b); }
ExprH operator%(const ExprH& a, const ExprH& b) { return bin(Op::Rem, a, b); }
ExprH operator-(const ExprH& a)
{
    const Modes m = modesOf(a, a);
    ExprP e = a.role() == Role::Value ? rules::valueUnary(Op::Neg, need(a), m) : rules::unary(Op::Neg, need(a), m);
    return ExprH(std::move(e), a.builder(), a.role());
}
ExprH operator<(const ExprH& a, const ExprH& b) { return bin(Op::Lt, a, b); }
ExprH operator<=(const ExprH& a, const ExprH& b) { return bin(Op::Le, a, b); }
ExprH operator>(const ExprH& a, const ExprH& b) { return bin(Op::Gt, a, b); }
ExprH operator>=(const ExprH& a, const ExprH& b) { return bin(Op::Ge, a, b); }
ExprH operator==(const ExprH& a, const ExprH& b) { return bin(Op::Eq, a, b); }
ExprH operator!=(const ExprH& a, const ExprH& b) { return bin(Op::Ne, a, b); }
ExprH operator&&(const ExprH& a, const ExprH& b) { return bin(Op::LAnd, a, b); }
ExprH operator||(const ExprH& a, const ExprH& b) { return bin(Op::LOr, a, b); }
// Uses the general unary rule whatever the operand's role is, and does not hand that role on,
// unlike unary minus.
ExprH operator!(const ExprH& a) { return ExprH(rules::unary(Op::Not, need(a), modesOf(a, a)), a.builder()); }
ExprH operator&(const ExprH& a, const ExprH& b) { return bin(Op::BitAnd, a, b); }
ExprH operator|(const ExprH& a, const ExprH& b) { return bin(Op::BitOr, a, b); }
ExprH operator^(const ExprH& a, const ExprH& b) { return bin(Op::BitXor, a, b); }
// Builds an arithmetic shift for every operand type; a logical one needs shiftRightLogic. No
// result type is requested, hence the nullptr.
ExprH operator>>(const ExprH& a, const ExprH& n)
{
    return ExprH(rules::shift(Op::Shra, need(a), need(n), nullptr, modesOf(a, n)), builderOf(a, n), a.role());
}
ExprH operator<<(const ExprH& a, const ExprH& n)
{
    return ExprH(rules::shift(Op::Shl, need(a), need(n), nullptr, modesOf(a, n)), builderOf(a, n), a.role());
}
// Exactly a += 1, so role and modes are chosen as for any other compound assignment.
ExprH operator++(const ExprH& a) { return comp(Op::Add, a, ExprH(1)); }
ExprH operator--(const ExprH& a) { return comp(Op::Sub, a, ExprH(1)); }
ExprH operator+=(const ExprH& a, const ExprH& b) { return comp(Op::Add, a, b); }
ExprH operator-=(const ExprH& a, const ExprH& b) { return comp(Op::Sub, a, b); }
ExprH operator*=(const ExprH& a, const ExprH& b) { return comp(Op::Mul, a, b); }
ExprH operator/=(const ExprH& a, const ExprH& b) { return comp(Op::Div, a, b); }
ExprH operator%=(const ExprH& a, const ExprH& b) { return comp(Op::Rem, a, b); }

}  // namespace CG

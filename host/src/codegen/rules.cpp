// Typing rules: every operator call becomes a typed node whose operands have
// already been converted to the type the node computes in.
#include <codegen/builder.h>
#include <codegen/cg_runtime.h>
#include <codegen/fixpt_width_error.h>

#include <algorithm>
#include <cmath>

namespace CG {

ExprP makeExpr(Expr e) { return std::make_shared<const Expr>(std::move(e)); }

namespace rules {

namespace {

using TF = TypeFactory;

const ScalarType* sc(const Type* t) { return Type::cast(t); }

bool isComplexT(const Type* t) { return t && t->kind() == Type::Kind::Complex; }

const ScalarType* realBase(const Type* t)
{
    if (isComplexT(t)) return static_cast<const ComplexType*>(t)->element();
    return sc(t);
}

// An integer-like scalar: built-in integer or boolean (C promotion applies).
bool isCInt(const ScalarType* t) { return t && (t->isBool() || (t->isFixed() && t->isBuiltinInt())); }

const ScalarType* cPromote(const ScalarType* a, const ScalarType* b)
{
    auto rank = [](const ScalarType* t) { return t->isBool() ? 32 : std::max(32, t->wordLength()); };
    int bits = std::max(rank(a), rank(b));
    bool aU = !a->isBool() && !a->isSigned() && a->wordLength() >= 32 && a->wordLength() == bits;
    bool bU = !b->isBool() && !b->isSigned() && b->wordLength() >= 32 && b->wordLength() == bits;
    return TF::intT(!(aU || bU), bits);
}

// A scalar seen as a binary-point type (booleans as u1).
struct Fx {
    bool sgn;
    int wl, fl;
};
Fx fxOf(const ScalarType* t)
{
    if (t->isBool()) return {false, 1, 0};
    return {t->isSigned(), t->wordLength(), t->fractionLength()};
}

const ScalarType* fixedChecked(bool sgn, int wl, int fl)
{
    // intermediates up to 256 bits, signed two's complement in generated code:
    // an unsigned value needs one bit more there, its sign
    const int needed = sgn ? wl : wl + 1;
    if (needed > kWidestFixptIntermediate) throw FixptWidthError(needed);
    return TF::fixedT(sgn, std::max(wl, 1), fl);
}

const ScalarType* widerFloat(const ScalarType* a, const ScalarType* b)
{
    if (a && a->isFloat() && b && b->isFloat())
        return (a == TF::doubleT() || b == TF::doubleT()) ? TF::doubleT() : TF::singleT();
    if (a && a->isFloat()) return a;
    return b;
}

// The type two values meet in without loss: the wider floating type; C's
// usual conversions for built-in integers; else the smallest binary-point
// type holding both exactly.
const ScalarType* commonScalar(const ScalarType* a, const ScalarType* b)
{
    if (a == b) return a;
    if (a->isFloat() || b->isFloat()) return widerFloat(a, b);
    if (isCInt(a) && isCInt(b)) return cPromote(a, b);
    Fx fa = fxOf(a), fb = fxOf(b);
    bool sgn = fa.sgn || fb.sgn;
    int fl = std::max(fa.fl, fb.fl);
    int ia = fa.wl - fa.fl + ((sgn && !fa.sgn) ? 1 : 0);
    int ib = fb.wl - fb.fl + ((sgn && !fb.sgn) ? 1 : 0);
    return fixedChecked(sgn, std::max(ia, ib) + fl, fl);
}

ExprP cast(ExprP v, const Type* to, const Modes& m)
{
    if (v->type == to) return v;
    Expr e;
    e.op = Op::Cast;
    e.type = to;
    e.args = {std::move(v)};
    e.rounding = m.rounding;
    e.overflow = m.overflow;
    return makeExpr(std::move(e));
}

ExprP node(Op op, const Type* t, std::vector<ExprP> args)
{
    Expr e;
    e.op = op;
    e.type = t;
    e.args = std::move(args);
    return makeExpr(std::move(e));
}

// Lossless move of a fixed value into a wider container or finer scale.
ExprP widen(ExprP v, const ScalarType* to)
{
    Modes exact;
    return cast(std::move(v), to, exact);
}

// A signed binary-point type on the grid of a fixed-point type t (its
// fraction length, one bit wider) that holds the constant v exactly; null
// when t is not a binary-point type or v is not on that grid.
const ScalarType* gridType(double v, const ScalarType* t)
{
    if (!t->isFixed() || t->isBuiltinInt() || !std::isfinite(v)) return nullptr;
    const double k = std::ldexp(v, t->fractionLength());
    const int wl = std::min(t->wordLength() + 1, 64);
    if (k != std::floor(k) || std::fabs(k) > std::ldexp(1.0, wl - 2)) return nullptr;
    return TF::fixedT(true, wl, t->fractionLength());
}

// Whether the exact sums of a complex quotient of parts of these types
// need more than 128 bits while each part is a signed 128-bit stored
// integer: the quotient helper forms them in 256 bits.
bool quotientNeedsWideSums(const ScalarType* num, const ScalarType* den)
{
    auto fits128 = [](const ScalarType* t) { return t->isFixed() && t->wordLength() <= (t->isSigned() ? 128 : 127); };
    return fits128(num) && fits128(den) && std::max(num->wordLength(), den->wordLength()) + den->wordLength() >= 128;
}

bool isArithmetic(Op op) { return op == Op::Add || op == Op::Sub || op == Op::Mul || op == Op::Div || op == Op::Rem; }
bool isComparison(Op op) { return op >= Op::Lt && op <= Op::Ne; }

// The binary-point type in which two fixed-point values meet for `op`: the
// finer fraction, the wider integer part, one more integer bit for a sum.
// Whether a sum of x and y needs no carry bit: y is unsigned and lies wholly
// below the unit of x's last bit (its largest value, below 2^(wl - fl), at
// most 2^-fl of x), so that x's largest value plus y's stays below x's next
// power of two and x's smallest plus y's smallest (0) is x's.
bool addsBelowLastBit(const Fx& x, const Fx& y) { return !y.sgn && y.wl - y.fl <= -x.fl; }

const ScalarType* fixedMeetingType(Op op, const ScalarType* sa, const ScalarType* sb)
{
    Fx fa = fxOf(sa), fb = fxOf(sb);
    bool sgn = fa.sgn || fb.sgn || op == Op::Sub;
    int fl = std::max(fa.fl, fb.fl);
    int ia = fa.wl - fa.fl + ((sgn && !fa.sgn) ? 1 : 0);
    int ib = fb.wl - fb.fl + ((sgn && !fb.sgn) ? 1 : 0);
    const bool carry = isArithmetic(op) && !(op == Op::Add && (addsBelowLastBit(fa, fb) || addsBelowLastBit(fb, fa)));
    int ibits = std::max(ia, ib) + (carry ? 1 : 0);
    return fixedChecked(sgn, ibits + fl, fl);
}

// One part of a complex fixed-point product, ac - bd or ad + bc, from its
// two part products: their exact sum, built-in integers too (never C's
// promoted arithmetic, which wraps), for the caller to quantise once.
ExprP complexPartSum(Op op, ExprP x, ExprP y)
{
    const ScalarType* t = fixedMeetingType(op, realBase(x->type), realBase(y->type));
    return node(op, t, {widen(std::move(x), t), widen(std::move(y), t)});
}

}  // namespace

const ScalarType* valueScalar(const ExprP& e) { return TypeTools::scalarBase(e->type); }

ExprP asBinaryPoint(ExprP v)
{
    const ScalarType* s = realBase(v->type);
    if (!s || !s->isBuiltinInt() || s->isBool()) return v;
    const Type* t = TypeTools::binaryPointOf(v->type);
    return convert(std::move(v), t, Modes{});
}

ExprP intConst(int64_t v, const ScalarType* t)
{
    Expr e;
    e.op = Op::Const;
    e.type = t;
    e.isIntConst = true;
    e.ival = v;
    e.dval = static_cast<double>(v);
    return makeExpr(std::move(e));
}

ExprP untypedConst(double v)
{
    Expr e;
    e.op = Op::Const;
    e.type = TF::doubleT();
    e.untyped = true;
    e.dval = v;
    return makeExpr(std::move(e));
}

ExprP typedConst(double v, const Type* t, const Modes& m)
{
    const ScalarType* s = realBase(t);
    if (!s) throw GenError("constant of a non-scalar type");
    Expr e;
    e.op = Op::Const;
    e.type = s;
    if (s->isFloat()) {
        e.dval = s == TF::singleT() ? static_cast<double>(static_cast<float>(v)) : v;
    } else if (s->isBool()) {
        e.isIntConst = true;
        e.ival = (v != 0) ? 1 : 0;
    } else {
        e.isIntConst = true;
        cg_i128 q = cg_d2fx(v, s->fractionLength(), s->wordLength(), s->isSigned());
        if (q > INT64_MAX || q < INT64_MIN) throw GenError("constant whose stored integer exceeds 64 bits");
        e.ival = static_cast<int64_t>(q);
    }
    ExprP c = makeExpr(std::move(e));
    if (isComplexT(t)) return makeComplex(c, typedConst(0.0, s, m), m);
    return c;
}

ExprP varRef(Var* v)
{
    Expr e;
    e.op = Op::VarRef;
    e.type = v->type;
    e.var = v;
    return makeExpr(std::move(e));
}

bool isLvalue(const ExprP& e)
{
    switch (e->op) {
    case Op::VarRef: return true;
    case Op::Elem: return true;
    case Op::Re:
    case Op::Im: return isLvalue(e->args[0]);
    default: return false;
    }
}

ExprP element(ExprP base, ExprP index)
{
    const Type* t = base->type;
    const Type* elem = nullptr;
    if (t->kind() == Type::Kind::Matrix) elem = static_cast<const MatrixType*>(t)->element();
    else if (t->kind() == Type::Kind::Pointer) elem = static_cast<const PointerType*>(t)->target();
    else if (index->op == Op::Const && index->ival == 0) return base;  // x[0] of a scalar
    else throw GenError("indexing a value that is not an array");
    const ScalarType* it = sc(index->type);
    if (!it || it->isFloat() || (it->isFixed() && it->fractionLength() != 0))
        index = convert(index, TF::intT(true, 32), Modes{});
    return node(Op::Elem, elem, {std::move(base), std::move(index)});
}

ExprP scalarize(ExprP v)
{
    if (v->type && v->type->kind() == Type::Kind::Matrix) {
        auto* m = static_cast<const MatrixType*>(v->type);
        if (m->length() == 1) return element(v, intConst(0, TF::intT(true, 32)));
        throw GenError("an array of " + std::to_string(m->length()) + " elements used as a scalar value");
    }
    return v;
}

ExprP part(Op reOrIm, ExprP v)
{
    v = scalarize(std::move(v));
    if (!isComplexT(v->type)) {
        if (reOrIm == Op::Re) return v;
        return typedConst(0.0, v->type, Modes{});
    }
    // a part of a value just made: that part itself (a complex value of
    // parts wider than 128 bits has no C type of its own)
    if (v->op == Op::MakeComplex) return v->args[reOrIm == Op::Re ? 0 : 1];
    return node(reOrIm, realBase(v->type), {v});
}

ExprP convert(ExprP v, const Type* to, const Modes& m)
{
    v = scalarize(std::move(v));
    if (v->type == to) return v;
    if (isComplexT(to)) {
        const ScalarType* tb = realBase(to);
        if (isComplexT(v->type))
            return makeComplex(convert(part(Op::Re, v), tb, m), convert(part(Op::Im, v), tb, m), m);
        return makeComplex(convert(v, tb, m), typedConst(0.0, tb, m), m);
    }
    if (isComplexT(v->type)) return convert(part(Op::Re, v), to, m);  // the real part
    if (!sc(to)) throw GenError("conversion to " + to->describe());
    if (v->op == Op::Const && v->untyped) return typedConst(v->dval, to, m);
    return cast(std::move(v), to, m);
}

ExprP makeComplex(ExprP re, ExprP im, const Modes& m)
{
    re = scalarize(std::move(re));
    im = scalarize(std::move(im));
    const ScalarType* a = sc(re->type);
    const ScalarType* b = sc(im->type);
    if (!a || !b) throw GenError("complex() of non-scalar parts");
    const ScalarType* t = re->untyped ? b : (im->untyped ? a : commonScalar(a, b));
    if (t->isBool()) t = TF::intT(true, 32);
    return node(Op::MakeComplex, TF::complexT(t), {convert(re, t, m), convert(im, t, m)});
}

ExprP conj(ExprP v)
{
    v = scalarize(std::move(v));
    if (!isComplexT(v->type)) return v;
    // the negated imaginary part exact, built-in integers too (C's int32
    // negation would wrap the most negative value onto itself)
    if (!realBase(v->type)->isFloat())
        return makeComplex(part(Op::Re, v), unary(Op::Neg, asBinaryPoint(part(Op::Im, v)), Modes{}), Modes{});
    return node(Op::Conj, v->type, {v});
}

ExprP unary(Op op, ExprP a, const Modes& m)
{
    a = scalarize(std::move(a));
    if (op == Op::Not) return node(Op::Not, TF::boolT(), {std::move(a)});
    const ScalarType* s = realBase(a->type);
    if (op == Op::Neg) {
        if (a->op == Op::Const && a->untyped) return untypedConst(-a->dval);
        if (isComplexT(a->type) && !s->isFloat()) return makeComplex(unary(Op::Neg, part(Op::Re, a), m), unary(Op::Neg, part(Op::Im, a), m), m);
        if (isComplexT(a->type) || s->isFloat()) return node(Op::Neg, a->type, {a});
        if (isCInt(s)) {
            const ScalarType* t = cPromote(s, s);
            return node(Op::Neg, t, {convert(a, t, m)});
        }
        Fx f = fxOf(s);
        const ScalarType* t = fixedChecked(true, f.wl + 1, f.fl);
        return node(Op::Neg, t, {widen(a, t)});
    }
    if (op == Op::BitNot) {
        if (!isCInt(s)) throw GenError("bitwise not of a non-integer");
        const ScalarType* t = cPromote(s, s);
        return node(Op::BitNot, t, {convert(a, t, m)});
    }
    throw GenError("unsupported unary operator");
}

ExprP binary(Op op, ExprP a, ExprP b, const Modes& m)
{
    a = scalarize(std::move(a));
    b = scalarize(std::move(b));
    if (op == Op::LAnd || op == Op::LOr) {
        return node(op, TF::boolT(), {convert(a, TF::boolT(), m), convert(b, TF::boolT(), m)});
    }
    bool cplx = isComplexT(a->type) || isComplexT(b->type);
    const ScalarType* sa = realBase(a->type);
    const ScalarType* sb = realBase(b->type);
    if (!sa || !sb) throw GenError("operator on a non-scalar value");

    if (op == Op::BitAnd || op == Op::BitOr || op == Op::BitXor) {
        auto toInt = [&](ExprP& x, const ScalarType*& s) {
            if (!isCInt(s)) {
                x = convert(x, TF::intT(true, 32), m);
                s = TF::intT(true, 32);
            }
        };
        toInt(a, sa);
        toInt(b, sb);
        const ScalarType* t = cPromote(sa, sb);
        return node(op, t, {convert(a, t, m), convert(b, t, m)});
    }

    if (cplx) {
        if (op == Op::Rem) throw GenError("remainder of complex values");
        const ScalarType* t = a->untyped ? sb : (b->untyped ? sa : widerFloat(sa, sb));
        if (isComparison(op) && op != Op::Eq && op != Op::Ne) throw GenError("ordering comparison of complex values");
        if (!t->isFloat()) {
            // fixed point: the parts by the real rules (full precision, default types)
            bool ca = isComplexT(a->type), cb = isComplexT(b->type);
            ExprP ar = part(Op::Re, a), ai = part(Op::Im, a), br = part(Op::Re, b), bi = part(Op::Im, b);
            switch (op) {
            case Op::Eq: return binary(Op::LAnd, binary(Op::Eq, ar, br, m), binary(Op::Eq, ai, bi, m), m);
            case Op::Ne: return binary(Op::LOr, binary(Op::Ne, ar, br, m), binary(Op::Ne, ai, bi, m), m);
            case Op::Add:
            case Op::Sub:
                if (!ca) return makeComplex(binary(op, ar, br, m), op == Op::Sub ? unary(Op::Neg, bi, m) : bi, m);
                if (!cb) return makeComplex(binary(op, ar, br, m), ai, m);
                return makeComplex(binary(op, ar, br, m), binary(op, ai, bi, m), m);
            case Op::Mul: {
                // Each part of the product enters the default accumulator
                // type before anything adds to it: a real value times a
                // complex one, a part product; complex times complex, the
                // exact sum of two part products (ac - bd, ad + bc).
                auto intoAccum = [&](ExprP p) {
                    return m.accumType && !m.accumType->isFloat() ? cast(std::move(p), m.accumType, m) : p;
                };
                auto mul = [&](ExprP x, ExprP y) { return binary(Op::Mul, std::move(x), std::move(y), m); };
                if (!ca) return makeComplex(intoAccum(mul(ar, br)), intoAccum(mul(ar, bi)), m);
                if (!cb) return makeComplex(intoAccum(mul(ar, br)), intoAccum(mul(ai, br)), m);
                return makeComplex(intoAccum(complexPartSum(Op::Sub, mul(ar, br), mul(ai, bi))),
                                   intoAccum(complexPartSum(Op::Add, mul(ar, bi), mul(ai, br))), m);
            }
            default: throw GenError("complex fixed-point operator (use division())");
            }
        }
        auto conv = [&](ExprP x) {
            return isComplexT(x->type) ? convert(x, TF::complexT(t), m) : convert(x, t, m);
        };
        a = conv(a);
        b = conv(b);
        if (isComparison(op)) {
            a = convert(a, TF::complexT(t), m);
            b = convert(b, TF::complexT(t), m);
            return node(op, TF::boolT(), {a, b});
        }
        return node(op, TF::complexT(t), {a, b});
    }

    // Untyped double constants: exact comparison; otherwise adopt the other
    // operand's floating type (or its fixed-point type).
    if (a->untyped && b->untyped) {
        a = convert(a, TF::doubleT(), m);
        b = convert(b, TF::doubleT(), m);
        sa = sb = TF::doubleT();
    }
    if (isComparison(op) && (a->untyped || b->untyped)) {
        const ScalarType* other = a->untyped ? sb : sa;
        ExprP& c = a->untyped ? a : b;
        if (const ScalarType* g = gridType(c->dval, other)) {
            // on the operand's own grid: compared exactly by the fixed-point
            // rules below (a double could round or underflow the operand)
            c = convert(c, g, m);
            sa = realBase(a->type);
            sb = realBase(b->type);
        } else {
            return node(op, TF::boolT(), {convert(a, TF::doubleT(), m), convert(b, TF::doubleT(), m)});
        }
    }
    if (a->untyped || b->untyped) {
        bool first = a->untyped;
        ExprP& c = first ? a : b;
        const ScalarType* other = first ? sb : sa;
        const ScalarType* ct = other->isFloat() ? other : TF::doubleT();
        if (other->isFixed() && !other->isBuiltinInt()) {
            // the constant as a signed binary-point value fine enough to be
            // exact in the operand's word length, in at most 64 bits (63
            // fraction bits below its leading bit hold any double exactly)
            int e = 0;
            std::frexp(c->dval, &e);
            int fl = std::max(other->fractionLength(), other->wordLength() - 1 - e);
            if (c->dval == 0) fl = other->fractionLength();
            else if (e + 1 + fl > 64) fl = 63 - e;
            int wl = std::clamp(e + 1 + fl, 2, 64);
            ct = TF::fixedT(true, wl, fl);
        }
        c = convert(c, ct, m);
        sa = realBase(a->type);
        sb = realBase(b->type);
    }

    if (sa->isFloat() || sb->isFloat()) {
        const ScalarType* t = widerFloat(sa, sb);
        // default product and accumulator types of the filter emitters
        if (op == Op::Mul && m.prodType && m.prodType->isFloat()) t = m.prodType;
        if ((op == Op::Add || op == Op::Sub) && m.accumType && m.accumType->isFloat()) t = m.accumType;
        a = convert(a, t, m);
        b = convert(b, t, m);
        if (isComparison(op)) return node(op, TF::boolT(), {a, b});
        if (op == Op::Rem) throw GenError("% on floating values (use intrinsic 24)");
        return node(op, t, {a, b});
    }

    if (isCInt(sa) && isCInt(sb)) {
        const ScalarType* t = cPromote(sa, sb);
        a = convert(a, t, m);
        b = convert(b, t, m);
        if (isComparison(op)) return node(op, TF::boolT(), {a, b});
        return node(op, t, {a, b});
    }

    // Fixed point: full precision, optionally quantised to the default types.
    Fx fa = fxOf(sa), fb = fxOf(sb);
    if (op == Op::Div || op == Op::Rem) throw GenError("/ and % on fixed-point values (use division())");
    if (op == Op::Mul) {
        bool sgn = fa.sgn || fb.sgn;
        const ScalarType* t = fixedChecked(sgn, fa.wl + fb.wl, fa.fl + fb.fl);
        ExprP p = node(Op::Mul, t, {widen(a, fixedChecked(sgn, t->wordLength(), fa.fl)),
                                    widen(b, fixedChecked(sgn, t->wordLength(), fb.fl))});
        if (m.prodType && !m.prodType->isFloat()) return cast(p, m.prodType, m);
        return p;
    }
    const ScalarType* t = fixedMeetingType(op, sa, sb);
    ExprP x = widen(a, t), y = widen(b, t);
    if (isComparison(op)) return node(op, TF::boolT(), {x, y});
    ExprP s = node(op, t, {x, y});
    if (m.accumType && !m.accumType->isFloat()) return cast(s, m.accumType, m);
    return s;
}

ExprP assign(ExprP target, ExprP value, const Modes& m)
{
    if (!isLvalue(target)) throw GenError("assignment to a value that is not a reference");
    if (target->type->kind() == Type::Kind::Matrix) {
        // whole-array assignment: broadcast a one-element source, copy an equal-length one
        auto* mt = static_cast<const MatrixType*>(target->type);
        if (value->type->kind() == Type::Kind::Matrix) {
            auto* mv = static_cast<const MatrixType*>(value->type);
            if (mv->length() != 1 && mv->length() != mt->length())
                throw GenError("whole-array assignment of unequal lengths");
            if (mv->length() == 1) value = scalarize(value);
        }
        if (value->type->kind() != Type::Kind::Matrix) value = convert(value, mt->element(), m);
        Expr e;
        e.op = Op::Assign;
        e.type = target->type;
        e.args = {target, value};
        e.rounding = m.rounding;
        e.overflow = m.overflow;
        return makeExpr(std::move(e));
    }
    return node(Op::Assign, target->type, {target, convert(value, target->type, m)});
}

ExprP compound(Op op, ExprP target, ExprP value, const Modes& m)
{
    return assign(target, binary(op, target, value, m), m);
}

ExprP valueBinary(Op op, ExprP a, ExprP b, const Modes& m)
{
    if (op != Op::Add && op != Op::Sub && op != Op::Mul) return binary(op, std::move(a), std::move(b), m);
    return binary(op, asBinaryPoint(scalarize(std::move(a))), asBinaryPoint(scalarize(std::move(b))), m);
}

ExprP valueUnary(Op op, ExprP a, const Modes& m)
{
    if (op != Op::Neg) return unary(op, std::move(a), m);
    return unary(op, asBinaryPoint(scalarize(std::move(a))), m);
}

ExprP valueCompound(Op op, ExprP target, ExprP value, const Modes& m)
{
    return assign(target, valueBinary(op, target, std::move(value), m), m);
}

ExprP shift(Op op, ExprP a, ExprP n, const ScalarType* t, const Modes& m)
{
    a = scalarize(std::move(a));
    if (!t) {
        t = realBase(a->type);
        if (isCInt(t)) t = cPromote(t, t);
    }
    if (!t || t->isFloat() || t->isBool()) throw GenError("shift in a non-integer type");
    return node(op, t, {convert(a, t, m), convert(n, TF::intT(true, 32), m)});
}

ExprP select(ExprP c, ExprP a, ExprP b, const Modes& m)
{
    a = scalarize(std::move(a));
    b = scalarize(std::move(b));
    const Type* t = a->untyped ? b->type : a->type;
    if (!a->untyped && !b->untyped && a->type != b->type) {
        const ScalarType* sa = realBase(a->type);
        const ScalarType* sb = realBase(b->type);
        const ScalarType* j = commonScalar(sa, sb);
        t = (isComplexT(a->type) || isComplexT(b->type)) ? static_cast<const Type*>(TF::complexT(j)) : j;
    }
    return node(Op::Select, t, {convert(c, TF::boolT(), m), convert(a, t, m), convert(b, t, m)});
}

ExprP multiply(ExprP a, ExprP b, const Type* partialT, const Type* productT, const Modes& m)
{
    // Each product and the sum of two partial products is exact before it
    // is put into its type, built-in integers included.
    a = asBinaryPoint(scalarize(std::move(a)));
    b = asBinaryPoint(scalarize(std::move(b)));
    if (isComplexT(a->type) && isComplexT(b->type)) {
        const ScalarType* pt = realBase(partialT);
        const ScalarType* qt = realBase(productT);
        auto p = [&](ExprP x, ExprP y) { return convert(binary(Op::Mul, x, y, Modes{m.rounding, m.overflow}), pt, m); };
        auto partSum = [&](Op op, ExprP x, ExprP y) {
            if (pt->isFloat()) return convert(binary(op, std::move(x), std::move(y), Modes{m.rounding, m.overflow}), qt, m);
            return convert(complexPartSum(op, std::move(x), std::move(y)), qt, m);
        };
        ExprP ar = part(Op::Re, a), ai = part(Op::Im, a), br = part(Op::Re, b), bi = part(Op::Im, b);
        ExprP re = partSum(Op::Sub, p(ar, br), p(ai, bi));
        ExprP im = partSum(Op::Add, p(ar, bi), p(ai, br));
        return makeComplex(re, im, m);
    }
    Modes plain{m.rounding, m.overflow};
    // a real type names the base of a complex product, as above
    if (isComplexT(a->type) || isComplexT(b->type)) productT = TF::complexT(realBase(productT));
    return convert(binary(Op::Mul, a, b, plain), productT, m);
}

ExprP add(ExprP a, ExprP b, const Type* t, const Modes& m)
{
    return convert(valueBinary(Op::Add, std::move(a), std::move(b), Modes{m.rounding, m.overflow}), t, m);
}

ExprP divide(ExprP a, ExprP b, const Type* t, const Modes& m)
{
    a = scalarize(std::move(a));
    b = scalarize(std::move(b));
    const ScalarType* s = realBase(t);
    if (s->isFloat()) {
        if (isComplexT(a->type) || isComplexT(b->type)) {
            const Type* ct = TF::complexT(s);
            ExprP num = convert(a, isComplexT(a->type) ? ct : static_cast<const Type*>(s), m);
            if (isComplexT(b->type)) return node(Op::Div, ct, {convert(num, ct, m), convert(b, ct, m)});
            return node(Op::Div, ct, {num, convert(b, s, m)});
        }
        return node(Op::Div, s, {convert(a, s, m), convert(b, s, m)});
    }
    if (isComplexT(b->type)) {
        // (a + bi) / (c + di) = ((ac + bd) + (bc - ad)i) / (c^2 + d^2), the
        // parts formed exactly and each quotient quantised once
        Modes exact{m.rounding, m.overflow};
        ExprP ar = asBinaryPoint(part(Op::Re, a)), ai = asBinaryPoint(part(Op::Im, a));
        ExprP br = asBinaryPoint(part(Op::Re, b)), bi = asBinaryPoint(part(Op::Im, b));
        if (quotientNeedsWideSums(valueScalar(ar), valueScalar(br))) {
            auto quotientPart = [&](int which) {
                ExprP q = node(Op::QuotientPart, s, {ar, ai, br, bi});
                Expr e = *q;
                e.ival = which;
                e.rounding = m.rounding;
                e.overflow = m.overflow;
                return makeExpr(std::move(e));
            };
            return makeComplex(quotientPart(0), quotientPart(1), m);
        }
        ExprP dd = binary(Op::Add, binary(Op::Mul, br, br, exact), binary(Op::Mul, bi, bi, exact), exact);
        ExprP nre = binary(Op::Add, binary(Op::Mul, ar, br, exact), binary(Op::Mul, ai, bi, exact), exact);
        ExprP nim = binary(Op::Sub, binary(Op::Mul, ai, br, exact), binary(Op::Mul, ar, bi, exact), exact);
        return makeComplex(divide(nre, dd, s, m), divide(nim, dd, s, m), m);
    }
    // a complex numerator over a real divisor: each part divided as a real
    // value is, the result complex of the given type
    if (isComplexT(a->type)) return makeComplex(divide(part(Op::Re, a), b, s, m), divide(part(Op::Im, a), b, s, m), m);
    if (isCInt(s) && isCInt(realBase(a->type)) && isCInt(realBase(b->type)) && s->isBuiltinInt())
        return convert(binary(Op::Div, a, b, m), s, m);
    // fixed point: exact quotient quantised to t with the current modes
    Expr e;
    e.op = Op::Div;
    e.type = s;
    auto asFx = [&](ExprP x) {
        const ScalarType* xs = realBase(x->type);
        if (xs->isFloat()) throw GenError("fixed-point division of a floating operand");
        return x;
    };
    e.args = {asFx(a), asFx(b)};
    e.rounding = m.rounding;
    e.overflow = m.overflow;
    return makeExpr(std::move(e));
}

ExprP normSq(ExprP v)
{
    // the products and their sum exact, built-in integers too
    v = asBinaryPoint(scalarize(std::move(v)));
    const ScalarType* s = realBase(v->type);
    if (!s->isFloat()) {
        if (!isComplexT(v->type)) return binary(Op::Mul, v, v, Modes{});
        ExprP re = part(Op::Re, v), im = part(Op::Im, v);
        return binary(Op::Add, binary(Op::Mul, re, re, Modes{}), binary(Op::Mul, im, im, Modes{}), Modes{});
    }
    if (!isComplexT(v->type)) return node(Op::Mul, s, {v, v});
    return node(Op::NormSq, s, {v});
}

ExprP intrinsic(int id, const Type* t, std::vector<ExprP> args, const Modes& m)
{
    const ScalarType* s = realBase(t);
    if (!s) throw GenError("intrinsic of a non-scalar type");
    size_t want = (id == 23 || id == 24 || id == 25) ? 2 : 1;
    static const int known[] = {6, 7, 11, 13, 14, 15, 16, 17, 18, 22, 23, 24, 25};
    if (std::find(std::begin(known), std::end(known), id) == std::end(known))
        throw GenError("unknown intrinsic id " + std::to_string(id));
    if (args.size() != want) throw GenError("intrinsic " + std::to_string(id) + " takes " + std::to_string(want) + " arguments");
    const ScalarType* rt = s;
    bool intSafe = id == 18 || id == 17 || id == 22;
    if (!s->isFloat() && !intSafe) rt = TF::doubleT();
    if (s->isFixed() && s->fractionLength() != 0 && id != 18) rt = TF::doubleT();
    for (auto& a : args) {
        a = scalarize(a);
        if (isComplexT(a->type)) throw GenError("intrinsic " + std::to_string(id) + " of a complex value");
        a = convert(a, rt, m);
    }
    Expr e;
    e.op = Op::Intrinsic;
    e.ival = id;
    e.type = rt;
    e.args = std::move(args);
    return makeExpr(std::move(e));
}

ExprP addressOf(ExprP v)
{
    const Type* t = v->type;
    if (t->kind() == Type::Kind::Matrix) t = static_cast<const MatrixType*>(t)->element();
    return node(Op::AddressOf, TF::pointerT(t), {std::move(v)});
}

ExprP deref(ExprP p)
{
    if (p->type->kind() != Type::Kind::Pointer) return p;
    const Type* t = static_cast<const PointerType*>(p->type)->target();
    if (t->kind() == Type::Kind::Matrix) return node(Op::Deref, TF::matrixT(static_cast<const MatrixType*>(t)->element(), -1), {p});
    return node(Op::Deref, TF::matrixT(t, -1), {p});
}

}  // namespace rules
}  // namespace CG

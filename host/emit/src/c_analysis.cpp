/*
 * Answers the questions about the IR that decide how it may be printed, by walking expressions and
 * statements recursively. collectUse is the base: countedLoop relies on it to show that a loop
 * body leaves the counter alone, and onlyLoopCounter in turn tests statements with countedLoop.
 * intConstant and valueRange give an empty result when a cast or an operation might leave its
 * type's range, so a result can serve as proof, provided the ranges handed in are right.
 * substitute returns a new block, which shares the expressions that do not mention the variable.
 */
#include "c_analysis.h"

#include <codegen/builder.h>

namespace emit::detail {

using CG::Expr;
using CG::ExprP;
using CG::Op;
using CG::ScalarType;
using CG::Stmt;

namespace {

// Gives null for all but built-in integers, so callers use it as a test as well as a cast.
// Booleans are left out because a conversion to one tests for zero instead of keeping the value.
const ScalarType* intType(const CG::Type* t)
{
    const ScalarType* s = CG::Type::cast(t);
    if (!s || s->isFloat() || s->isBool() || !s->isBuiltinInt()) return nullptr;
    return s;
}

// The bounds are formed in 128 bits so that those of 64-bit types do not overflow. Eight bits give
// -128..127 signed and 0..255 unsigned.
std::pair<__int128, __int128> typeRange(const ScalarType* s)
{
    const int w = s->wordLength();
    if (s->isSigned()) return {-(static_cast<__int128>(1) << (w - 1)), (static_cast<__int128>(1) << (w - 1)) - 1};
    return {0, (static_cast<__int128>(1) << w) - 1};
}

// The expression without integer casts that keep every value.
const ExprP& stripWidening(const ExprP& e)
{
    if (e->op != Op::Cast) return e;
    const ScalarType* to = intType(e->type);
    const ScalarType* from = intType(e->args[0]->type);
    if (!to || !from) return e;
    auto [fl, fh] = typeRange(from);
    auto [tl, th] = typeRange(to);
    // A cast from int32 to int64 is removed, one from int64 to int32 stays. The result refers into
    // e, so it must not outlive that expression.
    return fl >= tl && fh <= th ? stripWidening(e->args[0]) : e;
}

bool isVar(const ExprP& e, const CG::Var* v) { return e->op == Op::VarRef && e->var == v; }

void useTarget(const ExprP& t, VarUse& use)
{
    switch (t->op) {
    case Op::VarRef: use.written.insert(t->var); break;
    case Op::Elem:
        // the array (or pointer) itself is read to find the element
        collectUse(t->args[0], use);
        collectUse(t->args[1], use);
        break;
    case Op::Re:
    case Op::Im:
    case Op::Deref: useTarget(t->args[0], use); break;
    default: collectUse(t, use); break;
    }
}

}  // namespace

void collectUse(const ExprP& e, VarUse& use)
{
    if (!e) return;
    switch (e->op) {
    case Op::VarRef: use.read.insert(e->var); return;
    case Op::Assign:
        useTarget(e->args[0], use);
        collectUse(e->args[1], use);
        return;
    // Whoever holds the address could write through it, so a loop body that takes its counter's
    // address counts as writing the counter.
    case Op::AddressOf:
        collectUse(e->args[0], use);
        useTarget(e->args[0], use);
        return;
    default:
        for (const ExprP& a : e->args) collectUse(a, use);
    }
}

void collectUse(const CG::Block& b, VarUse& use)
{
    for (const Stmt& s : b) {
        collectUse(s.expr, use);
        collectUse(s.init, use);
        collectUse(s.step, use);
        collectUse(s.body, use);
        for (const auto& [cond, body] : s.branches) {
            collectUse(cond, use);
            collectUse(body, use);
        }
        collectUse(s.elseBody, use);
    }
}

// One effect anywhere below makes the whole expression impure. Intrinsics such as sqrt are not
// listed and count as pure. Unlike collectUse, this needs a non-null expression.
bool isPure(const ExprP& e)
{
    switch (e->op) {
    case Op::Assign: case Op::Outline: case Op::LibCheck: case Op::StopRequest: case Op::CompoundAssign: case Op::PreInc:
    case Op::PreDec:
        return false;
    default:
        for (const ExprP& a : e->args)
            if (!isPure(a)) return false;
        return true;
    }
}

std::optional<int64_t> intConstant(const ExprP& e)
{
    if (e->op == Op::Const && e->isIntConst && (intType(e->type) || CG::Type::cast(e->type)->isBool())) return e->ival;
    if (e->op == Op::Cast && intType(e->type)) {
        auto c = intConstant(e->args[0]);
        if (!c) return std::nullopt;
        auto [lo, hi] = typeRange(intType(e->type));
        // What a cast does to a constant that does not fit depends on its overflow mode, so there
        // is no result then: 200 cast to a signed 8-bit type gives nothing.
        if (*c >= lo && *c <= hi) return c;
    }
    return std::nullopt;
}

std::optional<std::pair<int64_t, int64_t>> valueRange(const ExprP& e, const Ranges& vars)
{
    if (auto c = intConstant(e)) return std::make_pair(*c, *c);
    const ScalarType* t = intType(e->type);
    if (!t) return std::nullopt;
    if (e->op == Op::VarRef) {
        auto it = vars.find(e->var);
        // A variable the caller gave no range for has none; the full range of its type is not used
        // instead.
        if (it == vars.end()) return std::nullopt;
        return it->second;
    }
    // A result that might leave the type gives no range, because the computed value could then
    // wrap. With i in 0..9, i * 2 + 1 has the range 1..19.
    auto fits = [&](__int128 lo, __int128 hi) -> std::optional<std::pair<int64_t, int64_t>> {
        auto [tl, th] = typeRange(t);
        if (lo < tl || hi > th) return std::nullopt;
        return std::make_pair(static_cast<int64_t>(lo), static_cast<int64_t>(hi));
    };
    if (e->op == Op::Cast) {
        auto r = valueRange(e->args[0], vars);
        if (!r || !intType(e->args[0]->type)) return std::nullopt;
        return fits(r->first, r->second);
    }
    if (e->op != Op::Add && e->op != Op::Sub && e->op != Op::Mul) return std::nullopt;
    auto a = valueRange(e->args[0], vars), b = valueRange(e->args[1], vars);
    if (!a || !b) return std::nullopt;
    // In 128 bits neither the sum nor the product of two 64-bit bounds can overflow, so fits sees
    // the exact values.
    const __int128 al = a->first, ah = a->second, bl = b->first, bh = b->second;
    if (e->op == Op::Add) return fits(al + bl, ah + bh);
    // The smallest difference takes the low end of a and the high end of b: 0..9 minus 1..3 is
    // -3..8.
    if (e->op == Op::Sub) return fits(al - bh, ah - bl);
    // With negative bounds the extremes can come from any pair of ends: -2..3 times -5..4 gives
    // 10, -8, -15 and 12, so the range is -15..12.
    const __int128 p[] = {al * bl, al * bh, ah * bl, ah * bh};
    __int128 lo = p[0], hi = p[0];
    for (__int128 x : p) {
        lo = x < lo ? x : lo;
        hi = x > hi ? x : hi;
    }
    return fits(lo, hi);
}

std::optional<CountedLoop> countedLoop(const Stmt& s)
{
    if (s.kind != Stmt::Kind::For || !s.init || !s.expr || !s.step) return std::nullopt;
    if (s.init->op != Op::Assign || s.init->args[0]->op != Op::VarRef) return std::nullopt;
    const CG::Var* v = s.init->args[0]->var;
    const ScalarType* vt = intType(v->type);
    if (!vt || v->role != CG::VarKind::Local) return std::nullopt;
    const ExprP& cond = s.expr;
    if ((cond->op != Op::Lt && cond->op != Op::Le) || !isVar(stripWidening(cond->args[0]), v)) return std::nullopt;
    // step: v = v + 1 (with casts that keep the value)
    if (s.step->op != Op::Assign || !isVar(s.step->args[0], v)) return std::nullopt;
    ExprP inc = s.step->args[1];
    if (inc->op == Op::Cast) inc = inc->args[0];
    if (inc->op != Op::Add || !isVar(stripWidening(inc->args[0]), v) || intConstant(inc->args[1]) != 1) return std::nullopt;
    VarUse use;
    collectUse(s.body, use);
    // The bound is evaluated again before each iteration, so a write to v there would disturb the
    // count just as one in the body would.
    collectUse(cond->args[1], use);
    if (use.written.count(v)) return std::nullopt;
    VarUse bound;
    collectUse(cond->args[1], bound);
    if (bound.read.count(v) || !isPure(cond->args[1])) return std::nullopt;
    CountedLoop l;
    l.var = v;
    auto first = intConstant(s.init->args[1]);
    auto end = intConstant(cond->args[1]);
    // For v = 0 and v < 10 this gives 0..9. Without two constant ends, first and last keep 0 and
    // -1 and mean nothing, so callers must look at constantBounds first.
    if (first && end) {
        l.constantBounds = true;
        l.first = *first;
        l.last = cond->op == Op::Lt ? *end - 1 : *end;
    }
    // v < bound in v's own type: v + 1 stays in range
    l.stepIsIncrement = cond->op == Op::Lt && cond->args[0]->type == v->type && cond->args[1]->type == v->type;
    return l;
}

namespace {

ExprP substituteExpr(const ExprP& e, const CG::Var* v, int64_t c)
{
    if (!e) return e;
    if (isVar(e, v)) return CG::rules::intConst(c, CG::Type::cast(v->type));
    bool changed = false;
    std::vector<ExprP> args;
    for (const ExprP& a : e->args) {
        args.push_back(substituteExpr(a, v, c));
        // A child that comes back as the same pointer was not changed. If none was, the original
        // node is returned and shared instead of copied.
        changed = changed || args.back() != a;
    }
    if (!changed) return e;
    Expr copy = *e;
    copy.args = std::move(args);
    return CG::makeExpr(std::move(copy));
}

// Looks at the statement's own expressions and leaves out nested bodies, which onlyCounter visits
// itself because it must know whether they lie inside a loop over v.
bool references(const Stmt& s, const CG::Var* v)
{
    VarUse u;
    collectUse(s.expr, u);
    collectUse(s.init, u);
    collectUse(s.step, u);
    for (const auto& br : s.branches) collectUse(br.first, u);
    return u.read.count(v) || u.written.count(v);
}

bool onlyCounter(const CG::Block& b, const CG::Var* v, bool inside)
{
    for (const Stmt& s : b) {
        auto loop = countedLoop(s);
        if (loop && loop->var == v) {
            if (inside) return false;
            // a loop that starts where the counter stands reads its value
            VarUse start;
            collectUse(s.init->args[1], start);
            if (start.read.count(v)) return false;
            if (!onlyCounter(s.body, v, true)) return false;
            continue;
        }
        // Outside a loop over v, any mention makes its value matter. Inside one no test is needed:
        // countedLoop has already refused a body that writes v, so only reads are left.
        if (!inside && references(s, v)) return false;
        if (!onlyCounter(s.body, v, inside) || !onlyCounter(s.elseBody, v, inside)) return false;
        for (const auto& br : s.branches)
            if (!onlyCounter(br.second, v, inside)) return false;
    }
    return true;
}

}  // namespace

// Each reference to v is replaced, the target of an assignment included, so the block must not
// write v.
CG::Block substitute(const CG::Block& b, const CG::Var* v, int64_t c)
{
    CG::Block out;
    for (const Stmt& s : b) {
        Stmt t = s;
        t.expr = substituteExpr(s.expr, v, c);
        t.init = substituteExpr(s.init, v, c);
        t.step = substituteExpr(s.step, v, c);
        t.body = substitute(s.body, v, c);
        t.elseBody = substitute(s.elseBody, v, c);
        for (auto& br : t.branches) {
            br.first = substituteExpr(br.first, v, c);
            br.second = substitute(br.second, v, c);
        }
        out.push_back(std::move(t));
    }
    return out;
}

bool onlyLoopCounter(const CG::Block& fcnBody, const CG::Var* v) { return onlyCounter(fcnBody, v, false); }

}  // namespace emit::detail

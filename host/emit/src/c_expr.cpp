// Expressions: natively where the types fit native integers and floating
// types, through the helpers where they do not (formats wider than 64 bits,
// requantisation, saturation, division and shifts with defined results).
#include <codegen/builder.h>
#include <emit/c_emitter.h>

#include <algorithm>
#include <map>

#include "c_printer.h"
#include "c_syntax.h"

namespace emit::detail {

using CG::Expr;
using CG::ExprP;
using CG::GenError;
using CG::Op;
using CG::ScalarType;
using CG::Type;
using CG::TypeFactory;

// Brackets printed text unless it already binds as tightly as a name, a call or a member access,
// so that it can be put next to any operator. It judges by the text alone: ctx->u0[i + 1] stays
// bare, a + b becomes (a + b). Empty text is returned as it is.
std::string operand(const std::string& s)
{
    if (s.empty()) return s;
    if (s.front() == '(') {
        // fully parenthesised?
        int depth = 0;
        // The depth first returns to 0 at the bracket that closes the opening one. In (a + b) this
        // is the last character; in (a) + (b) or the cast (int8_t)x it comes earlier, so those get
        // an outer pair.
        for (size_t i = 0; i < s.size(); ++i) {
            depth += s[i] == '(' ? 1 : s[i] == ')' ? -1 : 0;
            if (depth == 0) return i + 1 == s.size() ? s : "(" + s + ")";
        }
    }
    int depth = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        // Only characters outside all brackets count: the spaces and the + in f(a + b) are at
        // depth 1 and need no outer pair. A leading minus is at depth 0, so -1 becomes (-1).
        if (c == '(' || c == '[') ++depth;
        else if (c == ')' || c == ']') --depth;
        else if (depth == 0 && !(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' ||
                                 (c == '-' && i + 1 < s.size() && s[i + 1] == '>') || (c == '>' && i > 0 && s[i - 1] == '-')))
            return "(" + s + ")";
    }
    return s;
}

namespace {

std::string num(int64_t v) { return std::to_string(v); }

// The last arguments of every quotient helper: the quotient's format and
// modes, "fq, wl, sgn, rnd, ovf)".
std::string quotientTarget(const ScalarType* t, const Expr& e)
{
    return num(t->fractionLength()) + ", " + num(t->wordLength()) + ", " + (t->isSigned() ? "1" : "0") + ", " + num(e.rounding) + ", " +
           num(e.overflow) + ")";
}

// A scalar that C holds in a native integer of at most 64 bits.
bool native(const ScalarType* t) { return t && !t->isFloat() && (t->isBool() || t->wordLength() <= 64); }
// Widths round up to the next native size: a 12-bit format is held in 16 bits. Anything above 64
// gives 128.
int containerBits(const ScalarType* t)
{
    if (t->isBool()) return 8;
    const int w = t->wordLength();
    return w <= 8 ? 8 : w <= 16 ? 16 : w <= 32 ? 32 : w <= 64 ? 64 : 128;
}
bool isSignedT(const ScalarType* t) { return !t->isBool() && t->isSigned(); }
// operand makes the cast apply to the whole text: a + b becomes (int8_t)(a + b), not a cast of a
// alone.
std::string castTo(const std::string& ct, const std::string& x) { return "(" + ct + ")" + operand(x); }

// Range of a native container.
std::pair<__int128, __int128> containerRange(const ScalarType* t)
{
    // Callers test native first, as the shifts stay within __int128 only for containers of up to
    // 64 bits. The range is the container's, not the format's: a signed 12-bit format gives
    // -32768..32767.
    const int b = containerBits(t);
    if (isSignedT(t)) return {-(static_cast<__int128>(1) << (b - 1)), (static_cast<__int128>(1) << (b - 1)) - 1};
    return {0, (static_cast<__int128>(1) << b) - 1};
}

// The values an integer operand can take as its type says, through casts
// that keep every value (as compilers see it when they warn).
std::pair<__int128, __int128> operandRange(const ExprP& x)
{
    const ScalarType* t = base(x->type);
    auto r = containerRange(t);
    if (x->op == Op::Cast) {
        const ScalarType* f = base(x->args[0]->type);
        // With a fraction length on either side the cast could rescale the stored integer, and the
        // inner range would not carry over. Without one, a uint8 value cast to int32 keeps the
        // range 0..255.
        if (native(f) && !f->isFloat() && f->fractionLength() == 0 && t->fractionLength() == 0) {
            const auto inner = operandRange(x->args[0]);
            if (inner.first >= r.first && inner.second <= r.second) return inner;
        }
    }
    return r;
}

// C has no negative literals, and 9223372036854775808 does not fit int64_t, so the minimum is
// written as a difference.
std::string s64(int64_t v) { return v == INT64_MIN ? "(-INT64_C(9223372036854775807) - 1)" : "INT64_C(" + num(v) + ")"; }
std::string u64(uint64_t v) { return "UINT64_C(" + std::to_string(v) + ")"; }

// The result of a comparison known without evaluating x (kept if x has effects).
std::string decided(bool value, const std::string& x, bool pure)
{
    // A pure operand is dropped. One with effects still runs, as the left side of a comma
    // operator: ((void)(x), 1).
    return pure ? (value ? "1" : "0") : "((void)" + operand(x) + ", " + (value ? "1" : "0") + ")";
}

const std::map<Op, std::string>& symbols()
{
    static const std::map<Op, std::string> sym = {{Op::Add, "+"},  {Op::Sub, "-"},   {Op::Mul, "*"},    {Op::Div, "/"},
                                                  {Op::Lt, "<"},   {Op::Le, "<="},   {Op::Gt, ">"},     {Op::Ge, ">="},
                                                  {Op::Eq, "=="},  {Op::Ne, "!="},   {Op::LAnd, "&&"},  {Op::LOr, "||"},
                                                  {Op::BitAnd, "&"}, {Op::BitOr, "|"}, {Op::BitXor, "^"}};
    return sym;
}

// a < b read as b > a, and so on
Op mirrored(Op op)
{
    switch (op) {
    case Op::Lt: return Op::Gt;
    case Op::Le: return Op::Ge;
    case Op::Gt: return Op::Lt;
    case Op::Ge: return Op::Le;
    default: return op;
    }
}

// The operands are 128 bits wide, so values of different signedness compare by their mathematical
// value. Callers must pass a comparison operator, since whatever is not listed is taken as !=.
bool holds(Op op, __int128 x, __int128 c)
{
    switch (op) {
    case Op::Lt: return x < c;
    case Op::Le: return x <= c;
    case Op::Gt: return x > c;
    case Op::Ge: return x >= c;
    case Op::Eq: return x == c;
    default: return x != c;
    }
}

// A literal of value v for an operand of type t (v within its range).
std::string literalFor(__int128 v, const ScalarType* t)
{
    const int b = containerBits(t);
    // Unsigned literals of 32 bits and more carry a suffix or macro that keeps the comparison
    // unsigned. Narrower ones need none, as both sides promote to int.
    if (!isSignedT(t)) {
        if (b <= 16) return num(static_cast<int64_t>(v));
        if (b == 32) return num(static_cast<int64_t>(v)) + "u";
        return u64(static_cast<uint64_t>(v));
    }
    // The 32-bit minimum is built by subtraction because 2147483648 does not fit int. Other
    // negative values are bracketed so that they can follow an operator.
    if (b <= 32) return v < 0 ? (v == INT32_MIN ? "(-2147483647 - 1)" : "(" + num(static_cast<int64_t>(v)) + ")") : num(static_cast<int64_t>(v));
    return s64(static_cast<int64_t>(v));
}

}  // namespace

std::string Printer::storageName(const CG::Var* v) const
{
    // The key is the role and the index that setStorageName was given, so each buffer must have
    // its field name before a function that uses it is printed.
    auto it = storageNames_.find({static_cast<int>(v->role), v->index});
    if (it == storageNames_.end()) throw GenError("unbound storage " + v->name);
    return it->second;
}

std::string Printer::var(const CG::Var* v) const
{
    switch (v->role) {
    case CG::VarKind::Local:
    case CG::VarKind::FcnInput:
    case CG::VarKind::FcnOutput: {
        auto it = locals_.find(v);
        if (it == locals_.end()) throw GenError("variable \"" + v->name + "\" of another function");
        return it->second;
    }
    case CG::VarKind::InputDims:
    case CG::VarKind::OutputDims:
        // Block storage is reached through ctx, so it is refused in an outlined function. The
        // dimension number is in v->id: for input 0 and id 1 the text is ctx->u0_dims[1].
        if (outlined_) throw GenError("block storage used inside an outlined function");
        return "ctx->" + storageName(v) + "[" + std::to_string(v->id) + "]";
    default:
        if (outlined_) throw GenError("block storage used inside an outlined function");
        return "ctx->" + storageName(v);
    }
}

// Chooses the text by the kinds of the two types, and the order of the tests matters: complex
// targets, then 256-bit intermediates, boolean and floating targets, floating sources, and at last
// convertFixed. Each step relies on the earlier ones having taken their cases. x is text already
// printed. A floating source makes no use of rnd and ovf.
std::string Printer::convert(const std::string& x, const Type* from, const Type* to, int rnd, int ovf)
{
    if (from == to) return x;
    if (isComplexT(to)) {
        const ScalarType* tb = base(to);
        if (isComplexT(from)) {
            if (base(from) == tb) return x;
            return "cg_cmake_" + sfx(tb) + "(" + convert(operand(x) + ".re", base(from), tb, rnd, ovf) + ", " +
                   convert(operand(x) + ".im", base(from), tb, rnd, ovf) + ")";
        }
        return "cg_cmake_" + sfx(tb) + "(" + convert(x, from, tb, rnd, ovf) + ", 0)";
    }
    const ScalarType* f = CG::Type::cast(from);
    const ScalarType* t = CG::Type::cast(to);
    if (!f || !t) throw GenError("conversion from " + from->describe() + " to " + to->describe());
    if (wide(f) || wide(t)) {
        // Only fixed-point types have a scale here; booleans, floating types and built-in integers
        // count as having fraction length 0.
        int fs = f->isFixed() ? f->fractionLength() : 0, fd = t->isFixed() ? t->fractionLength() : 0;
        if (t->isBool()) return "(uint8_t)!cg_w_iszero(" + x + ")";
        if (t->isFloat()) return std::string(t == TypeFactory::singleT() ? "(float)cg_w_2d(" : "cg_w_2d(") + x + ", " + num(fs) + ")";
        if (f->isFloat()) throw GenError("conversion of a floating value to a 256-bit intermediate");
        if (!wide(t))
            return castTo(cScalar(t), "cg_w_quant(" + x + ", " + num(fs) + ", " + num(fd) + ", " + num(t->wordLength()) + ", " +
                                          (t->isSigned() ? "1" : "0") + ", " + num(rnd) + ", " + num(ovf) + ")");
        // A 256-bit intermediate can only be reached with an equal or finer scale, which is exact:
        // from 10 to 14 fraction bits the stored integer is shifted left by 4. A coarser one would
        // drop bits, so it is an error.
        if (fd < fs) throw GenError("narrowing conversion between 256-bit intermediates");
        std::string w = wide(f) ? x : toWide(x, f);
        return fd == fs ? w : "cg_w_shl(" + w + ", " + num(fd - fs) + ")";
    }
    if (t->isBool()) return "(uint8_t)(" + operand(x) + " != 0)";
    const std::string tc = cScalar(t);
    if (t->isFloat()) {
        if (f->isFloat() || f->isBool() || f->isBuiltinInt() || (native(f) && f->fractionLength() == 0)) return castTo(tc, x);
        // A scaled value is its stored integer times a power of two: 20 with 4 fraction bits is 20
        // * 2^-4 = 1.25.
        if (native(f))
            return std::string(t == TypeFactory::singleT() ? "ldexpf((float)" : "ldexp((double)") + operand(x) + ", " +
                   num(-f->fractionLength()) + ")";
        // These values have an unsigned helper, because from 2^127 up they would turn negative in
        // the cast to cg_i128 that the last case uses.
        if (u128(f))
            return std::string(t == TypeFactory::singleT() ? "cg_ufx2f" : "cg_ufx2d") + "((cg_u128)" + operand(x) + ", " +
                   num(f->fractionLength()) + ")";
        return std::string(t == TypeFactory::singleT() ? "cg_fx2f" : "cg_fx2d") + "((cg_i128)" + operand(x) + ", " + num(f->fractionLength()) + ")";
    }
    const std::string sg = t->isSigned() ? "1" : "0";
    if (f->isFloat()) {
        // Widening a single to double is exact, so the helpers need to accept only one floating
        // type.
        const std::string d = f == TypeFactory::doubleT() ? x : castTo("double", x);
        if (native(t)) {
            const int wl = t->wordLength();
            // Formats without fraction bits and of exactly 8, 16 or 32 bits have a helper named
            // after the width, such as cg_d2s16. The other native formats, 64-bit integers
            // included, pass their fraction and word length to a general helper.
            if (t->fractionLength() == 0 && (wl == 8 || wl == 16 || wl == 32))
                return std::string(t->isSigned() ? "cg_d2s" : "cg_d2u") + num(wl) + "(" + d + ")";
            return castTo(tc, std::string(t->isSigned() ? "cg_d2sfx(" : "cg_d2ufx(") + d + ", " + num(t->fractionLength()) + ", " +
                                  num(t->wordLength()) + ")");
        }
        return castTo(tc, "cg_d2fx(" + d + ", " + num(t->fractionLength()) + ", " + num(t->wordLength()) + ", " + sg + ")");
    }
    if (f->isBool()) return castTo(tc, x);
    return convertFixed(x, f, t, rnd, ovf);
}

// Integer or fixed-point source and target.
std::string Printer::convertFixed(const std::string& x, const ScalarType* f, const ScalarType* t, int rnd, int ovf)
{
    const std::string tc = cScalar(t), sg = t->isSigned() ? "1" : "0";
    const int fs = f->fractionLength(), fd = t->fractionLength();
    // ifs and ifd are the integer bits that the source needs and the target has. A signed target
    // needs one more for an unsigned source: a uint8 needs 9, so it fits int16 with 16 but not
    // int8 with 8.
    const int ifs = f->wordLength() - fs + ((t->isSigned() && !f->isSigned()) ? 1 : 0);
    const int ifd = t->wordLength() - fd;
    const bool rangeFits = (f->isSigned() ? t->isSigned() : true) && ifd >= ifs;
    // Nothing can be lost at either end here, so neither rounding nor overflow handling is needed,
    // just a shift. Going from 8 bits with 4 fraction bits to 16 bits with 8 compares 4 integer
    // bits with 8 and shifts by 4.
    if (fd >= fs && rangeFits) {
        if (fd == fs) return cScalar(f) == tc ? x : castTo(tc, x);
        // The inner cast extends the sign to the target's width, and the shift is then done
        // unsigned because C does not define a left shift of a negative value. The outer cast
        // brings the sign back.
        if (native(t)) return castTo(tc, "(uint64_t)" + castTo(tc, x) + " << " + num(fd - fs));
        return castTo(tc, "(cg_u128)" + castTo(tc, x) + " << " + num(fd - fs));
    }
    if (native(f) && native(t)) {
        const int wl = t->wordLength();
        // With equal scales and overflow mode 0, a cast to a built-in integer already keeps just
        // the low bits. A 12-bit format lives in 16 bits, where a cast would leave four bits too
        // many, so cg_wrap64 cuts it to its word length.
        if (fd == fs && ovf == 0) {
            if (t->isBuiltinInt()) return cScalar(f) == tc ? x : castTo(tc, x);
            return castTo(tc, "cg_wrap64((uint64_t)" + operand(x) + ", " + num(wl) + ", " + sg + ")");
        }
        if (fd == fs) {
            // saturation without a change of scale
            const __int128 hi = t->isSigned() ? (static_cast<__int128>(1) << (wl - 1)) - 1 : (static_cast<__int128>(1) << wl) - 1;
            const __int128 lo = t->isSigned() ? -(static_cast<__int128>(1) << (wl - 1)) : 0;
            // The source counts with its container's range, so the clamp is left out only if
            // everything the container can hold fits the target.
            const auto [flo, fhi] = containerRange(f);
            if (flo >= lo && fhi <= hi) return castTo(tc, x);
            // The operand's text is pasted twice below, so text with a round bracket, a ? or an =
            // is refused: a call or an assignment would run twice. A plain uint16 x into uint8
            // prints x > 255 ? 255 : (uint8_t)x, while an int32 into int8 needs both ends and goes
            // to the helper.
            if (x.find_first_of("(?=") == std::string::npos && (flo >= lo || fhi <= hi)) {
                // a plain operand clamped at one end only: a conditional
                if (flo >= lo) return operand(x) + " > " + literalFor(hi, f) + " ? " + literalFor(hi, t) + " : " + castTo(tc, x);
                return operand(x) + " < " + literalFor(lo, f) + " ? " + literalFor(lo, t) + " : " + castTo(tc, x);
            }
            if (f->isSigned()) {
                // A signed source cannot exceed INT64_MAX, so the upper limit of a uint64 target
                // may be cut to it, which lets it fit the helper's signed literal.
                const __int128 h = hi > INT64_MAX ? INT64_MAX : hi;
                return castTo(tc, "cg_sat_s64((int64_t)" + operand(x) + ", " + s64(static_cast<int64_t>(lo)) + ", " + s64(static_cast<int64_t>(h)) + ")");
            }
            return castTo(tc, "cg_sat_u64((uint64_t)" + operand(x) + ", " + u64(static_cast<uint64_t>(hi)) + ")");
        }
        // The helper is picked by the sign of the source, so that the cast to 64 bits keeps its
        // value. A change of scale also needs both fraction lengths and the rounding mode.
        const std::string q = f->isSigned() ? "cg_fxq_s((int64_t)" : "cg_fxq_u((uint64_t)";
        return castTo(tc, q + operand(x) + ", " + num(fs) + ", " + num(fd) + ", " + num(wl) + ", " + sg + ", " + num(rnd) + ", " + num(ovf) + ")");
    }
    // Such a source may not fit cg_i128, which the last case casts to, so it is widened to 256
    // bits first.
    if (u128(f))
        return castTo(tc, "cg_w_quant(" + toWide(x, f) + ", " + num(fs) + ", " + num(fd) + ", " + num(t->wordLength()) + ", " + sg + ", " +
                              num(rnd) + ", " + num(ovf) + ")");
    return castTo(tc, "cg_fx_quant((cg_i128)" + operand(x) + ", " + num(fs) + ", " + num(fd) + ", " + num(t->wordLength()) + ", " + sg + ", " +
                          num(rnd) + ", " + num(ovf) + ")");
}

// Built-in integer arithmetic wraps: in unsigned arithmetic where C's signed
// arithmetic could overflow, natively where it cannot.
std::string Printer::integerArith(const Expr& e, const std::string& sym)
{
    const ScalarType* t = CG::Type::cast(e.type);
    const std::string tc = cScalar(t);
    const int bits = containerBits(t);
    const std::string a = ex(e.args[0]), b = ex(e.args[1]);
    // For uint16, 65535 * 65535 is 4294836225, above the largest int, and signed overflow is
    // undefined in C. This one case below 32 bits is therefore computed as uint32_t by
    // unsignedText.
    const bool smallMul = e.op == Op::Mul && !t->isSigned() && bits == 16;  // promoted to int, the product could overflow
    const bool bitOp = e.op == Op::BitAnd || e.op == Op::BitOr || e.op == Op::BitXor;
    // int holds the exact result of these narrow operations, and the cast wraps it to the type:
    // 100 + 100 in int8 is 200, which becomes -56.
    if (bits < 32 && !smallMul) return castTo(tc, operand(a) + " " + sym + " " + operand(b));
    // Unsigned types wrap by themselves and bitwise operators cannot overflow, so neither needs a
    // cast. What is left is signed arithmetic and the uint16 product.
    if ((!t->isSigned() || bitOp) && bits >= 32) return operand(a) + " " + sym + " " + operand(b);
    return castTo(tc, unsignedText(e));
}

// A signed built-in integer sum, difference or product computed in the
// unsigned type of its width (nested ones without converting back between).
std::string Printer::unsignedText(const Expr& e)
{
    // The text has the unsigned type, so integerArith must cast it back to the signed one.
    const ScalarType* t = CG::Type::cast(e.type);
    const int bits = containerBits(t);
    const std::string ut = bits > 32 ? "uint64_t" : "uint32_t";
    auto part = [&](const ExprP& x) {
        auto c = intConstant(x);
        // A constant of 0 or more becomes an unsigned literal. A negative one takes the cast
        // below, which keeps its bits.
        if (c && *c >= 0) return bits > 32 ? u64(static_cast<uint64_t>(*c)) : num(*c) + "u";
        // Unsigned arithmetic gives the same low bits however often it is nested, so (a + b) + c
        // is cast back once, at the end. An operand that folds, such as x + 0, is left to ex,
        // which prints x alone.
        if ((x->op == Op::Add || x->op == Op::Sub || x->op == Op::Mul) && x->type == e.type && !foldsToOperand(*x))
            return operand(unsignedText(*x));
        return castTo(ut, ex(x));
    };
    return part(e.args[0]) + " " + symbols().at(e.op) + " " + part(e.args[1]);
}

// x + 0, x - 0, x * 1 (and 0 + x, 1 * x) of built-in integers: the operand
// that is the result, or null.
const ExprP* Printer::foldsToOperand(const Expr& e)
{
    const ScalarType* t = CG::Type::cast(e.type);
    if (!t || t->isFloat() || t->isBool() || !t->isBuiltinInt()) return nullptr;
    const ExprP& a = e.args[0];
    const ExprP& b = e.args[1];
    const auto c = intConstant(b);
    // The operand that stays must already have the result's type; otherwise dropping the operator
    // would drop a conversion too.
    if (c && ((*c == 0 && (e.op == Op::Add || e.op == Op::Sub || e.op == Op::BitOr || e.op == Op::BitXor)) || (*c == 1 && e.op == Op::Mul)) &&
        a->type == e.type)
        return &a;
    const auto c0 = intConstant(a);
    // Subtraction is absent here, because x - 0 is x but 0 - x is not.
    if (c0 && ((*c0 == 0 && (e.op == Op::Add || e.op == Op::BitOr || e.op == Op::BitXor)) || (*c0 == 1 && e.op == Op::Mul)) && b->type == e.type)
        return &b;
    return nullptr;
}

// Prints a comparison so that C finds the mathematical answer even for operands of different width
// or sign. Results known beforehand become 0 or 1; the rest are compared in a type that holds both
// operands, or by helpers where no native type does.
std::string Printer::compare(const Expr& e)
{
    const ExprP& a = e.args[0];
    const ExprP& b = e.args[1];
    const std::string& sym = symbols().at(e.op);
    const ScalarType* ta = base(a->type);
    const ScalarType* tb = base(b->type);
    if (ta->isFloat() || tb->isFloat()) return operand(ex(a)) + " " + sym + " " + operand(ex(b));
    if (!native(ta) || !native(tb) || u128(ta) || u128(tb)) return wideCompare(e);
    const auto ca = intConstant(a), cb = intConstant(b);
    if (ca && cb) return holds(e.op, *ca, *cb) ? "1" : "0";
    if (ca || cb) {
        // value op constant: decided when the constant lies outside the value's range
        const ExprP& x = ca ? b : a;
        const __int128 c = ca ? *ca : *cb;
        // A constant on the left is moved to the right, so the tests below handle one form: 5 < x
        // becomes x > 5.
        const Op op = ca ? mirrored(e.op) : e.op;
        const ScalarType* tx = ca ? tb : ta;
        const auto [lo, hi] = operandRange(x);
        const std::string xs = ex(x);
        const bool pure = isPure(x);
        // For a uint8 x, x == 300 prints 0 and x < 300 prints 1: the constant lies above 0..255,
        // so below is false and the less-than operators hold.
        if (c < lo || c > hi) {
            if (op == Op::Eq || op == Op::Ne) return decided(op == Op::Ne, xs, pure);
            const bool below = c < lo;  // every value lies above c
            return decided((op == Op::Gt || op == Op::Ge) == below, xs, pure);
        }
        // At the ends of the range half of the order operators are settled as well: an unsigned x
        // >= 0 is true and x < 0 is false.
        if ((op == Op::Ge && c == lo) || (op == Op::Le && c == hi)) return decided(true, xs, pure);
        if ((op == Op::Lt && c == lo) || (op == Op::Gt && c == hi)) return decided(false, xs, pure);
        return operand(xs) + " " + symbols().at(op) + " " + literalFor(c, tx);
    }
    const std::string xa = ex(a), xb = ex(b);
    // Operands with the same text and no effects have the same value. This holds because floating
    // operands, where a NaN differs from itself, have already returned above.
    if (xa == xb && isPure(a)) return (e.op == Op::Eq || e.op == Op::Le || e.op == Op::Ge) ? "1" : "0";
    const bool sa = isSignedT(ta), sb = isSignedT(tb);
    const int ba = containerBits(ta), bb = containerBits(tb);
    std::string common;
    if (sa == sb) {
        // With equal signedness the wider type holds both operands, so both are cast to it.
        if (cScalar(ta) != cScalar(tb)) common = ba >= bb ? cScalar(ta) : cScalar(tb);
        if (!sa && std::max(ba, bb) < 32) common.clear();  // both promote to int
    } else {
        const int ub = sa ? bb : ba, sbits = sa ? ba : bb;
        // No native signed type holds both uint64 values and negative ones, so such a pair needs a
        // helper.
        if (ub >= 64) return wideCompare(e);
        // An unsigned operand below 32 bits fits int32_t, a 32-bit one needs int64_t. For uint32
        // against int8 need is 64 and both are cast to int64_t; without that C would turn -1 into
        // 4294967295. For uint8 against int16 no cast is needed, since both promote to int.
        const int need = std::max(ub < 32 ? 32 : 64, sbits);
        common = need > 32 ? "int64_t" : (sbits < 32 && ub < 32 ? "" : "int32_t");
    }
    if (common.empty()) return operand(xa) + " " + sym + " " + operand(xb);
    return castTo(common, xa) + " " + sym + " " + castTo(common, xb);
}

// Comparisons of formats wider than 64 bits, and of 64-bit values of
// different signedness.
std::string Printer::wideCompare(const Expr& e)
{
    // The word form is tried first because it needs no 128-bit type: a uint64 against an int64
    // ends here.
    if (wordOperand(e.args[0]) && wordOperand(e.args[1])) return wordCompare(e);
    static const std::map<Op, std::string> cmp = {{Op::Lt, "lt"}, {Op::Le, "le"}, {Op::Gt, "gt"}, {Op::Ge, "ge"}, {Op::Eq, "eq"}, {Op::Ne, "ne"}};
    const ExprP& a = e.args[0];
    const ExprP& b = e.args[1];
    // A value that may not fit cg_i128 takes the comparison to 256 bits. All other pairs are
    // compared as signed 128-bit integers.
    if (u128(base(a->type)) || u128(base(b->type)))
        return "cg_w_cmp(" + toWide(ex(a), base(a->type)) + ", " + toWide(ex(b), base(b->type)) + ") " + symbols().at(e.op) + " 0";
    return "cg_" + cmp.at(e.op) + "_i((cg_i128)" + operand(ex(a)) + ", (cg_i128)" + operand(ex(b)) + ")";
}

// Sums, differences, negations and exact products of values of up to 64
// bits whose exact result is wider (two 64-bit values, fraction lengths far
// apart, factors whose word lengths add up to more than 64): formed in 256
// bits built from 64-bit words (the operands through cg_w_from64, the result
// through cg_w_quant64 or cg_fx_divw64), so that where such a value goes
// into a format of up to 64 bits, is compared or divides into one, no
// 128-bit type is needed. The printer takes this form only for an expression
// whose every operand has at most 64 bits; any other is printed in its own
// type.
namespace {

bool keepsValue(const Expr& e);

// The bits that hold a factor's stored integer: those of its type, or of
// the value a lossless conversion widened into it (with the bits its finer
// fraction length adds, and a sign bit given to an unsigned value).
int valueBits(const ExprP& x)
{
    const ScalarType* t = CG::Type::cast(x->type);
    if (x->op == Op::Cast && keepsValue(*x)) {
        const ScalarType* f = CG::Type::cast(x->args[0]->type);
        const int shift = t->fractionLength() - (f->isBool() ? 0 : f->fractionLength());
        // An unsigned 8-bit integer widened to a signed format with 4 fraction bits needs 8 + 4 +
        // 1 = 13 bits, however wide that format is.
        return valueBits(x->args[0]) + shift + ((t->isSigned() && !isSignedT(f)) ? 1 : 0);
    }
    return t->isBool() ? 1 : t->wordLength();
}

// A product in a type that holds it exactly: as many bits as its factors'
// values together and their fraction lengths added.
bool exactProduct(const Expr& e)
{
    const ScalarType* t = CG::Type::cast(e.type);
    const ScalarType* a = CG::Type::cast(e.args[0]->type);
    const ScalarType* b = CG::Type::cast(e.args[1]->type);
    if (!t || !a || !b || a->isFloat() || b->isFloat() || a->isBool() || b->isBool()) return false;
    // The bits of the factors' values count, not those of their types: two int64 values that were
    // first widened to 128 bits count as 64 each, so a 128-bit product still passes.
    return t->wordLength() >= valueBits(e.args[0]) + valueBits(e.args[1]) &&
           t->fractionLength() == a->fractionLength() + b->fractionLength() &&
           (t->isSigned() || (!a->isSigned() && !b->isSigned()));
}

// A conversion that keeps every value: to a finer or equal fraction length
// and at least as many integer bits (one more for an unsigned source of a
// signed target).
bool keepsValue(const Expr& e)
{
    const ScalarType* f = CG::Type::cast(e.args[0]->type);
    const ScalarType* t = CG::Type::cast(e.type);
    if (!f || !t || f->isFloat() || t->isFloat() || t->isBool()) return false;
    const int fs = f->isBool() ? 0 : f->fractionLength(), fd = t->fractionLength();
    const int ifs = (f->isBool() ? 1 : f->wordLength()) - fs + ((t->isSigned() && !isSignedT(f)) ? 1 : 0);
    // The last test refuses a signed source for an unsigned target, which would lose negative
    // values at any width.
    return fd >= fs && t->wordLength() - fd >= ifs && (isSignedT(f) ? t->isSigned() : true);
}

}  // namespace

// True for an expression wider than 64 bits that words can build from smaller parts. It and
// wordOperand call each other down the tree to the native operands and constants. One variable
// wider than 64 bits makes the answer false for the whole tree, as the default case refuses it.
bool Printer::inWords(const ExprP& e)
{
    const ScalarType* t = CG::Type::cast(e->type);
    if (!t || t->isFloat() || t->isBool() || t->wordLength() <= 64) return false;
    switch (e->op) {
    case Op::Add:
    case Op::Sub: return wordOperand(e->args[0]) && wordOperand(e->args[1]);
    case Op::Neg: return wordOperand(e->args[0]);
    case Op::Mul: return exactProduct(*e) && wordOperand(e->args[0]) && wordOperand(e->args[1]);
    // A cast that rounds or clamps is refused, because words prints a cast as a left shift at
    // most.
    case Op::Cast: return keepsValue(*e) && wordOperand(e->args[0]);
    case Op::Const: return e->isIntConst;
    default: return false;
    }
}

bool Printer::wordOperand(const ExprP& e)
{
    const ScalarType* t = CG::Type::cast(e->type);
    return (native(t) && !t->isFloat()) || inWords(e);
}

// The 256-bit value of a word operand, its stored integer.
std::string Printer::words(const ExprP& e)
{
    const ScalarType* t = CG::Type::cast(e->type);
    if (native(t)) {
        const std::string x = ex(e);
        // The cast to uint64_t hides the sign, so the second argument tells the helper whether the
        // type was signed.
        return "cg_w_from64(" + (cScalar(t) == "uint64_t" ? x : "(uint64_t)" + operand(x)) + ", " + (isSignedT(t) ? "1" : "0") + ")";
    }
    switch (e->op) {
    case Op::Add: return "cg_w_add(" + words(e->args[0]) + ", " + words(e->args[1]) + ")";
    case Op::Sub: return "cg_w_sub(" + words(e->args[0]) + ", " + words(e->args[1]) + ")";
    case Op::Neg: return "cg_w_neg(" + words(e->args[0]) + ")";
    case Op::Mul: return "cg_w_mul(" + words(e->args[0]) + ", " + words(e->args[1]) + ")";
    case Op::Cast: {
        const ScalarType* f = CG::Type::cast(e->args[0]->type);
        // From 4 to 10 fraction bits the stored integer is shifted left by 6. The count cannot be
        // negative, since inWords accepts only casts that keep the value.
        const int k = t->fractionLength() - (f->isBool() ? 0 : f->fractionLength());
        return k == 0 ? words(e->args[0]) : "cg_w_shl(" + words(e->args[0]) + ", " + num(k) + ")";
    }
    default: return "cg_w_from64((uint64_t)" + s64(e->ival) + ", 1)";  // an integer constant
    }
}

std::string Printer::wordCompare(const Expr& e)
{
    return "cg_w_cmp(" + words(e.args[0]) + ", " + words(e.args[1]) + ") " + symbols().at(e.op) + " 0";
}

std::string Printer::arith(const Expr& e)
{
    const ExprP& a = e.args[0];
    const ExprP& b = e.args[1];
    const auto& sym = symbols();
    bool ca = isComplexT(a->type), cb = isComplexT(b->type);
    if (ca || cb) {
        std::string s = sfx(base(e.type));
        if (e.op == Op::Eq || e.op == Op::Ne) {
            // a comparison is boolean: the helper is named by the operands' type
            if (!ca || !cb) throw GenError("comparison of a complex with a real value");
            return std::string(e.op == Op::Ne ? "!" : "") + "cg_ceq_" + sfx(base(a->type)) + "(" + ex(a) + ", " + ex(b) + ")";
        }
        static const std::map<Op, std::string> fn = {{Op::Add, "add"}, {Op::Sub, "sub"}, {Op::Mul, "mul"}, {Op::Div, "div"}};
        // The suffix tells which side is real: cr for a complex with a real operand, rc for the
        // reverse, none when both are complex.
        std::string kind = (ca && cb) ? "" : (ca ? "cr" : "rc");
        if (e.op == Op::Div && kind == "rc") throw GenError("real divided by complex");
        return "cg_c" + fn.at(e.op) + kind + "_" + s + "(" + ex(a) + ", " + ex(b) + ")";
    }
    const ScalarType* t = CG::Type::cast(e.type);
    // This comes before compare and the 256-bit path, so that comparing a sum of two int64 values
    // needs no 128-bit type. The range test on e.op needs the six comparison operators to stay
    // together in Op, from Lt to Ne.
    if (e.op >= Op::Lt && e.op <= Op::Ne && (inWords(a) || inWords(b)) && wordOperand(a) && wordOperand(b)) return wordCompare(e);
    if (e.op >= Op::Lt && e.op <= Op::Ne && !wide(base(a->type)) && !wide(t)) return compare(e);
    if (e.op == Op::Div || e.op == Op::Rem) {
        if (t->isFloat()) return operand(ex(a)) + " / " + operand(ex(b));
        if (wide(t)) throw GenError("division into a 256-bit intermediate");
        const ScalarType* na = base(a->type);
        const ScalarType* nb = base(b->type);
        // This text ends with the closing bracket of the helper call, so the lines that append it
        // add none.
        const std::string target = quotientTarget(t, e);
        if (e.op == Op::Div && t->wordLength() <= 64 && (inWords(a) || inWords(b)) && wordOperand(a) && wordOperand(b)) {
            // operands wider than 64 bits formed in words: no 128-bit type
            return castTo(cScalar(t), "cg_fx_divw64(" + words(a) + ", " + num(na->fractionLength()) + ", " + words(b) + ", " +
                                          num(nb->fractionLength()) + ", " + target);
        }
        // One wide operand takes the other to 256 bits too, as the helper divides two values of
        // that size. Each keeps its own fraction length.
        if (wide(na) || wide(nb)) {
            if (e.op == Op::Rem) throw GenError("remainder of a 256-bit intermediate");
            const std::string wa = wide(na) ? ex(a) : toWide(ex(a), na), wb = wide(nb) ? ex(b) : toWide(ex(b), nb);
            return castTo(cScalar(t), "cg_fx_divw(" + wa + ", " + num(na->fractionLength()) + ", " + wb + ", " + num(nb->fractionLength()) + ", " + target);
        }
        // C's integer division where every operand is a built-in integer;
        // else the exact quotient rounded by the mode, into a built-in
        // integer result too
        const auto cInt = [](const ScalarType* x) { return x->isBool() || x->isBuiltinInt(); };
        // Built-in types below 32 bits use the 32-bit helpers: an int16 quotient calls cg_div_s32.
        if (t->isBuiltinInt() && cInt(na) && cInt(nb)) {
            std::string k = std::string(t->isSigned() ? "s" : "u") + (t->wordLength() > 32 ? "64" : "32");
            return "cg_" + std::string(e.op == Op::Div ? "div" : "rem") + "_" + k + "(" + ex(a) + ", " + ex(b) + ")";
        }
        // Both operands travel as uint64_t, and the flag after each one tells the helper whether
        // to read it as signed.
        if (na->wordLength() <= 64 && nb->wordLength() <= 64 && t->wordLength() <= 64) {
            // no 128-bit type where no format needs one
            return castTo(cScalar(t), "cg_fx_div64((uint64_t)" + operand(ex(a)) + ", " + (na->isSigned() ? "1" : "0") + ", " +
                                          num(na->fractionLength()) + ", (uint64_t)" + operand(ex(b)) + ", " + (nb->isSigned() ? "1" : "0") +
                                          ", " + num(nb->fractionLength()) + ", " + target);
        }
        return castTo(cScalar(t), "cg_fx_divx((cg_i128)" + operand(ex(a)) + ", " + (u128(na) ? "1" : "0") + ", " + num(na->fractionLength()) +
                                      ", (cg_i128)" + operand(ex(b)) + ", " + (u128(nb) ? "1" : "0") + ", " + num(nb->fractionLength()) + ", " + target);
    }
    if (wide(base(a->type)) || wide(t)) {
        static const std::map<Op, std::string> wfn = {{Op::Add, "cg_w_add"}, {Op::Sub, "cg_w_sub"}, {Op::Mul, "cg_w_mul"}};
        if (t->isBool() && e.op >= Op::Lt && e.op <= Op::Ne) return "cg_w_cmp(" + ex(a) + ", " + ex(b) + ") " + sym.at(e.op) + " 0";
        // Besides comparisons, 256-bit intermediates have only a sum, a difference and a product;
        // any other operator is an error.
        auto it = wfn.find(e.op);
        if (it == wfn.end()) throw GenError("operator on a 256-bit intermediate");
        return it->second + "(" + ex(a) + ", " + ex(b) + ")";
    }
    if (const ExprP* same = foldsToOperand(e)) return ex(*same);
    // Adding 0.0 is not folded in the same way, because -0.0 + 0.0 is +0.0 and the sign of zero
    // would change.
    if (t->isFloat() && e.op == Op::Mul) {
        // x * 1.0 is x, bit for bit
        if (b->op == Op::Const && !b->isIntConst && b->dval == 1.0 && a->type == e.type) return ex(a);
        if (a->op == Op::Const && !a->isIntConst && a->dval == 1.0 && b->type == e.type) return ex(b);
    }
    if (t->isBuiltinInt() && (e.op == Op::Add || e.op == Op::Sub || e.op == Op::Mul || e.op == Op::BitAnd || e.op == Op::BitOr || e.op == Op::BitXor))
        return integerArith(e, sym.at(e.op));
    std::string body = operand(ex(a)) + " " + sym.at(e.op) + " " + operand(ex(b));
    if (t->isBool() || t->isFloat()) return body;
    // fixed point: the operands are already in the result's container, which
    // holds the exact result (C promotion is undone by the cast)
    return containerBits(t) >= 32 ? body : castTo(cScalar(t), body);
}

std::string Printer::element(const Expr& e)
{
    // an index outside an array of known length reaches a sink instead, so
    // code that runs on after a failed check stays memory-safe
    const ExprP& arr = e.args[0];
    const ExprP& idx = e.args[1];
    // Minus 1 marks an operand whose type tells no length; its index is printed without a test.
    const int64_t n = arr->type->kind() == Type::Kind::Matrix ? static_cast<const CG::MatrixType*>(arr->type)->length() : -1;
    const std::string i = ex(idx);
    if (n < 0) return operand(ex(arr)) + "[" + i + "]";
    const auto r = valueRange(idx, ranges_);
    // A proven index needs no test: with i in 0..9, an array of 10 elements prints a[i], while one
    // of 9 gets the test below.
    if (r && r->first >= 0 && r->second < n) return operand(ex(arr)) + "[" + i + "]";
    const std::string ct = cType(e.type);
    const std::string sink = "cg_sink_" + cIdentifier(ct);
    // The name is recorded so that emitBlockC can declare one static variable per element type
    // ahead of the functions.
    sinks_[sink] = ct;
    // no element at all: every index reaches the sink (a test would compare
    // an unsigned index with 0)
    if (n == 0) return "(*((void)" + operand(i) + ", &" + sink + "))";
    const ScalarType* it = CG::Type::cast(idx->type);
    std::string test;
    // One unsigned comparison covers both ends: an int32 index of -1 becomes 4294967295, which is
    // not below the length, so it reaches the sink.
    if (it && native(it) && containerBits(it) <= 32 && n <= INT32_MAX)
        test = (isSignedT(it) ? castTo("uint32_t", i) : operand(i)) + " < " + num(n) + "u";
    else
        test = "(uint64_t)(int64_t)" + operand(i) + " < " + u64(static_cast<uint64_t>(n));
    // The choice is made between two addresses and then dereferenced, because in C a conditional
    // expression cannot be assigned to, and this text may be an assignment's target.
    return "(*(" + test + " ? &" + operand(ex(arr)) + "[" + i + "] : &" + sink + "))";
}

std::string Printer::condition(const ExprP& c)
{
    // a condition converted to boolean only to be tested
    if (c->op == Op::Cast && CG::Type::cast(c->type) && CG::Type::cast(c->type)->isBool() && !isComplexT(c->args[0]->type)) {
        const ExprP& x = c->args[0];
        const ScalarType* xt = base(x->type);
        if (xt->isBool()) return ex(x);
        // C tests for nonzero itself, so the cast to uint8_t can go. Types that are neither native
        // nor floating fall through to ex and keep their conversion.
        if (native(xt) || xt->isFloat()) return operand(ex(x)) + " != 0";
    }
    return ex(c);
}

// The root of the recursion: it prints one node and reaches the arguments again directly or
// through arith, element and words. The text may come without outer brackets, so a caller that
// puts it beside an operator must pass it through operand.
std::string Printer::ex(const ExprP& ep)
{
    const Expr& e = *ep;
    switch (e.op) {
    case Op::Const: {
        const ScalarType* s = CG::Type::cast(e.type);
        if (e.isIntConst) return intLit(e.ival, s);
        return floatLit(e.dval, s == TypeFactory::singleT());
    }
    case Op::VarRef: return var(e.var);
    case Op::Elem: return element(e);
    case Op::Re: return operand(ex(e.args[0])) + ".re";
    case Op::Im: return operand(ex(e.args[0])) + ".im";
    case Op::Neg: {
        const ScalarType* t = base(e.type);
        if (isComplexT(e.type)) return "cg_cneg_" + sfx(t) + "(" + ex(e.args[0]) + ")";
        // operand brackets a negation inside a negation; without it the text would be --x, a
        // decrement.
        if (t->isFloat()) return "-" + operand(ex(e.args[0]));
        if (wide(t)) return "cg_w_neg(" + ex(e.args[0]) + ")";
        // a built-in integer wraps as C's unsigned arithmetic does; a
        // fixed-point negation is one bit wider than its operand, exact
        if (native(t) && containerBits(t) >= 32 && t->isBuiltinInt())
            return castTo(cScalar(t), std::string(containerBits(t) > 32 ? "UINT64_C(0)" : "0u") + " - " +
                                          castTo(containerBits(t) > 32 ? "uint64_t" : "uint32_t", ex(e.args[0])));
        if (native(t) && containerBits(t) >= 32) return "-" + operand(ex(e.args[0]));
        // Types below 32 bits are negated as int and cast back, so -128 in int8 gives 128 and
        // wraps to -128. Formats of more than 64 bits that are not wide come here too.
        return castTo(cScalar(t), "0 - " + operand(ex(e.args[0])));
    }
    case Op::Not: return "!" + operand(ex(e.args[0]));
    // Promotion to int sets the upper bits of a narrow value: ~ of the uint8 5 is -6, and the cast
    // makes it 250.
    case Op::BitNot: return castTo(cScalar(base(e.type)), "~" + operand(ex(e.args[0])));
    case Op::Add: case Op::Sub: case Op::Mul: case Op::Div: case Op::Rem:
    case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge: case Op::Eq: case Op::Ne:
    case Op::LAnd: case Op::LOr: case Op::BitAnd: case Op::BitOr: case Op::BitXor:
        return arith(e);
    case Op::Shl: case Op::Shra: case Op::Shrl: {
        const ScalarType* t = base(e.type);
        const std::string fn = e.op == Op::Shl ? "cg_shl" : e.op == Op::Shra ? "cg_shra" : "cg_shrl";
        if (wide(t)) throw GenError("shift of a 256-bit intermediate");
        const auto n = intConstant(e.args[1]);
        // C does not define a shift by the width or more, and leaves the right shift of a negative
        // value to the compiler, so counts outside the width, variable counts and signed
        // arithmetic right shifts go to the helpers.
        if (t->isBuiltinInt() && n && *n >= 0 && *n < t->wordLength() && (e.op != Op::Shra || !t->isSigned())) {
            // a count within the width: the C shift of the unsigned container
            const int bits = containerBits(t);
            const std::string ut = bits > 32 ? "uint64_t" : (bits == 32 ? "uint32_t" : (bits == 16 ? "uint16_t" : "uint8_t"));
            const std::string x = ex(e.args[0]);
            const std::string u = cScalar(t) == ut ? operand(x) : castTo(ut, x);
            if (*n == 0) return x;
            if (e.op != Op::Shl) return cScalar(t) == ut && bits >= 32 ? u + " >> " + num(*n) : castTo(cScalar(t), u + " >> " + num(*n));
            // The shift is unsigned and the cast drops what leaves the type: the uint8 200 shifted
            // left by 1 is 400, which becomes 144.
            return castTo(cScalar(t), (bits < 32 ? castTo("uint32_t", u) : u) + " << " + num(*n));
        }
        if (native(t))
            return castTo(cScalar(t), fn + "64((uint64_t)" + operand(ex(e.args[0])) + ", " + ex(e.args[1]) + ", " + num(t->wordLength()) + ", " +
                                          (t->isSigned() ? "1" : "0") + ")");
        return castTo(cScalar(t), fn + "((cg_i128)" + operand(ex(e.args[0])) + ", " + ex(e.args[1]) + ", " + num(t->wordLength()) + ", " +
                                      (t->isSigned() ? "1" : "0") + ")");
    }
    case Op::Cast: {
        const ScalarType* t = CG::Type::cast(e.type);
        // a sum of values of up to 64 bits into a format of up to 64 bits
        if (native(t) && !t->isFloat() && inWords(e.args[0])) {
            // The argument is built in words instead of being printed in its own type, so this
            // must come before convert: an int64 sum saturated to int64 would otherwise need a
            // 128-bit type.
            const std::string w = words(e.args[0]);
            if (t->isBool()) return "(uint8_t)!cg_w_iszero(" + w + ")";
            return castTo(cScalar(t), "cg_w_quant64(" + w + ", " + num(base(e.args[0]->type)->fractionLength()) + ", " +
                                          num(t->fractionLength()) + ", " + num(t->wordLength()) + ", " + (t->isSigned() ? "1" : "0") +
                                          ", " + num(e.rounding) + ", " + num(e.overflow) + ")");
        }
        // an integer constant that the target holds unchanged
        const auto c = intConstant(e.args[0]);
        // A boolean holds only 0 and 1 unchanged; another constant has to go through the
        // conversion.
        if (c && t && (t->isBool() ? (*c == 0 || *c == 1) : (t->isBuiltinInt() && native(t)))) {
            const auto [lo, hi] = containerRange(t);
            // The constant 5 cast to uint8 prints as a literal of that type. 300 lies outside
            // 0..255 and goes to convert, which applies the overflow mode.
            if (*c >= lo && *c <= hi) return intLit(*c, t);
        }
        return convert(ex(e.args[0]), e.args[0]->type, e.type, e.rounding, e.overflow);
    }
    case Op::MakeComplex: return "cg_cmake_" + sfx(base(e.type)) + "(" + ex(e.args[0]) + ", " + ex(e.args[1]) + ")";
    case Op::Conj: return "cg_cconj_" + sfx(base(e.type)) + "(" + ex(e.args[0]) + ")";
    case Op::Select: return operand(ex(e.args[0])) + " ? " + operand(ex(e.args[1])) + " : " + operand(ex(e.args[2]));
    case Op::Intrinsic: {
        const ScalarType* t = base(e.type);
        static const std::map<int64_t, std::string> fn = {{6, "cos"},   {7, "sin"},   {11, "tanh"}, {13, "exp"},  {14, "log"},
                                                          {15, "log10"}, {16, "sqrt"}, {17, "ceil"}, {18, "fabs"}, {22, "floor"},
                                                          {23, "cg_pow"}, {24, "fmod"}, {25, "atan2"}};
        if (!t->isFloat()) {
            // For integers and fixed point, 18 (fabs in the table) is the one number with a helper
            // of its own.
            if (e.ival == 18) {
                const std::string a = ex(e.args[0]), sg = t->isSigned() ? "1" : "0";
                if (native(t)) return castTo(cScalar(t), "cg_absfx64((uint64_t)" + operand(a) + ", " + num(t->wordLength()) + ", " + sg + ")");
                return castTo(cScalar(t), "cg_absfx((cg_i128)" + operand(a) + ", " + num(t->wordLength()) + ", " + sg + ")");
            }
            return ex(e.args[0]);  // ceil and floor of an integer
        }
        std::string args;
        // Arguments are widened to double and a single result is cast back, so one function serves
        // both floating types.
        for (auto& a : e.args)
            args += (args.empty() ? "" : ", ") + (base(a->type) == TypeFactory::doubleT() ? ex(a) : castTo("double", ex(a)));
        std::string call = fn.at(e.ival) + "(" + args + ")";
        return t == TypeFactory::singleT() ? "(float)" + call : call;
    }
    case Op::TargetFmod: return "fmod(" + ex(e.args[0]) + ", " + ex(e.args[1]) + ")";
    case Op::Outline: {
        std::string s = cIdentifier(e.name) + "(";
        for (size_t i = 0; i < e.args.size(); ++i) s += (i ? ", " : "") + ex(e.args[i]);
        return s + ")";
    }
    case Op::LibCheck:
        if (outlined_) throw GenError("library function 2 inside an outlined function");
        // The path and line come from the statement being printed, so stmt_ must be set for the
        // error to name its place; without it the line is 0.
        return "cg_check(&ctx->status, " + ex(e.args[0]) + ", " + ex(e.args[1]) + ", " + quote(stmt_ ? stmt_->path : "") + ", " +
               std::to_string(stmt_ ? stmt_->line : 0) + ")";
    case Op::StopRequest:
        if (outlined_) throw GenError("stop request inside an outlined function");
        return "ctx->status.stopRequested = " + ex(e.args[0]);
    case Op::TaskHit:
        if (!isOutput_) throw GenError("task condition outside the output function");
        return "taskHits[" + std::to_string(e.ival) + "] != 0";
    case Op::AddressOf: {
        const ExprP& a = e.args[0];
        // An array already turns into a pointer to its first element, while & would give a pointer
        // to the whole array, a different type.
        if (a->type->kind() == Type::Kind::Matrix) return ex(a);
        return "&" + operand(ex(a));
    }
    case Op::Deref: return ex(e.args[0]);
    case Op::Assign:
        // C cannot assign arrays with =, so such a node must not reach this point.
        if (e.type->kind() == Type::Kind::Matrix) throw GenError("whole-array assignment used as a value");
        return ex(e.args[0]) + " = " + ex(e.args[1]);
    case Op::NormSq: return "cg_cnorm_" + sfx(base(e.type)) + "(" + ex(e.args[0]) + ")";
    case Op::QuotientPart: {
        const ScalarType* t = base(e.type);
        // There are four arguments in two pairs. Each pair shares one scale: only the fraction
        // lengths of arguments 0 and 2 are passed on.
        const bool parts64 = std::all_of(e.args.begin(), e.args.end(), [&](const ExprP& x) { return wordOperand(x) && !inWords(x); });
        if (native(t) && !t->isBool() && parts64) {
            // parts and result of up to 64 bits: no 128-bit type
            auto part = [&](int i) { return words(e.args[static_cast<size_t>(i)]); };
            return castTo(cScalar(t), "cg_fx_cdivw64(" + part(0) + ", " + part(1) + ", " + num(base(e.args[0]->type)->fractionLength()) +
                                          ", " + part(2) + ", " + part(3) + ", " + num(base(e.args[2]->type)->fractionLength()) + ", " +
                                          num(e.ival) + ", " + quotientTarget(t, e));
        }
        // If a part or the result is wider than 64 bits, all four parts go to the helper as
        // 128-bit integers.
        auto part = [&](int i) { return "(cg_i128)" + operand(ex(e.args[static_cast<size_t>(i)])); };
        return castTo(cScalar(t), "cg_fx_cdiv(" + part(0) + ", " + part(1) + ", " + num(base(e.args[0]->type)->fractionLength()) + ", " +
                                      part(2) + ", " + part(3) + ", " + num(base(e.args[2]->type)->fractionLength()) + ", " + num(e.ival) +
                                      ", " + quotientTarget(t, e));
    }
    default: break;
    }
    throw GenError("expression the emitter does not know");
}

}  // namespace emit::detail

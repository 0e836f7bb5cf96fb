#include <emit/c_emitter.h>

#include <codegen/builder.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "c_syntax.h"
#include "runtime_text.h"

namespace emit {

using CG::Expr;
using CG::ExprP;
using CG::Op;
using CG::ScalarType;
using CG::Type;
using CG::TypeFactory;
using CG::GenError;
using namespace detail;

const std::string& runtimeText()
{
    static const std::string text = std::string(kQuantizeKernelText) + "\n" + kCgRuntimeText;
    return text;
}

namespace {

// Prints functions of one block, knowing the C names of its storage.
class Printer {
public:
    std::string storageName(const CG::Var* v) const
    {
        auto it = storageNames_.find({static_cast<int>(v->role), v->index});
        if (it == storageNames_.end()) throw GenError("unbound storage " + v->name);
        return it->second;
    }
    void setStorageName(CG::VarKind k, int index, const std::string& n) { storageNames_[{static_cast<int>(k), index}] = n; }

    std::string function(const CG::Function& f, const std::string& header, bool outlined, bool isOutput);
    // file-scope sinks of out-of-range element accesses, by name: C type
    const std::map<std::string, std::string>& sinks() const { return sinks_; }

private:
    std::string var(const CG::Var* v) const;
    std::string ex(const ExprP& e);
    std::string convert(const std::string& x, const Type* from, const Type* to, int rnd, int ovf);
    std::string arith(const Expr& e);
    std::string assignment(const Expr& e, const std::string& ind);
    void block(std::ostringstream& os, const CG::Block& b, int depth);
    std::string tag(const std::string& path, int line) const
    {
        if (path.empty()) return "";
        return " /* " + commentText(path) + ":" + std::to_string(line) + " */";
    }

    std::map<std::pair<int, int>, std::string> storageNames_;
    std::map<const CG::Var*, std::string> locals_;  // C names of the function's variables
    bool outlined_ = false;
    bool isOutput_ = false;
    const CG::Stmt* stmt_ = nullptr;
    std::map<std::string, std::string> sinks_;
};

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
        if (outlined_) throw GenError("block storage used inside an outlined function");
        return "ctx->" + storageName(v) + "[" + std::to_string(v->id) + "]";
    default:
        if (outlined_) throw GenError("block storage used inside an outlined function");
        return "ctx->" + storageName(v);
    }
}

std::string Printer::convert(const std::string& x, const Type* from, const Type* to, int rnd, int ovf)
{
    if (from == to) return x;
    if (isComplexT(to)) {
        const ScalarType* tb = base(to);
        if (isComplexT(from)) {
            if (base(from) == tb) return x;
            return "cg_cmake_" + sfx(tb) + "(" + convert("(" + x + ").re", base(from), tb, rnd, ovf) + ", " +
                   convert("(" + x + ").im", base(from), tb, rnd, ovf) + ")";
        }
        return "cg_cmake_" + sfx(tb) + "(" + convert(x, from, tb, rnd, ovf) + ", 0)";
    }
    const ScalarType* f = CG::Type::cast(from);
    const ScalarType* t = CG::Type::cast(to);
    if (!f || !t) throw GenError("conversion from " + from->describe() + " to " + to->describe());
    if (wide(f) || wide(t)) {
        int fs = f->isFixed() ? f->fractionLength() : 0, fd = t->isFixed() ? t->fractionLength() : 0;
        if (t->isBool()) return "((uint8_t)!cg_w_iszero(" + x + "))";
        if (t->isFloat()) return std::string(t == TypeFactory::singleT() ? "((float)cg_w_2d(" : "(cg_w_2d(") + x + ", " + std::to_string(fs) + "))";
        if (f->isFloat()) throw GenError("conversion of a floating value to a 256-bit intermediate");
        if (!wide(t))
            return "((" + cScalar(t) + ")cg_w_quant(" + x + ", " + std::to_string(fs) + ", " + std::to_string(fd) + ", " +
                   std::to_string(t->wordLength()) + ", " + (t->isSigned() ? "1" : "0") + ", " + std::to_string(rnd) + ", " + std::to_string(ovf) + "))";
        if (fd < fs) throw GenError("narrowing conversion between 256-bit intermediates");
        std::string w = wide(f) ? x : toWide(x, f);
        return fd == fs ? w : "cg_w_shl(" + w + ", " + std::to_string(fd - fs) + ")";
    }
    if (t->isBool()) return "((uint8_t)((" + x + ") != 0))";
    if (t->isFloat()) {
        if (f->isFloat() || f->isBool() || f->isBuiltinInt()) return "((" + cScalar(t) + ")(" + x + "))";
        if (u128(f))
            return std::string(t == TypeFactory::singleT() ? "cg_ufx2f" : "cg_ufx2d") + "((cg_u128)(" + x + "), " +
                   std::to_string(f->fractionLength()) + ")";
        return std::string(t == TypeFactory::singleT() ? "cg_fx2f" : "cg_fx2d") + "((cg_i128)(" + x + "), " +
               std::to_string(f->fractionLength()) + ")";
    }
    const std::string tc = cScalar(t);
    const std::string sg = t->isSigned() ? "1" : "0";
    if (f->isFloat())
        return "((" + tc + ")cg_d2fx((double)(" + x + "), " + std::to_string(t->fractionLength()) + ", " + std::to_string(t->wordLength()) +
               ", " + sg + "))";
    if (f->isBool()) return "((" + tc + ")(" + x + "))";
    // fixed or integer source
    int fs = f->fractionLength(), fd = t->fractionLength();
    int ifs = f->wordLength() - fs + ((t->isSigned() && !f->isSigned()) ? 1 : 0);
    int ifd = t->wordLength() - fd;
    bool rangeFits = (f->isSigned() ? t->isSigned() : true) && ifd >= ifs;
    if (fd >= fs && rangeFits) {
        if (fd == fs) return "((" + tc + ")(" + x + "))";
        std::string ut = t->wordLength() > 64 ? "cg_u128" : "uint64_t";
        return "((" + tc + ")((" + ut + ")(" + tc + ")(" + x + ") << " + std::to_string(fd - fs) + "))";
    }
    if (fd == fs && ovf == 0 && f->isBuiltinInt() && t->isBuiltinInt() && t->wordLength() <= 64) return "((" + tc + ")(" + x + "))";
    if (u128(f))
        return "((" + tc + ")cg_w_quant(" + toWide(x, f) + ", " + std::to_string(fs) + ", " + std::to_string(fd) + ", " +
               std::to_string(t->wordLength()) + ", " + sg + ", " + std::to_string(rnd) + ", " + std::to_string(ovf) + "))";
    return "((" + tc + ")cg_fx_quant((cg_i128)(" + x + "), " + std::to_string(fs) + ", " + std::to_string(fd) + ", " +
           std::to_string(t->wordLength()) + ", " + sg + ", " + std::to_string(rnd) + ", " + std::to_string(ovf) + "))";
}

std::string Printer::arith(const Expr& e)
{
    const ExprP& a = e.args[0];
    const ExprP& b = e.args[1];
    static const std::map<Op, std::string> sym = {{Op::Add, "+"}, {Op::Sub, "-"}, {Op::Mul, "*"}, {Op::Div, "/"},
                                                  {Op::Lt, "<"},  {Op::Le, "<="}, {Op::Gt, ">"},  {Op::Ge, ">="},
                                                  {Op::Eq, "=="}, {Op::Ne, "!="}, {Op::LAnd, "&&"}, {Op::LOr, "||"},
                                                  {Op::BitAnd, "&"}, {Op::BitOr, "|"}, {Op::BitXor, "^"}};
    bool ca = isComplexT(a->type), cb = isComplexT(b->type);
    if (ca || cb) {
        std::string s = sfx(base(e.type));
        if (e.op == Op::Eq || e.op == Op::Ne) return std::string(e.op == Op::Ne ? "(!" : "(") + "cg_ceq_" + s + "(" + ex(a) + ", " + ex(b) + "))";
        static const std::map<Op, std::string> fn = {{Op::Add, "add"}, {Op::Sub, "sub"}, {Op::Mul, "mul"}, {Op::Div, "div"}};
        std::string kind = (ca && cb) ? "" : (ca ? "cr" : "rc");
        if (e.op == Op::Div && kind == "rc") throw GenError("real divided by complex");
        return "cg_c" + fn.at(e.op) + kind + "_" + s + "(" + ex(a) + ", " + ex(b) + ")";
    }
    const ScalarType* t = CG::Type::cast(e.type);
    if (e.op == Op::Div || e.op == Op::Rem) {
        if (t->isFloat()) return "(" + ex(a) + " / " + ex(b) + ")";
        if (wide(base(a->type)) || wide(base(b->type))) throw GenError("division of a 256-bit intermediate");
        if (t->isBuiltinInt()) {
            std::string k = std::string(t->isSigned() ? "s" : "u") + (t->wordLength() > 32 ? "64" : "32");
            return "cg_" + std::string(e.op == Op::Div ? "div" : "rem") + "_" + k + "(" + ex(a) + ", " + ex(b) + ")";
        }
        const ScalarType* na = base(a->type);
        const ScalarType* nb = base(b->type);
        return "((" + cScalar(t) + ")cg_fx_divx((cg_i128)(" + ex(a) + "), " + (u128(na) ? "1" : "0") + ", " +
               std::to_string(na->fractionLength()) + ", (cg_i128)(" + ex(b) + "), " + (u128(nb) ? "1" : "0") + ", " +
               std::to_string(nb->fractionLength()) + ", " + std::to_string(t->fractionLength()) + ", " +
               std::to_string(t->wordLength()) + ", " + (t->isSigned() ? "1" : "0") + ", " + std::to_string(e.rounding) + ", " +
               std::to_string(e.overflow) + "))";
    }
    if (wide(base(a->type)) || wide(t)) {
        static const std::map<Op, std::string> wfn = {{Op::Add, "cg_w_add"}, {Op::Sub, "cg_w_sub"}, {Op::Mul, "cg_w_mul"}};
        if (t->isBool() && e.op >= Op::Lt && e.op <= Op::Ne)
            return "(cg_w_cmp(" + ex(a) + ", " + ex(b) + ") " + sym.at(e.op) + " 0)";
        auto it = wfn.find(e.op);
        if (it == wfn.end()) throw GenError("operator on a 256-bit intermediate");
        return it->second + "(" + ex(a) + ", " + ex(b) + ")";
    }
    if (e.op >= Op::Lt && e.op <= Op::Ne) {
        static const std::map<Op, std::string> cmp = {{Op::Lt, "lt"}, {Op::Le, "le"}, {Op::Gt, "gt"},
                                                      {Op::Ge, "ge"}, {Op::Eq, "eq"}, {Op::Ne, "ne"}};
        if (base(a->type)->isFloat()) return "cg_" + cmp.at(e.op) + "_d(" + ex(a) + ", " + ex(b) + ")";
        if (u128(base(a->type)) || u128(base(b->type)))
            return "(cg_w_cmp(" + toWide(ex(a), base(a->type)) + ", " + toWide(ex(b), base(b->type)) + ") " + sym.at(e.op) + " 0)";
        return "cg_" + cmp.at(e.op) + "_i((cg_i128)(" + ex(a) + "), (cg_i128)(" + ex(b) + "))";
    }
    if (t->isBuiltinInt() && (e.op == Op::Add || e.op == Op::Sub || e.op == Op::Mul)) {
        // two's-complement wrap in unsigned arithmetic: defined, and free of
        // overflow warnings when the operands are constants
        const std::string ut = t->wordLength() > 32 ? "uint64_t" : "uint32_t";
        return "((" + cScalar(t) + ")((" + ut + ")(" + ex(a) + ") " + sym.at(e.op) + " (" + ut + ")(" + ex(b) + ")))";
    }
    std::string body = "(" + ex(a) + " " + sym.at(e.op) + " " + ex(b) + ")";
    if (t->isBool() || t->isFloat()) return body;
    // integer and fixed point: the operands are already in the result's
    // container, which holds the exact result (C promotion is undone by the cast)
    return "((" + cScalar(t) + ")" + body + ")";
}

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
    case Op::Elem: {
        // an index outside an array of known length reaches a sink instead,
        // so code that runs on after a failed check stays memory-safe
        const ExprP& arr = e.args[0];
        const ExprP& idx = e.args[1];
        int64_t n = arr->type->kind() == Type::Kind::Matrix ? static_cast<const CG::MatrixType*>(arr->type)->length() : -1;
        const bool inRange = idx->op == Op::Const && idx->isIntConst && idx->ival >= 0 && idx->ival < n;
        if (n < 0 || inRange) return ex(arr) + "[" + ex(idx) + "]";
        const std::string i = ex(idx), ct = cType(e.type);
        std::string sink = "cg_sink_" + cIdentifier(ct);
        sinks_[sink] = ct;
        return "(*((uint64_t)(int64_t)(" + i + ") < UINT64_C(" + std::to_string(n) + ") ? &" + ex(arr) + "[" + i + "] : &" + sink + "))";
    }
    case Op::Re: return "(" + ex(e.args[0]) + ").re";
    case Op::Im: return "(" + ex(e.args[0]) + ").im";
    case Op::Neg:
        if (isComplexT(e.type)) return "cg_cneg_" + sfx(base(e.type)) + "(" + ex(e.args[0]) + ")";
        if (base(e.type)->isFloat()) return "(-" + ex(e.args[0]) + ")";
        if (wide(base(e.type))) return "cg_w_neg(" + ex(e.args[0]) + ")";
        if (base(e.type)->isBuiltinInt())
            return "((" + cScalar(base(e.type)) + ")(0u - (" + std::string(base(e.type)->wordLength() > 32 ? "uint64_t" : "uint32_t") + ")(" +
                   ex(e.args[0]) + ")))";
        return "((" + cScalar(base(e.type)) + ")(0 - " + ex(e.args[0]) + "))";
    case Op::Not: return "(!" + ex(e.args[0]) + ")";
    case Op::BitNot: return "((" + cScalar(base(e.type)) + ")~" + ex(e.args[0]) + ")";
    case Op::Add: case Op::Sub: case Op::Mul: case Op::Div: case Op::Rem:
    case Op::Lt: case Op::Le: case Op::Gt: case Op::Ge: case Op::Eq: case Op::Ne:
    case Op::LAnd: case Op::LOr: case Op::BitAnd: case Op::BitOr: case Op::BitXor:
        return arith(e);
    case Op::Shl: case Op::Shra: case Op::Shrl: {
        const ScalarType* t = base(e.type);
        std::string fn = e.op == Op::Shl ? "cg_shl" : e.op == Op::Shra ? "cg_shra" : "cg_shrl";
        return "((" + cScalar(t) + ")" + fn + "((cg_i128)(" + ex(e.args[0]) + "), " + ex(e.args[1]) + ", " + std::to_string(t->wordLength()) +
               ", " + (t->isSigned() ? "1" : "0") + "))";
    }
    case Op::Cast: return convert(ex(e.args[0]), e.args[0]->type, e.type, e.rounding, e.overflow);
    case Op::MakeComplex: return "cg_cmake_" + sfx(base(e.type)) + "(" + ex(e.args[0]) + ", " + ex(e.args[1]) + ")";
    case Op::Conj: return "cg_cconj_" + sfx(base(e.type)) + "(" + ex(e.args[0]) + ")";
    case Op::Select: return "(" + ex(e.args[0]) + " ? " + ex(e.args[1]) + " : " + ex(e.args[2]) + ")";
    case Op::Intrinsic: {
        const ScalarType* t = base(e.type);
        static const std::map<int64_t, std::string> fn = {{6, "cos"},   {7, "sin"},   {11, "tanh"}, {13, "exp"},  {14, "log"},
                                                          {15, "log10"}, {16, "sqrt"}, {17, "ceil"}, {18, "fabs"}, {22, "floor"},
                                                          {23, "cg_pow"}, {24, "fmod"}, {25, "atan2"}};
        if (!t->isFloat()) {
            if (e.ival == 18)
                return "((" + cScalar(t) + ")cg_absfx((cg_i128)(" + ex(e.args[0]) + "), " + std::to_string(t->wordLength()) + ", " +
                       (t->isSigned() ? "1" : "0") + "))";
            return ex(e.args[0]);  // ceil and floor of an integer
        }
        std::string args;
        for (auto& a : e.args) args += (args.empty() ? "" : ", ") + std::string("(double)(") + ex(a) + ")";
        std::string call = fn.at(e.ival) + "(" + args + ")";
        return t == TypeFactory::singleT() ? "((float)" + call + ")" : call;
    }
    case Op::TargetFmod: return "fmod(" + ex(e.args[0]) + ", " + ex(e.args[1]) + ")";
    case Op::Outline: {
        std::string s = cIdentifier(e.name) + "(";
        for (size_t i = 0; i < e.args.size(); ++i) s += (i ? ", " : "") + ex(e.args[i]);
        return s + ")";
    }
    case Op::LibCheck:
        if (outlined_) throw GenError("library function 2 inside an outlined function");
        return "cg_check(&ctx->status, " + ex(e.args[0]) + ", " + ex(e.args[1]) + ", " + quote(stmt_ ? stmt_->path : "") + ", " +
               std::to_string(stmt_ ? stmt_->line : 0) + ")";
    case Op::StopRequest:
        if (outlined_) throw GenError("stop request inside an outlined function");
        return "(ctx->status.stopRequested = " + ex(e.args[0]) + ")";
    case Op::TaskHit:
        if (!isOutput_) throw GenError("task condition outside the output function");
        return "(taskHits[" + std::to_string(e.ival) + "] != 0)";
    case Op::AddressOf: {
        const ExprP& a = e.args[0];
        if (a->type->kind() == Type::Kind::Matrix) return ex(a);
        return "(&" + ex(a) + ")";
    }
    case Op::Deref: return "(" + ex(e.args[0]) + ")";
    case Op::Assign:
        if (e.type->kind() == Type::Kind::Matrix) throw GenError("whole-array assignment used as a value");
        return ex(e.args[0]) + " = " + ex(e.args[1]);
    case Op::NormSq: return "cg_cnorm_" + sfx(base(e.type)) + "(" + ex(e.args[0]) + ")";
    default: break;
    }
    throw GenError("expression the emitter does not know");
}

std::string Printer::assignment(const Expr& e, const std::string& ind)
{
    // whole-array assignment: broadcast or element-wise copy
    auto* mt = static_cast<const CG::MatrixType*>(e.type);
    const ExprP& v = e.args[1];
    int64_t n = mt->length();
    if (n < 0) throw GenError("whole-array assignment of an array of unknown length");
    std::string src;
    if (v->type->kind() == Type::Kind::Matrix) {
        src = convert(ex(v) + "[cg_k]", static_cast<const CG::MatrixType*>(v->type)->element(), mt->element(), e.rounding, e.overflow);
    } else {
        src = ex(v);
    }
    return ind + "{\n" + ind + "    int64_t cg_k;\n" + ind + "    for (cg_k = 0; cg_k < " + std::to_string(n) + "; ++cg_k) " + ex(e.args[0]) +
           "[cg_k] = " + src + ";";
}

void Printer::block(std::ostringstream& os, const CG::Block& b, int depth)
{
    std::string ind(static_cast<size_t>(depth) * 4, ' ');
    for (const CG::Stmt& s : b) {
        stmt_ = &s;
        switch (s.kind) {
        case CG::Stmt::Kind::Expr:
            if (s.expr->op == Op::Assign && s.expr->type->kind() == Type::Kind::Matrix) {
                os << assignment(*s.expr, ind) << tag(s.path, s.line) << "\n" << ind << "}\n";
            } else {
                const Op op = s.expr->op;
                const bool effect = op == Op::Assign || op == Op::Outline || op == Op::LibCheck || op == Op::StopRequest;
                os << ind << (effect ? "" : "(void)") << ex(s.expr) << ";" << tag(s.path, s.line) << "\n";
            }
            break;
        case CG::Stmt::Kind::Comment: os << ind << "/* " << commentText(s.text) << " */" << tag(s.path, s.line) << "\n"; break;
        case CG::Stmt::Kind::For: {
            std::string init = ex(s.init), cond = ex(s.expr), step = ex(s.step);
            os << ind << "for (" << init << "; " << cond << "; " << step << ") {" << tag(s.path, s.line) << "\n";
            block(os, s.body, depth + 1);
            os << ind << "}" << tag(s.endPath, s.endLine) << "\n";
            break;
        }
        case CG::Stmt::Kind::While:
            os << ind << "while (" << ex(s.expr) << ") {" << tag(s.path, s.line) << "\n";
            block(os, s.body, depth + 1);
            os << ind << "}" << tag(s.endPath, s.endLine) << "\n";
            break;
        case CG::Stmt::Kind::If: {
            for (size_t i = 0; i < s.branches.size(); ++i) {
                stmt_ = &s;
                const auto& t = i == 0 ? std::make_pair(s.path, s.line) : s.branchTags[i - 1];
                os << (i == 0 ? ind + "if (" : " else if (") << ex(s.branches[i].first) << ") {" << tag(t.first, t.second) << "\n";
                block(os, s.branches[i].second, depth + 1);
                os << ind << "}";
            }
            if (s.hasElse) {
                os << " else {" << tag(s.branchTags.back().first, s.branchTags.back().second) << "\n";
                block(os, s.elseBody, depth + 1);
                os << ind << "}";
            }
            os << tag(s.endPath, s.endLine) << "\n";
            break;
        }
        case CG::Stmt::Kind::Task:
            if (!isOutput_) throw GenError("task section outside the output function");
            os << ind << "if (taskHits[" << s.taskId << "]) {" << tag(s.path, s.line) << "\n";
            block(os, s.body, depth + 1);
            os << ind << "}" << tag(s.endPath, s.endLine) << "\n";
            break;
        }
    }
}

std::string zeroInit(const Type* t)
{
    if (t->kind() == Type::Kind::Matrix || isComplexT(t)) return " = {0}";
    return " = 0";
}

std::string Printer::function(const CG::Function& f, const std::string& header, bool outlined, bool isOutput)
{
    outlined_ = outlined;
    isOutput_ = isOutput;
    locals_.clear();
    std::set<std::string> used = {"ctx", "taskHits", "cg_k"};
    auto unique = [&](const std::string& want) {
        std::string b = cIdentifier(want);
        if (reservedNames().count(b) || b.rfind("cg_", 0) == 0) b += "_l";
        std::string n = b;
        for (int k = 1; used.count(n); ++k) n = b + "_" + std::to_string(k);
        used.insert(n);
        return n;
    };
    std::ostringstream os;
    std::string params;
    for (auto& p : f.params) {
        std::string n = unique(p->name);
        locals_[p.get()] = n;
        params += (params.empty() ? "" : ", ") + cType(p->type) + " " + n;
    }
    std::string result;
    if (f.result) result = locals_[f.result.get()] = unique(f.result->name);
    if (outlined) os << "static " << (f.result ? cType(f.result->type) : "void") << " " << cIdentifier(f.name) << "(" << (params.empty() ? "void" : params) << ")\n{\n";
    else os << header << "\n{\n";
    std::string voids;
    if (f.result) {
        os << "    " << cType(f.result->type) << " " << result << zeroInit(f.result->type) << ";\n";
    }
    for (auto& l : f.locals) {
        std::string n = unique(l->name);
        locals_[l.get()] = n;
        if (l->type->kind() == Type::Kind::Matrix) {
            auto* m = static_cast<const CG::MatrixType*>(l->type);
            if (m->length() < 1) throw GenError("local array \"" + l->name + "\" without a length");
            os << "    " << cType(m->element()) << " " << n << "[" << m->length() << "]" << zeroInit(l->type) << ";\n";
        } else {
            os << "    " << cType(l->type) << " " << n << zeroInit(l->type) << ";\n";
        }
        voids += "    (void)" + n + ";\n";
    }
    for (auto& p : f.params) voids += "    (void)" + locals_[p.get()] + ";\n";
    if (!outlined) voids += "    (void)ctx;\n";
    if (isOutput) voids += "    (void)taskHits;\n";
    os << voids;
    block(os, f.body, 1);
    if (f.result) os << "    return " << result << ";\n";
    os << "}\n";
    stmt_ = nullptr;
    return os.str();
}

}  // namespace

std::string emitBlockC(const CG::BlockUnit& unit, const CG::ModelUnit& model)
{
    const std::string blk = blockIdentifier(unit.desc.name);
    Printer pr;
    std::ostringstream os;
    os << "/* Generated code of block " << commentText(unit.desc.name) << " */\n";
    os << "#include <stddef.h>\n#include <stdint.h>\n#include <math.h>\n\n";
    os << runtimeText() << "\n";

    // context struct
    std::set<std::string> fields = {"status"};
    auto field = [&](const std::string& want) {
        std::string n = cIdentifier(want), b = n;
        for (int k = 1; fields.count(n); ++k) n = b + "_" + std::to_string(k);
        fields.insert(n);
        return n;
    };
    std::ostringstream st, bind;
    int slot = 0;
    auto addList = [&](const std::vector<CG::StorageDesc>& list, CG::VarKind k, const char* prefix) {
        for (size_t i = 0; i < list.size(); ++i) {
            const CG::StorageDesc& s = list[i];
            const ScalarType* e = s.elem ? s.elem : TypeFactory::builtinForId(s.typeId);
            if (!e) throw GenError("storage without an element type");
            std::string ct = s.complex ? cType(TypeFactory::complexT(e)) : cScalar(e);
            std::string n = field(prefix ? std::string(prefix) + std::to_string(i) : (s.name.empty() ? "w" + std::to_string(i) : s.name));
            pr.setStorageName(k, static_cast<int>(i), n);
            st << "    " << ct << "* " << n << ";\n";
            bind << "    ctx->" << n << " = (" << ct << "*)slots[" << slot++ << "];\n";
        }
    };
    addList(unit.desc.inputs, CG::VarKind::Input, "u");
    addList(unit.desc.outputs, CG::VarKind::Output, "y");
    addList(unit.desc.dworks, CG::VarKind::DWork, nullptr);
    addList(unit.desc.params, CG::VarKind::Param, nullptr);
    auto addDims = [&](const std::vector<CG::StorageDesc>& list, CG::VarKind k, const char* prefix) {
        for (size_t i = 0; i < list.size(); ++i) {
            std::string n = field(std::string(prefix) + std::to_string(i) + "_dims");
            pr.setStorageName(k, static_cast<int>(i), n);
            st << "    int32_t* " << n << ";\n";
            bind << "    ctx->" << n << " = (int32_t*)slots[" << slot++ << "];\n";
        }
    };
    addDims(unit.desc.inputs, CG::VarKind::InputDims, "u");
    addDims(unit.desc.outputs, CG::VarKind::OutputDims, "y");
    os << "typedef struct " << blk << "_ctx {\n" << st.str() << "    cg_status status;\n} " << blk << "_ctx;\n\n";

    std::ostringstream fns;
    for (const std::string& name : unit.outlinesUsed) {
        auto it = model.outlines.find(name);
        if (it == model.outlines.end()) throw GenError("outlined function \"" + name + "\" was never declared");
        fns << pr.function(it->second->fcn, "", true, false) << "\n";
    }

    static const std::pair<CG::SystemFcn, const char*> order[] = {{CG::SystemFcn::Start, "start"},
                                                                   {CG::SystemFcn::Initialize, "initialize"},
                                                                   {CG::SystemFcn::Output, "output"},
                                                                   {CG::SystemFcn::OutputDims, "outputDims"}};
    for (auto& [fcn, suffix] : order) {
        auto it = unit.fcns.find(fcn);
        bool isOutput = fcn == CG::SystemFcn::Output;
        std::string header = "void " + blk + "_" + suffix + "(" + blk + "_ctx* ctx" + (isOutput ? ", const int* taskHits)" : ")");
        if (it == unit.fcns.end()) {
            fns << header << "\n{\n    (void)ctx;\n" << (isOutput ? "    (void)taskHits;\n" : "") << "}\n\n";
            continue;
        }
        fns << pr.function(it->second, header, false, isOutput) << "\n";
    }
    for (const auto& [name, ct] : pr.sinks()) os << "static " << ct << " " << name << ";\n";
    if (!pr.sinks().empty()) os << "\n";
    os << fns.str();
    os << "size_t " << blk << "_ctx_size(void) { return sizeof(" << blk << "_ctx); }\n\n";
    os << "void " << blk << "_bind(" << blk << "_ctx* ctx, void* const* slots)\n{\n" << bind.str()
       << "    ctx->status.errorPath = 0;\n    ctx->status.errorLine = 0;\n    ctx->status.errorCount = 0;\n    ctx->status.stopRequested = 0;\n"
       << (slot == 0 ? "    (void)slots;\n" : "") << "}\n\n";
    os << "cg_status* " << blk << "_status(" << blk << "_ctx* ctx) { return &ctx->status; }\n";
    return os.str();
}

}  // namespace emit

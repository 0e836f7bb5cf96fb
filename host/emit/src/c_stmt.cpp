// Statements and functions: loops of known bounds, source-path comments one
// per statement group, declarations of the locals a function uses.
#include <codegen/builder.h>
#include <emit/c_emitter.h>

#include <set>

#include "c_printer.h"
#include "c_syntax.h"

namespace emit::detail {

using CG::ExprP;
using CG::GenError;
using CG::Op;
using CG::Stmt;
using CG::Type;

namespace {

std::string tagText(const std::string& path, int line) { return "/* " + commentText(path) + ":" + std::to_string(line) + " */"; }
// The leading space separates the tag from the code it follows, and an empty path gives an empty
// text, so callers append the result without testing.
std::string tag(const std::string& path, int line) { return path.empty() ? "" : " " + tagText(path, line); }

bool simpleStatement(const Stmt& s) { return s.kind == Stmt::Kind::Expr || s.kind == Stmt::Kind::Comment; }

std::string zeroInit(const Type* t)
{
    // Arrays and complex values need the brace form, in which C also zeroes every element that is
    // not listed.
    if (t->kind() == Type::Kind::Matrix || isComplexT(t)) return " = {0}";
    return " = 0";
}

// The largest value of an integer counter.
int64_t maxOf(const CG::Var* v)
{
    // A signed 8-bit counter gives (1 << 7) - 1 = 127, an unsigned one (1 << 8) - 1 = 255. From 64
    // signed or 63 unsigned bits on, the shift would leave int64_t, so INT64_MAX is returned
    // instead.
    const CG::ScalarType* t = CG::Type::cast(v->type);
    const int w = t->wordLength();
    if (t->isSigned()) return w >= 64 ? INT64_MAX : (int64_t{1} << (w - 1)) - 1;
    return w >= 63 ? INT64_MAX : (int64_t{1} << w) - 1;
}

}  // namespace

// Nested blocks are rewritten before the loop that holds them. fcnBody is passed down unchanged
// because a counter may be read far outside the block at hand. With bounds 3..3 the body is copied
// once with the counter replaced by 3; with 3..2 nothing of it remains.
CG::Block unrollTrivialLoops(const CG::Block& b, const CG::Block& fcnBody)
{
    CG::Block out;
    for (const Stmt& s : b) {
        Stmt t = s;
        t.body = unrollTrivialLoops(s.body, fcnBody);
        t.elseBody = unrollTrivialLoops(s.elseBody, fcnBody);
        for (auto& br : t.branches) br.second = unrollTrivialLoops(br.second, fcnBody);
        // A loop stays as it is when its bounds are unknown or it makes more than one pass. The
        // maxOf test covers, for example, an unsigned 8-bit counter at 255..255, for which the
        // assignment below would need 256.
        const auto loop = countedLoop(t);
        // (a pass whose counter would then step past its type's range stays a loop)
        if (!loop || !loop->constantBounds || loop->last > loop->first || (loop->last == loop->first && loop->first >= maxOf(loop->var))) {
            out.push_back(std::move(t));
            continue;
        }
        const bool once = loop->last == loop->first;
        if (once)
            for (Stmt& u : substitute(t.body, loop->var, loop->first)) out.push_back(std::move(u));
        if (!onlyLoopCounter(fcnBody, loop->var)) {
            // the counter's value after the loop
            CG::Expr a = *t.init;
            // The loop's own initialisation is reused with a new right side. After one pass over
            // 3..3 the counter holds 4; after no pass it holds first, because a C for statement
            // runs its initialisation even when the condition fails at once.
            a.args = {t.init->args[0], CG::rules::intConst(once ? loop->first + 1 : loop->first, CG::Type::cast(loop->var->type))};
            Stmt set;
            set.kind = Stmt::Kind::Expr;
            set.expr = CG::makeExpr(std::move(a));
            // With the loop's path and line, the assignment keeps its source comment and block()
            // can group it with neighbours from the same line.
            set.path = t.path;
            set.line = t.line;
            out.push_back(std::move(set));
        }
    }
    return out;
}

// tagged is false when block() has already printed one comment for a whole run. Loops, branches
// and tasks do not look at it and print their own tag after the opening brace.
void Printer::statement(hostutil::TextStream& os, const Stmt& s, int depth, bool tagged)
{
    const std::string ind(static_cast<size_t>(depth) * 4, ' ');
    const std::string own = tagged ? tag(s.path, s.line) : "";
    stmt_ = &s;
    switch (s.kind) {
    case Stmt::Kind::Expr:
        // assignment() returns text whose outer brace is still open, so that the tag can follow
        // the inner loop; the closing brace is written here.
        if (s.expr->op == Op::Assign && s.expr->type->kind() == Type::Kind::Matrix) {
            os << assignment(*s.expr, ind) << own << "\n" << ind << "}\n";
        } else {
            const Op op = s.expr->op;
            // An expression outside these four operations is evaluated only for its value, and the
            // (void) cast tells the C compiler that dropping it is intended.
            const bool effect = op == Op::Assign || op == Op::Outline || op == Op::LibCheck || op == Op::StopRequest;
            std::string text = effect ? ex(s.expr) : "(void)" + operand(ex(s.expr));
            if (op == Op::Assign) {
                // x = x (what x = x + 0 prints as) does nothing but read x
                const std::string target = ex(s.expr->args[0]);
                if (text == target + " = " + target) text = "(void)" + operand(target);
            }
            os << ind << text << ";" << own << "\n";
        }
        break;
    case Stmt::Kind::Comment: os << ind << "/* " << commentText(s.text) << " */" << own << "\n"; break;
    case Stmt::Kind::For: {
        const auto loop = countedLoop(s);
        std::string init = ex(s.init);
        const std::string cond = condition(s.expr);
        if (s.init->op == Op::Assign) {
            // a loop that starts where its counter stands (j = j): no initialisation
            const std::string target = ex(s.init->args[0]);
            if (init == target + " = " + target) init.clear();
        }
        const std::string step = loop && loop->stepIsIncrement ? "++" + ex(s.init->args[0]) : ex(s.step);
        os << ind << "for (" << init << "; " << cond << "; " << step << ") {" << tag(s.path, s.line) << "\n";
        const bool bounded = loop && loop->constantBounds;
        // The range is set only after initialisation, condition and step have been printed: the
        // exit test also sees the counter beyond last, so first..last holds in the body alone. It
        // is erased after the body because later statements may see other values.
        if (bounded) ranges_[loop->var] = {loop->first, loop->last};
        block(os, s.body, depth + 1);
        if (bounded) ranges_.erase(loop->var);
        os << ind << "}\n";
        break;
    }
    case Stmt::Kind::While:
        os << ind << "while (" << condition(s.expr) << ") {" << tag(s.path, s.line) << "\n";
        block(os, s.body, depth + 1);
        os << ind << "}\n";
        break;
    case Stmt::Kind::If:
        for (size_t i = 0; i < s.branches.size(); ++i) {
            // Printing the previous branch's block moved stmt_ to a nested statement; it must
            // point to this one again before the next condition is printed.
            stmt_ = &s;
            // branchTags leaves out the first branch, whose tag is the statement's own. For if /
            // else if / else, entry 0 belongs to the else if and the last entry to the else.
            const auto& t = i == 0 ? std::make_pair(s.path, s.line) : s.branchTags[i - 1];
            os << (i == 0 ? ind + "if (" : " else if (") << condition(s.branches[i].first) << ") {" << tag(t.first, t.second) << "\n";
            block(os, s.branches[i].second, depth + 1);
            os << ind << "}";
        }
        if (s.hasElse) {
            os << " else {" << tag(s.branchTags.back().first, s.branchTags.back().second) << "\n";
            block(os, s.elseBody, depth + 1);
            os << ind << "}";
        }
        os << "\n";
        break;
    case Stmt::Kind::Task:
        // The test emitted below reads taskHits, a name that function() accounts for only when it
        // prints the output function.
        if (!isOutput_) throw GenError("task section outside the output function");
        os << ind << "if (taskHits[" << s.taskId << "]) {" << tag(s.path, s.line) << "\n";
        block(os, s.body, depth + 1);
        os << ind << "}\n";
        break;
    }
}

void Printer::block(hostutil::TextStream& os, const CG::Block& b, int depth)
{
    const std::string ind(static_cast<size_t>(depth) * 4, ' ');
    for (size_t i = 0; i < b.size();) {
        // a run of simple statements from one source line: one comment before it
        size_t j = i + 1;
        // Statements without a path, and those with nested blocks, form a run of one and go
        // through the tagged call below. Three assignments from one line get a single comment
        // above them instead of three tags.
        if (simpleStatement(b[i]) && !b[i].path.empty())
            while (j < b.size() && simpleStatement(b[j]) && b[j].path == b[i].path && b[j].line == b[i].line) ++j;
        if (j - i > 1) {
            os << ind << tagText(b[i].path, b[i].line) << "\n";
            for (size_t k = i; k < j; ++k) statement(os, b[k], depth, false);
        } else {
            statement(os, b[i], depth, true);
        }
        i = j;
    }
}

// A matrix source is read at [cg_k] and converted to the target's element type; any other source
// is printed once and stored into each element. The name cg_k cannot clash with a local, since
// function() reserves it and alters names that begin with "cg_". The caller must close the outer
// brace.
std::string Printer::assignment(const CG::Expr& e, const std::string& ind)
{
    // whole-array assignment: broadcast or element-wise copy
    auto* mt = static_cast<const CG::MatrixType*>(e.type);
    const ExprP& v = e.args[1];
    int64_t n = mt->length();
    if (n < 0) throw GenError("whole-array assignment of an array of unknown length");
    std::string src;
    if (v->type->kind() == Type::Kind::Matrix) {
        src = convert(operand(ex(v)) + "[cg_k]", static_cast<const CG::MatrixType*>(v->type)->element(), mt->element(), e.rounding, e.overflow);
    } else {
        src = ex(v);
    }
    return ind + "{\n" + ind + "    int64_t cg_k;\n" + ind + "    for (cg_k = 0; cg_k < " + std::to_string(n) + "; ++cg_k) " + operand(ex(e.args[0])) +
           "[cg_k] = " + src + ";";
}

// Names must be in locals_ before the body is printed, and the body must be printed before the
// (void) lines are complete, as two of them depend on its text. Names, ranges and flags are reset
// for each function, while storageNames_ and sinks_ carry over from one call to the next.
std::string Printer::function(const CG::Function& f, const std::string& header, bool outlined, bool isOutput,
                              const std::string& prologue)
{
    outlined_ = outlined;
    isOutput_ = isOutput;
    locals_.clear();
    ranges_.clear();
    // Loops are reduced before uses are collected, so a counter that vanished with its loop is not
    // declared.
    const CG::Block body = unrollTrivialLoops(f.body, f.body);
    VarUse use;
    collectUse(body, use);
    std::set<std::string> used = {"ctx", "taskHits", "cg_k"};
    // A reserved word or a "cg_" name gets "_l", then a number if the result is taken: "for"
    // becomes "for_l", and a second "x" becomes "x_1".
    auto unique = [&](const std::string& want) {
        std::string b = cIdentifier(want);
        if (reservedNames().count(b) || b.rfind("cg_", 0) == 0) b += "_l";
        std::string n = b;
        for (int k = 1; used.count(n); ++k) n = b + "_" + std::to_string(k);
        used.insert(n);
        return n;
    };
    hostutil::TextStream os;
    std::string params, voids;
    for (auto& p : f.params) {
        std::string n = unique(p->name);
        locals_[p.get()] = n;
        params += (params.empty() ? "" : ", ") + cType(p->type) + " " + n;
        if (!use.read.count(p.get())) voids += "    (void)" + n + ";\n";
    }
    std::string result;
    if (f.result) result = locals_[f.result.get()] = unique(f.result->name);
    if (outlined) os << "static " << (f.result ? cType(f.result->type) : "void") << " " << cIdentifier(f.name) << "(" << (params.empty() ? "void" : params) << ")\n{\n";
    else os << header << "\n{\n";
    if (f.result) os << "    " << cType(f.result->type) << " " << result << zeroInit(f.result->type) << ";\n";
    for (auto& l : f.locals) {
        const bool read = use.read.count(l.get()) != 0;
        if (!read && !use.written.count(l.get())) continue;  // never referenced
        std::string n = unique(l->name);
        locals_[l.get()] = n;
        if (l->type->kind() == Type::Kind::Matrix) {
            auto* m = static_cast<const CG::MatrixType*>(l->type);
            if (m->length() < 1) throw GenError("local array \"" + l->name + "\" without a length");
            os << "    " << cType(m->element()) << " " << n << "[" << m->length() << "]" << zeroInit(l->type) << ";\n";
        } else {
            os << "    " << cType(l->type) << " " << n << zeroInit(l->type) << ";\n";
        }
        // A local that is written but never read would draw a compiler warning; the (void) line
        // counts as a use.
        if (!read) voids += "    (void)" + n + ";\n";
    }
    hostutil::TextStream code;
    block(code, body, 1);
    const std::string text = prologue + code.str();
    // Whether ctx and taskHits are used is decided by searching the finished text, prologue
    // included, because expressions bring in these names while they are printed.
    if (!outlined && text.find("ctx->") == std::string::npos) voids += "    (void)ctx;\n";
    if (isOutput && text.find("taskHits[") == std::string::npos) voids += "    (void)taskHits;\n";
    os << voids << text;
    if (f.result) os << "    return " << result << ";\n";
    os << "}\n";
    // stmt_ points into body, which is destroyed on return.
    stmt_ = nullptr;
    return os.str();
}

}  // namespace emit::detail

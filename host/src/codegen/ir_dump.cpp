// A canonical text of a function (the identity of outlined functions).
#include <codegen/sigemit.h>

#include <hostutil/text_stream.h>

namespace SIGEMIT {

using CG::ExprP;

namespace {

void dumpExpr(std::ostream& os, const ExprP& e)
{
    // A missing expression still prints a mark, so an absent init followed by a step cannot read
    // like the reverse.
    if (!e) {
        os << "_";
        return;
    }
    os << "(" << static_cast<int>(e->op) << ":" << static_cast<int>(e->op2) << " " << (e->type ? e->type->describe() : "void");
    if (e->op == CG::Op::Const) os << " " << (e->isIntConst ? std::to_string(e->ival) : std::to_string(e->dval)) << (e->untyped ? "u" : "");
    if (e->op == CG::Op::Intrinsic || e->op == CG::Op::TaskHit) os << " #" << e->ival;
    // Variables are described by role, index, id and name, not by address: a rebuilt function has
    // new Var objects and must still give the same text.
    if (e->var) os << " v" << static_cast<int>(e->var->role) << "." << e->var->index << "." << e->var->id << "." << e->var->name;
    if (!e->name.empty()) os << " " << e->name;
    // Casts or divisions that differ only in rounding or overflow must not compare equal.
    if (e->op == CG::Op::Cast || e->op == CG::Op::Div) os << " m" << e->rounding << e->overflow;
    for (auto& a : e->args) {
        os << " ";
        dumpExpr(os, a);
    }
    os << ")";
}

// The source path and line are part of the text, so the same statements issued from another place
// count as a different definition.
void dumpBlock(std::ostream& os, const CG::Block& b)
{
    for (const CG::Stmt& s : b) {
        os << "{" << static_cast<int>(s.kind) << " " << s.path << ":" << s.line << " " << s.text << " " << s.taskId;
        dumpExpr(os, s.init);
        dumpExpr(os, s.expr);
        dumpExpr(os, s.step);
        for (auto& br : s.branches) {
            dumpExpr(os, br.first);
            dumpBlock(os, br.second);
        }
        for (auto& t : s.branchTags) os << " @" << t.first << ":" << t.second;
        // The marker keeps an empty else apart from no else at all.
        if (s.hasElse) {
            os << " else ";
            dumpBlock(os, s.elseBody);
        }
        dumpBlock(os, s.body);
        os << s.endPath << ":" << s.endLine << "}\n";
    }
}

}  // namespace

// Locals are listed in stored order, so creating them in another order changes the text.
std::string dumpFunction(const CG::Function& f)
{
    hostutil::TextStream os;
    os << f.name << "(";
    for (auto& p : f.params) os << p->type->describe() << " " << p->name << ",";
    os << ") -> " << (f.result ? f.result->type->describe() + " " + f.result->name : "void") << "\n";
    for (auto& l : f.locals) os << "local " << l->type->describe() << " " << l->name << "\n";
    dumpBlock(os, f.body);
    return os.str();
}

}  // namespace SIGEMIT

/*
 * Calls the generator on a set-up block and walks the statement trees it recorded, gathering facts
 * that tests can check without compiling code. Statements are scanned recursively, and each one
 * hands its expressions to a second recursive scan; both add to one result.
 */
#include "generated_ir.h"

#include <emit/block_capture.h>

namespace {

// Once inside an element's index (argument 1 of Elem), nested expressions stay inside it. So the
// remainder in x[(i + 1) % 3] sets the index flag, while the one in x[i] % 3 does not. Index
// findings count in every function, divisions and casts only in the output function.
void scanExpr(const CG::ExprP& e, bool inIndex, GeneratedIr* g, bool output) {
    if (!e) return;
    if ((e->op == CG::Op::Div || e->op == CG::Op::Rem) && inIndex) g->indexDividesOrRemainders = true;
    if (e->op == CG::Op::Div && output) g->outputDivides = true;
    if (e->op == CG::Op::Cast && output) {
        g->roundings.insert(e->rounding);
        g->overflows.insert(e->overflow);
    }
    for (std::size_t k = 0; k < e->args.size(); ++k) {
        scanExpr(e->args[k], inIndex || (e->op == CG::Op::Elem && k == 1), g, output);
    }
}

void scanBlock(const CG::Block& b, GeneratedIr* g, bool output) {
    for (const CG::Stmt& s : b) {
        if (s.kind == CG::Stmt::Kind::Comment) continue;
        if (s.path.empty()) {
            ++g->untaggedStatements;
        } else {
            g->paths.insert(s.path);
        }
        scanExpr(s.expr, false, g, output);
        scanExpr(s.init, false, g, output);
        scanExpr(s.step, false, g, output);
        // The init's first argument is the loop variable and the condition's second its bound;
        // bounds that are not constants are passed over.
        if (s.kind == CG::Stmt::Kind::For && output && s.init && s.init->args[0]->var &&
            s.init->args[0]->var->name == "j" && s.expr->args[1]->op == CG::Op::Const) {
            g->loopBounds.push_back(s.expr->args[1]->ival);
        }
        scanBlock(s.body, g, output);
        for (const auto& br : s.branches) scanBlock(br.second, g, output);
        scanBlock(s.elseBody, g, output);
    }
}

}  // namespace

GeneratedIr generateIr(const FilterSetup& setup, const std::vector<std::pair<int, std::string>>& after) {
    GeneratedIr g;
    auto h = makeFilter(setup);
    g.setupError = initialize(*h, setup);
    if (!g.setupError.empty()) return g;
    // Applied after set-up, so the record's work vectors were already sized from the earlier
    // values.
    for (const auto& [index, literal] : after) h->setParam(index, literal);
    CG::ModelUnit model;
    CG::BlockDesc desc = emit::describeBlock(h->record());
    desc.name = "filt";
    CG::GenContext ctx(desc, model, emit::hostTypeResolver());
    h->callbacks().orvcg(h->block(), &ctx);
    g.error = h->firstErrorId();
    g.functions = ctx.unit().fcns.size();
    for (const auto& [which, fcn] : ctx.unit().fcns) {
        const bool output = which == CG::SystemFcn::Output;
        scanBlock(fcn.body, &g, output);
        if (output) {
            for (const auto& local : fcn.locals) g.outputLocals.insert(local->name);
        }
    }
    return g;
}

// Outlined library functions: declared once per generated model, keyed by
// name; a second declaration must build the identical function.
#include "expr_handle.h"
#include <codegen/sigemit.h>

namespace SIGEMIT {

namespace rules = CG::rules;
using CG::ExprP;

using CG::detail::need;

// Shares the owner's builder, which may be in the middle of another function; declare therefore
// has to save and restore its state.
LibGenerator::LibGenerator(ConstructionFacade& owner) : ConstructionFacade(owner.builder()) {}

// Inputs may be set in any order. Setting input 2 first grows the list to three, with entries 0
// and 1 left blank until they are set. Setting an index again replaces it, and a negative index is
// ignored.
void LibGenerator::setInput(int i, const CG::Type* t, const std::string& name)
{
    if (i < 0) return;
    if (inputs_.size() <= static_cast<size_t>(i)) inputs_.resize(static_cast<size_t>(i) + 1);
    inputs_[static_cast<size_t>(i)] = {t, name};
}
// Grows like the inputs, but declare refuses a function with more than one output.
void LibGenerator::setOutput(int i, const CG::Type* t, const std::string& name)
{
    if (i < 0) return;
    if (outputs_.size() <= static_cast<size_t>(i)) outputs_.resize(static_cast<size_t>(i) + 1);
    outputs_[static_cast<size_t>(i)] = {t, name};
}

// constructBody runs on every declaration, not just the first: later ones build into a temporary
// function whose dump is compared with the stored signature. It must therefore produce the same
// body each time.
void LibGenerator::declare()
{
    const std::string name = getFcnName();
    if (name.empty()) throw CG::GenError("outlined function without a name");
    auto& model = static_cast<CG::GenContext*>(b_->context())->model();
    auto& unit = static_cast<CG::GenContext*>(b_->context())->unit();

    auto build = [&](CG::Function& f) {
        f.name = name;
        for (int i = 0; i < getNumInputs(); ++i)
            f.params.push_back(std::make_unique<CG::Var>(CG::VarKind::FcnInput, i, getInputType(i), getInputName(i)));
        if (getNumOutputs() > 1) throw CG::GenError("outlined function with more than one result");
        if (getNumOutputs() == 1)
            f.result = std::make_unique<CG::Var>(CG::VarKind::FcnOutput, 0, getOutputType(0), getOutputName(0));
        // Taken before beginFunction redirects the builder, so that the enclosing function can go
        // on where it stopped.
        CG::Builder::State saved = b_->save();
        b_->beginFunction(&f);
        // The body starts from default modes, so its text does not depend on the rounding and
        // overflow in force at the call.
        b_->modes() = CG::Modes{};
        body_ = &f;
        try {
            constructBody();
            b_->endFunction();
        } catch (...) {
            // On a failure f is about to be destroyed, so body_ must not keep its address, and the
            // builder has to leave f before the exception travels on.
            body_ = nullptr;
            b_->restore(saved);
            throw;
        }
        body_ = nullptr;
        b_->restore(saved);
    };

    auto it = model.outlines.find(name);
    // The entry is added only after the body and its signature are complete; an exception leaves
    // no half-built function under this name.
    if (it == model.outlines.end()) {
        auto o = std::make_unique<CG::OutlinedFcn>();
        build(o->fcn);
        o->signature = dumpFunction(o->fcn);
        model.outlines.emplace(name, std::move(o));
    } else {
        CG::Function again;
        build(again);
        if (dumpFunction(again) != it->second->signature)
            throw CG::GenError("outlined function \"" + name + "\" declared twice with different definitions");
    }
    // Each name is listed once per unit, in order of first use.
    for (auto& u : unit.outlinesUsed)
        if (u == name) return;
    unit.outlinesUsed.push_back(name);
}

// Declares first, so the lookup by name below cannot miss. Callers need no separate declare.
LibGenerator::ExprH LibGenerator::callOutline(const std::vector<GenericVal>& args)
{
    declare();
    const CG::OutlinedFcn& o = *static_cast<CG::GenContext*>(b_->context())->model().outlines.at(getFcnName());
    if (args.size() != o.fcn.params.size())
        throw CG::GenError("call of \"" + o.fcn.name + "\" with " + std::to_string(args.size()) + " arguments");
    CG::Expr e;
    e.op = CG::Op::Outline;
    e.name = o.fcn.name;
    e.type = o.fcn.result ? o.fcn.result->type : nullptr;
    for (size_t i = 0; i < args.size(); ++i) {
        const CG::Type* pt = o.fcn.params[i]->type;
        ExprP a = need(args[i]);
        // Pointer and matrix parameters are passed by address, and a non-pointer argument has its
        // address taken. Data behind an address cannot be converted on the way, so the scalar base
        // and complexness must already agree.
        if (pt->kind() == CG::Type::Kind::Pointer || pt->kind() == CG::Type::Kind::Matrix) {
            if (a->type->kind() != CG::Type::Kind::Pointer) a = rules::addressOf(a);
            if (CG::TypeTools::scalarBase(a->type) != CG::TypeTools::scalarBase(pt) ||
                CG::TypeTools::isComplex(a->type) != CG::TypeTools::isComplex(pt))
                throw CG::GenError("argument " + std::to_string(i) + " of \"" + o.fcn.name + "\" points at " + a->type->describe() +
                                   ", the parameter at " + pt->describe());
            e.args.push_back(a);
        } else {
            // Other arguments are converted under the caller's modes, which are back in force once
            // declare has returned.
            e.args.push_back(rules::convert(a, pt, b_->modes()));
        }
    }
    return ExprH(CG::makeExpr(std::move(e)), b_);
}

LibGenerator::IdxVal LibGenerator::callOutlineIdxVal(const std::vector<GenericVal>& args)
{
    ExprH c = callOutline(args);
    if (!c.getValType()) throw CG::GenError("callOutlineIdxVal of a function without a result");
    return IdxVal(c);
}

// Meant for use inside constructBody: body_ points at the function only while that runs, and the
// call throws otherwise.
LibGenerator::NumRef LibGenerator::getInputNumRef(int i)
{
    if (!body_ || i < 0 || static_cast<size_t>(i) >= body_->params.size()) throw CG::GenError("no parameter " + std::to_string(i));
    return NumRef(ExprH(rules::varRef(body_->params[static_cast<size_t>(i)].get()), b_));
}

// Index 0 is the only one accepted, as a function has at most one result.
LibGenerator::IdxRef LibGenerator::getOutputIdxRef(int i)
{
    if (!body_ || i != 0 || !body_->result) throw CG::GenError("no result " + std::to_string(i));
    return IdxRef(ExprH(rules::varRef(body_->result.get()), b_));
}

// Signed 16 bits with fraction length 15 gives s16En15, unsigned 8 bits with fraction length -3
// gives u8E3, and signed 32 bits with fraction length 0 gives plain s32.
std::string LibGenerator::fixptTypeShortName(const CG::ScalarType* t)
{
    if (!t) return "none";
    if (t->isBool()) return "b";
    if (t->isFloat()) return floatTypeSymbol(t);
    std::string s = (t->isSigned() ? "s" : "u") + std::to_string(t->wordLength());
    int fl = t->fractionLength();
    if (fl > 0) s += "En" + std::to_string(fl);
    if (fl < 0) s += "E" + std::to_string(-fl);
    return s;
}

std::string LibGenerator::floatTypeSymbol(const CG::ScalarType* t)
{
    if (t == CG::TypeFactory::doubleT()) return "d";
    if (t == CG::TypeFactory::singleT()) return "r";
    return fixptTypeShortName(t);
}

}  // namespace SIGEMIT

// The statement facade and the generator base CoreCtx.
#include "expr_handle.h"
#include <codegen/sigemit.h>

namespace SIGEMIT {

namespace rules = CG::rules;
using CG::ExprP;

using CG::detail::need;

// ---- ConstructionFacade ----

void ConstructionFacade::append(const ExprH& e, const char* path, int line) { b_->append(need(e), path, line); }
// A null comment becomes empty text here, so the builder is handed a valid string.
void ConstructionFacade::append(const char* comment, const char* path, int line) { b_->comment(comment ? comment : "", path, line); }

// The builder declares the local, and the handle wraps a VarRef node naming it. VarRef counts as
// an lvalue, so the result can be the target of rules::assign.
ConstructionFacade::IdxRef ConstructionFacade::localIdxVar(const CG::Type* t, const std::string& name)
{
    return IdxRef(ExprH(rules::varRef(b_->local(t, name)), b_));
}
ConstructionFacade::NumRef ConstructionFacade::localNumVar(const CG::Type* t, const std::string& name)
{
    return NumRef(ExprH(rules::varRef(b_->local(t, name)), b_));
}
// Declaration and initial value are two steps: the local must exist before a VarRef can name it,
// then the assignment is appended as a statement at this point of the code. The value is converted
// to t under the builder's current rounding and overflow modes; for an array t, a one-element
// value is broadcast.
ConstructionFacade::IdxRef ConstructionFacade::localIdxVar(const CG::Type* t, const std::string& name, const GenericVal& init,
                                                           const char* path, int line)
{
    IdxRef r = localIdxVar(t, name);
    b_->append(rules::assign(need(r), need(init), b_->modes()), path, line);
    return r;
}
ConstructionFacade::NumRef ConstructionFacade::localNumVar(const CG::Type* t, const std::string& name, const GenericVal& init,
                                                           const char* path, int line)
{
    NumRef r = localNumVar(t, name);
    b_->append(rules::assign(need(r), need(init), b_->modes()), path, line);
    return r;
}

void ConstructionFacade::beginCFor(const ExprH& init, const GenericVal& cond, const ExprH& step, const char* path, int line)
{
    // Just the condition is a value, so it alone is converted to boolean. An untyped constant 0.5
    // becomes true, because typedConst tests v != 0 instead of truncating; a complex condition is
    // judged by its real part, and an array of more than one element throws GenError.
    b_->beginFor(need(init), rules::convert(need(cond), CG::TypeFactory::boolT(), b_->modes()), need(step), path, line);
}
void ConstructionFacade::endCFor(const char* path, int line) { b_->endFor(path, line); }
void ConstructionFacade::beginIf(const GenericVal& cond, const char* path, int line)
{
    b_->beginIf(rules::convert(need(cond), CG::TypeFactory::boolT(), b_->modes()), path, line);
}
void ConstructionFacade::beginElseIf(const GenericVal& cond, const char* path, int line)
{
    b_->beginElseIf(rules::convert(need(cond), CG::TypeFactory::boolT(), b_->modes()), path, line);
}
void ConstructionFacade::beginElse(const char* path, int line) { b_->beginElse(path, line); }
void ConstructionFacade::endIf(const char* path, int line) { b_->endIf(path, line); }
void ConstructionFacade::beginWhile(const GenericVal& cond, const char* path, int line)
{
    b_->beginWhile(rules::convert(need(cond), CG::TypeFactory::boolT(), b_->modes()), path, line);
}
void ConstructionFacade::endWhile(const char* path, int line) { b_->endWhile(path, line); }

// Turns a function handle and its arguments into one expression node according to the handle's
// kind. The node is returned without being appended as a statement, so the caller has to place it.
ConstructionFacade::ExprH ConstructionFacade::call(const CG::FcnHandle* f, std::vector<ExprP> args, bool asIndex)
{
    if (!f) throw CG::GenError("call of a null function");
    const CG::Modes& m = b_->modes();
    auto i32 = CG::TypeFactory::intT(true, 32);
    switch (f->kind) {
    case CG::FcnHandle::Kind::Intrinsic: {
        ExprP e = rules::intrinsic(f->id, f->type, std::move(args), m);
        // The intrinsic may compute in another type than the handle's: id 13 with an int32 handle
        // yields a double node, which an index has to be cast back from. Id 18 stays int32, and
        // convert then returns the node unchanged.
        if (asIndex) e = rules::convert(e, i32, m);
        return ExprH(e, b_);
    }
    case CG::FcnHandle::Kind::Library: {
        if (args.size() != 2) throw CG::GenError("library function 2 takes (value, expected)");
        CG::Expr e;
        e.op = CG::Op::LibCheck;
        e.type = i32;
        // Both operands are brought to int32 first, so any fraction is gone before the check. The
        // result is int32 as well, which is why asIndex needs no handling here.
        e.args = {rules::convert(args[0], i32, m), rules::convert(args[1], i32, m)};
        return ExprH(CG::makeExpr(std::move(e)), b_);
    }
    case CG::FcnHandle::Kind::HostService: {
        if (args.size() != 1) throw CG::GenError("RTMSetStopRequested takes one argument");
        CG::Expr e;
        e.op = CG::Op::StopRequest;
        e.type = i32;
        e.args = {rules::convert(args[0], i32, m)};
        return ExprH(CG::makeExpr(std::move(e)), b_);
    }
    }
    throw CG::GenError("unknown function kind");
}

// Passing false keeps the type the intrinsic computed in, possibly double.
ConstructionFacade::NumVal ConstructionFacade::callNumVal(const CG::FcnHandle* f, const GenericVal& a)
{
    return call(f, {need(a)}, false);
}
ConstructionFacade::NumVal ConstructionFacade::callNumVal(const CG::FcnHandle* f, const GenericVal& a, const GenericVal& b)
{
    return call(f, {need(a), need(b)}, false);
}
// Passing true forces an int32 result, as an index needs.
ConstructionFacade::IdxVal ConstructionFacade::callIdxVal(const CG::FcnHandle* f, const GenericVal& a)
{
    return call(f, {need(a)}, true);
}
ConstructionFacade::IdxVal ConstructionFacade::callIdxVal(const CG::FcnHandle* f, const GenericVal& a, const GenericVal& b)
{
    return call(f, {need(a), need(b)}, true);
}

// ---- CoreCtx ----

CoreCtx::CoreCtx(void* cgContext, fxpModeRounding_tag rounding, fxpModeOverflow_tag overflow, const CG::Type*, const CG::Type*)
    : ORVCG::ORVCGCtx(cgContext, rounding, overflow), ConstructionFacade(&cgBuilder())
{
}

// The hook must run between opening and ending the function. The facade's b_ is the same builder
// as cgBuilder(), so statements the hook appends land in this function's body.
void CoreCtx::constructOutputDimsCode()
{
    openFunction(CG::SystemFcn::OutputDims);
    generateOutputDimsFcn();
    cgBuilder().endFunction();
}

// The reference has the type of the whole variable, so for an array port it denotes the array, not
// one element.
CoreCtx::NumRef CoreCtx::getInputNumRef(int p) { return NumRef(ExprH(rules::varRef(getInputRef(p)), b_)); }
CoreCtx::NumRef CoreCtx::getOutputNumRef(int p) { return NumRef(ExprH(rules::varRef(getOutputVar(p)), b_)); }
CoreCtx::NumRef CoreCtx::getDWorkNumRef(int i) { return NumRef(ExprH(rules::varRef(getDWorkRef(i)), b_)); }
CoreCtx::NumRef CoreCtx::getParamNumRef(int i) { return NumRef(ExprH(rules::varRef(getParamRef(i)), b_)); }
// Each dimension of a port is a variable of its own, looked up by kind, port and dimension.
CoreCtx::IdxRef CoreCtx::getInputDimSizeIdxRef(int p, int d)
{
    return IdxRef(ExprH(rules::varRef(b_->storage(CG::VarKind::InputDims, p, d)), b_));
}
CoreCtx::IdxRef CoreCtx::getOutputDimSizeIdxRef(int p, int d)
{
    return IdxRef(ExprH(rules::varRef(b_->storage(CG::VarKind::OutputDims, p, d)), b_));
}
const CG::Type* CoreCtx::getInputType(int p) { return CG::TypeTools::elementOf(getInputRef(p)->type); }
const CG::Type* CoreCtx::getOutputType(int p) { return CG::TypeTools::elementOf(getOutputVar(p)->type); }

void CoreCtx::startCodeForTID(int tid, const char* path, int line) { b_->beginTask(tid, path, line); }
void CoreCtx::endCodeForTID(int tid, const char* path, int line) { b_->endTask(tid, path, line); }

const CG::FcnHandle* CoreCtx::createQebFcn(const char* name, int nArgs, const CG::Type*)
{
    // The null test comes first because building a std::string from a null pointer is undefined.
    // The type argument is ignored.
    if (!name || std::string(name) != "RTMSetStopRequested" || nArgs != 1)
        throw CG::GenError(std::string("unknown host service ") + (name ? name : "(null)"));
    // One static handle serves every caller and lives until the program ends, so callers must not
    // delete it. Its type can be null because call() gives host services an int32 result without
    // reading it.
    static const CG::FcnHandle stop(CG::FcnHandle::Kind::HostService, 0, nullptr, "RTMSetStopRequested");
    return &stop;
}

}  // namespace SIGEMIT

#include <codegen/sigemit.h>

#include <sstream>

namespace SIGEMIT {

namespace rules = CG::rules;
using CG::ExprP;

namespace {
const ExprP& need(const CG::CoreConstructionFacade::ExprH& h)
{
    if (!h.expr()) throw CG::GenError("empty expression handle");
    return h.expr();
}
}  // namespace

// ---- ConstructionFacade ----

void ConstructionFacade::append(const ExprH& e, const char* path, int line) { b_->append(need(e), path, line); }
void ConstructionFacade::append(const char* comment, const char* path, int line) { b_->comment(comment ? comment : "", path, line); }

ConstructionFacade::IdxRef ConstructionFacade::localIdxVar(const CG::Type* t, const std::string& name)
{
    return IdxRef(ExprH(rules::varRef(b_->local(t, name)), b_));
}
ConstructionFacade::NumRef ConstructionFacade::localNumVar(const CG::Type* t, const std::string& name)
{
    return NumRef(ExprH(rules::varRef(b_->local(t, name)), b_));
}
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

ConstructionFacade::ExprH ConstructionFacade::call(const CG::FcnHandle* f, std::vector<ExprP> args, bool asIndex)
{
    if (!f) throw CG::GenError("call of a null function");
    const CG::Modes& m = b_->modes();
    auto i32 = CG::TypeFactory::intT(true, 32);
    switch (f->kind) {
    case CG::FcnHandle::Kind::Intrinsic: {
        ExprP e = rules::intrinsic(f->id, f->type, std::move(args), m);
        if (asIndex) e = rules::convert(e, i32, m);
        return ExprH(e, b_);
    }
    case CG::FcnHandle::Kind::Library: {
        if (args.size() != 2) throw CG::GenError("library function 2 takes (value, expected)");
        CG::Expr e;
        e.op = CG::Op::LibCheck;
        e.type = i32;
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

ConstructionFacade::NumVal ConstructionFacade::callNumVal(const CG::FcnHandle* f, const GenericVal& a)
{
    return call(f, {need(a)}, false);
}
ConstructionFacade::NumVal ConstructionFacade::callNumVal(const CG::FcnHandle* f, const GenericVal& a, const GenericVal& b)
{
    return call(f, {need(a), need(b)}, false);
}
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

void CoreCtx::constructOutputDimsCode()
{
    openFunction(CG::SystemFcn::OutputDims);
    generateOutputDimsFcn();
    cgBuilder().endFunction();
}

CoreCtx::NumRef CoreCtx::getInputNumRef(int p) { return NumRef(ExprH(rules::varRef(getInputRef(p)), b_)); }
CoreCtx::NumRef CoreCtx::getOutputNumRef(int p) { return NumRef(ExprH(rules::varRef(getOutputVar(p)), b_)); }
CoreCtx::NumRef CoreCtx::getDWorkNumRef(int i) { return NumRef(ExprH(rules::varRef(getDWorkRef(i)), b_)); }
CoreCtx::NumRef CoreCtx::getParamNumRef(int i) { return NumRef(ExprH(rules::varRef(getParamRef(i)), b_)); }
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
    if (!name || std::string(name) != "RTMSetStopRequested" || nArgs != 1)
        throw CG::GenError(std::string("unknown host service ") + (name ? name : "(null)"));
    static const CG::FcnHandle stop(CG::FcnHandle::Kind::HostService, 0, nullptr, "RTMSetStopRequested");
    return &stop;
}

// ---- LibGenerator ----

LibGenerator::LibGenerator(ConstructionFacade& owner) : ConstructionFacade(owner.builder()) {}

void LibGenerator::setInput(int i, const CG::Type* t, const std::string& name)
{
    if (i < 0) return;
    if (inputs_.size() <= static_cast<size_t>(i)) inputs_.resize(static_cast<size_t>(i) + 1);
    inputs_[static_cast<size_t>(i)] = {t, name};
}
void LibGenerator::setOutput(int i, const CG::Type* t, const std::string& name)
{
    if (i < 0) return;
    if (outputs_.size() <= static_cast<size_t>(i)) outputs_.resize(static_cast<size_t>(i) + 1);
    outputs_[static_cast<size_t>(i)] = {t, name};
}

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
        CG::Builder::State saved = b_->save();
        b_->beginFunction(&f);
        b_->modes() = CG::Modes{};
        body_ = &f;
        try {
            constructBody();
            b_->endFunction();
        } catch (...) {
            body_ = nullptr;
            b_->restore(saved);
            throw;
        }
        body_ = nullptr;
        b_->restore(saved);
    };

    auto it = model.outlines.find(name);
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
    for (auto& u : unit.outlinesUsed)
        if (u == name) return;
    unit.outlinesUsed.push_back(name);
}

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
        if (pt->kind() == CG::Type::Kind::Pointer || pt->kind() == CG::Type::Kind::Matrix) {
            if (a->type->kind() != CG::Type::Kind::Pointer) a = rules::addressOf(a);
            if (CG::TypeTools::scalarBase(a->type) != CG::TypeTools::scalarBase(pt) ||
                CG::TypeTools::isComplex(a->type) != CG::TypeTools::isComplex(pt))
                throw CG::GenError("argument " + std::to_string(i) + " of \"" + o.fcn.name + "\" points at " + a->type->describe() +
                                   ", the parameter at " + pt->describe());
            e.args.push_back(a);
        } else {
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

LibGenerator::NumRef LibGenerator::getInputNumRef(int i)
{
    if (!body_ || i < 0 || static_cast<size_t>(i) >= body_->params.size()) throw CG::GenError("no parameter " + std::to_string(i));
    return NumRef(ExprH(rules::varRef(body_->params[static_cast<size_t>(i)].get()), b_));
}

LibGenerator::IdxRef LibGenerator::getOutputIdxRef(int i)
{
    if (!body_ || i != 0 || !body_->result) throw CG::GenError("no result " + std::to_string(i));
    return IdxRef(ExprH(rules::varRef(body_->result.get()), b_));
}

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

// ---- canonical dump ----

namespace {

void dumpExpr(std::ostream& os, const ExprP& e)
{
    if (!e) {
        os << "_";
        return;
    }
    os << "(" << static_cast<int>(e->op) << ":" << static_cast<int>(e->op2) << " " << (e->type ? e->type->describe() : "void");
    if (e->op == CG::Op::Const) os << " " << (e->isIntConst ? std::to_string(e->ival) : std::to_string(e->dval)) << (e->untyped ? "u" : "");
    if (e->op == CG::Op::Intrinsic || e->op == CG::Op::TaskHit) os << " #" << e->ival;
    if (e->var) os << " v" << static_cast<int>(e->var->role) << "." << e->var->index << "." << e->var->id << "." << e->var->name;
    if (!e->name.empty()) os << " " << e->name;
    if (e->op == CG::Op::Cast || e->op == CG::Op::Div) os << " m" << e->rounding << e->overflow;
    for (auto& a : e->args) {
        os << " ";
        dumpExpr(os, a);
    }
    os << ")";
}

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
        if (s.hasElse) {
            os << " else ";
            dumpBlock(os, s.elseBody);
        }
        dumpBlock(os, s.body);
        os << s.endPath << ":" << s.endLine << "}\n";
    }
}

}  // namespace

std::string dumpFunction(const CG::Function& f)
{
    std::ostringstream os;
    os << f.name << "(";
    for (auto& p : f.params) os << p->type->describe() << " " << p->name << ",";
    os << ") -> " << (f.result ? f.result->type->describe() + " " + f.result->name : "void") << "\n";
    for (auto& l : f.locals) os << "local " << l->type->describe() << " " << l->name << "\n";
    dumpBlock(os, f.body);
    return os.str();
}

}  // namespace SIGEMIT

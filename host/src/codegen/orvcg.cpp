/*
 * Lets generators written against raw object pointers build code with the shared expression rules
 * and builder. An incoming CG_Obj is a variable or a node; exprOf turns it into an expression, the
 * rules combine expressions, and the result is appended to the builder as a statement, wrapped in
 * a new node, or both. constructCode drives a generator: it finds out which system functions
 * exist, then opens, fills and closes each body in turn. Nodes and constants belong to nodes_ and
 * live as long as the context object, so callers never free them. The free functions at the top
 * stand apart: counted allocation and type queries.
 */
#include <codegen/orvcg.h>

#include <cstdlib>
#include <cstring>

using CG::ExprP;
namespace rules = CG::rules;

// The pool does not hold memory, it only counts live blocks; the memory comes from malloc and has
// to go back through the recycle functions. A length of zero or less gives null and is not
// counted, while a failed allocation throws.
void* mempool_alloc_fast(MemPool_struct* pool, long long len)
{
    if (len <= 0) return nullptr;
    void* p = std::malloc(static_cast<size_t>(len));
    if (!p) throw std::bad_alloc();
    if (pool) ++pool->live;
    return p;
}
void* mempool_alloc_debug(MemPool_struct* pool, long long len, const char*, int) { return mempool_alloc_fast(pool, len); }
void mempool_recycle_fast(MemPool_struct* pool, long long, void* p)
{
    // Matches the uncounted null that an empty request returns: allocating 0 bytes and recycling
    // the result leaves live unchanged. Pass the pool used for the allocation, or the counts drift
    // apart.
    if (!p) return;
    std::free(p);
    if (pool) --pool->live;
}
void mempool_recycle_debug(MemPool_struct* pool, long long size, void* p, const char*, int) { mempool_recycle_fast(pool, size, p); }

// Kind 3 marks a CG::Var throughout this code; other kinds give null here.
CG::Var* cg_var(CG_Obj* obj) { return (obj && obj->kind == 3) ? static_cast<CG::Var*>(obj) : nullptr; }
const CG::Type* cg_var_type(const CG::Var* var) { return var ? var->type : nullptr; }
// Whatever is not kind 3 is cast to a Node without a further check. A library-call node holds no
// expression, so its type is null here although exprOf makes a double of it.
const CG::Type* cg_obj_type(CG_Obj* obj)
{
    if (!obj) return nullptr;
    if (obj->kind == 3) return static_cast<CG::Var*>(obj)->type;
    auto* n = static_cast<CG::Node*>(obj);
    return n->expr ? n->expr->type : nullptr;
}
// Looks through any depth of pointers, so a pointer to a pointer to a matrix counts. The search
// ends with false at the first type that is neither.
bool cg_type_contains_matrix_type(const CG::Type* type)
{
    while (type) {
        if (type->kind() == CG::Type::Kind::Matrix) return true;
        if (type->kind() != CG::Type::Kind::Pointer) return false;
        type = static_cast<const CG::PointerType*>(type)->target();
    }
    return false;
}

namespace ORVCG {

// The assignment is already appended when the node is returned, and both share one expression.
// Appending the node again would emit the assignment twice.
CG::Node* CGIR_Block_IF::appendIndexedAssignment(CG_Obj* target, int index, CG_Obj* value)
{
    ExprP t = rules::element(ctx_.exprOf(target), rules::intConst(index, CG::TypeFactory::intT(true, 32)));
    ExprP a = rules::assign(t, ctx_.exprOf(value), ctx_.cgBuilder().modes());
    ctx_.cgBuilder().append(a, nullptr, 0);
    return ctx_.makeNode(a);
}

// The target must not be null, because its kind is read before exprOf could reject it. As above,
// the returned node is already part of the code.
CG::Node* CGIR_Block_IF::appendAssignment(CG_Obj* target, CG_Obj* value)
{
    ExprP t = target->kind == 3 ? rules::varRef(static_cast<CG::Var*>(target)) : ctx_.exprOf(target);
    ExprP a = rules::assign(t, ctx_.exprOf(value), ctx_.cgBuilder().modes());
    ctx_.cgBuilder().append(a, nullptr, 0);
    return ctx_.makeNode(a);
}

const CG::Type* CGIR_Block_IF::getTypeForDataTypeId(int id, int, bool complex)
{
    const CG::ScalarType* s = ctx_.genContext().typeForId(id);
    if (!s) throw CG::GenError("no type for data-type id " + std::to_string(id));
    if (complex) return CG::TypeFactory::complexT(s);
    return s;
}

void CGIR_Block_IF::beginIfBlock(CG_Obj* cond) { ctx_.cgBuilder().beginIf(ctx_.exprOf(cond), nullptr, 0); }

// The context takes ownership at once, so the caller must not delete the constant.
CG::Const* CGIR_Block_IF::CreateConst(int value)
{
    auto* c = new CG::Const(rules::intConst(value, CG::TypeFactory::intT(true, 32)));
    ctx_.adoptConst(c);
    return c;
}

void CGIR_Block_IF::assignDWorkConst(int dwIdx, CG::Const* c)
{
    ExprP t = rules::varRef(ctx_.getDWorkRef(dwIdx));
    ctx_.cgBuilder().append(rules::assign(t, c->expr, ctx_.cgBuilder().modes()), nullptr, 0);
}

// The data pointer is cast from void* unchecked, so it must really be a GenContext. The modes set
// here are the baseline that constructCode returns to.
ORVCGCtx::ORVCGCtx(void* data, fxpModeRounding_tag rounding, fxpModeOverflow_tag overflow)
    : ctx_(static_cast<CG::GenContext*>(data)), builder_(std::make_unique<CG::Builder>(ctx_)), block_(*this)
{
    if (!ctx_) throw CG::GenError("generator built without a code-generation context");
    builder_->modes().rounding = static_cast<int>(rounding);
    builder_->modes().overflow = static_cast<int>(overflow);
}

ORVCGCtx::~ORVCGCtx() = default;

CG::Node* ORVCGCtx::getTargetLibFcnCallCGNode(const char* name, int nIn, int nOut, int flags)
{
    return getTargetLibFcnCall(name, nIn, nOut, flags);
}
CG::Node* ORVCGCtx::getTargetLibFcnCallCGNodeIfExist(const char* name, int nIn, int nOut, int flags)
{
    return getTargetLibFcnCall(name, nIn, nOut, flags);
}

void ORVCGCtx::openFunction(CG::SystemFcn f)
{
    // every generate call opens a new body; the output-size code of several
    // outputs (one rule each) goes into one function, in call order
    CG::Function& fn = ctx_->unit().fcns[f];
    if (f != CG::SystemFcn::OutputDims) fn = CG::Function{};
    // The builder gets the address of the map entry, so the entry must stay in place until
    // endFunction.
    builder_->beginFunction(&fn);
}

// setImplementedFcns has to run first, as the loop below consults the implementsFcn flags; a
// function whose flag is not set is left untouched. The bodies are generated in table order:
// start, initialize, output.
void ORVCGCtx::constructCode()
{
    setImplementedFcns();
    // Copied after setImplementedFcns, so modes changed there apply to every function, while a
    // change made inside start does not reach initialize.
    const CG::Modes initial = builder_->modes();
    struct Step {
        int flag;
        CG::SystemFcn fcn;
        void (ORVCGCtx::*gen)();
    };
    const Step steps[] = {{BNCG::SystemFcnStart, CG::SystemFcn::Start, &ORVCGCtx::start},
                          {BNCG::SystemFcnInitialize, CG::SystemFcn::Initialize, &ORVCGCtx::initialize},
                          {BNCG::SystemFcnOutput, CG::SystemFcn::Output, &ORVCGCtx::output}};
    for (const Step& s : steps) {
        if (!implementsFcn[s.flag]) continue;
        builder_->modes() = initial;  // every function starts from the generator's modes
        openFunction(s.fcn);
        (this->*s.gen)();
        builder_->endFunction();
    }
}

// A null expression gives a null node, which exprOf later rejects as an operand. The returned
// pointer stays valid while nodes_ grows, since only the owning pointers move.
CG::Node* ORVCGCtx::makeNode(ExprP e)
{
    if (!e) return nullptr;
    nodes_.push_back(std::make_unique<CG::Node>(std::move(e)));
    return nodes_.back().get();
}

void ORVCGCtx::adoptConst(CG::Const* c) { nodes_.emplace_back(c); }

// A library call has no stored expression; it is assembled from its arguments each time the node
// is used.
ExprP ORVCGCtx::exprOf(CG_Obj* obj)
{
    if (!obj) throw CG::GenError("null operand");
    if (obj->kind == 3) return rules::varRef(static_cast<CG::Var*>(obj));
    auto* n = static_cast<CG::Node*>(obj);
    if (n->isLibCall) {
        // Arguments are filled in after the node is created, so completeness can only be checked
        // here, at use.
        if (n->callArgs.size() != 2 || !n->callArgs[0] || !n->callArgs[1]) throw CG::GenError("fmod call without both arguments");
        CG::Expr e;
        e.op = CG::Op::TargetFmod;
        e.type = CG::TypeFactory::doubleT();
        e.args = {rules::convert(n->callArgs[0], CG::TypeFactory::doubleT(), builder_->modes()),
                  rules::convert(n->callArgs[1], CG::TypeFactory::doubleT(), builder_->modes())};
        return CG::makeExpr(std::move(e));
    }
    if (!n->expr) throw CG::GenError("empty IR node");
    return n->expr;
}

// Only the assign code appends a statement. The other two just build an expression, which has no
// effect on the code until something uses it. Surplus operands are ignored.
CG::Node* ORVCGCtx::appendNode(int op, CG::Array<CG_Obj*>& list)
{
    auto arg = [&](int i) {
        if (i >= list.count || !list.items) throw CG::GenError("IR node with too few operands");
        return list.items[i];
    };
    switch (op) {
    case kValueOfOp: return makeNode(exprOf(arg(0)));
    case kElementOp: return makeNode(rules::element(exprOf(arg(0)), exprOf(arg(1))));
    case kAssignOp: {
        ExprP a = rules::assign(exprOf(arg(0)), exprOf(arg(1)), builder_->modes());
        builder_->append(a, nullptr, 0);
        return makeNode(a);
    }
    default: throw CG::GenError("unknown IR op code " + std::to_string(op));
    }
}

// The name must match a table entry exactly. Nothing is appended; the node is only an operand for
// later calls.
CG::Node* ORVCGCtx::appendNode(const char* name, CG::Array<CG_Obj*>& list)
{
    static const std::pair<const char*, CG::Op> ops[] = {{"+", CG::Op::Add}, {"-", CG::Op::Sub}, {"*", CG::Op::Mul},
                                                         {"/", CG::Op::Div}, {"<", CG::Op::Lt},  {">", CG::Op::Gt},
                                                         {"==", CG::Op::Eq}, {"!=", CG::Op::Ne}};
    if (list.count < 2 || !list.items) throw CG::GenError("binary IR node with too few operands");
    for (auto& [n, op] : ops)
        if (name && std::strcmp(name, n) == 0)
            return makeNode(rules::binary(op, exprOf(list.items[0]), exprOf(list.items[1]), builder_->modes()));
    throw CG::GenError(std::string("unknown operator ") + (name ? name : "(null)"));
}

CG::Var* ORVCGCtx::getInputRef(int port) { return builder_->storage(CG::VarKind::Input, port); }
CG::Var* ORVCGCtx::getOutputVar(int port) { return builder_->storage(CG::VarKind::Output, port); }
CG::Var* ORVCGCtx::getParamRef(int rtp) { return builder_->storage(CG::VarKind::Param, rtp); }
CG::Var* ORVCGCtx::getDWorkRef(int dw) { return builder_->storage(CG::VarKind::DWork, dw); }

CG::Var* ORVCGCtx::createLocal(const char* name, int typeId)
{
    const CG::ScalarType* t = ctx_->typeForId(typeId);
    if (!t) throw CG::GenError("no type for data-type id " + std::to_string(typeId));
    return builder_->local(t, name ? name : "tmp");
}

// A count of 0 or 1 gives a variable of the type itself, not a one-element matrix; 4 gives a
// matrix of four.
CG::Var* ORVCGCtx::createLocal(const char* name, const CG::Type* type, size_t n)
{
    const CG::Type* t = n > 1 ? CG::TypeFactory::matrixT(type, static_cast<int64_t>(n)) : type;
    return builder_->local(t, name ? name : "tmp");
}

CG::Node* ORVCGCtx::getIndexedVar(CG::Var* var, int index)
{
    return makeNode(rules::element(rules::varRef(var), rules::intConst(index, CG::TypeFactory::intT(true, 32))));
}
CG::Node* ORVCGCtx::getIndexedVar(CG::Var* var, CG_Obj* index)
{
    return makeNode(rules::element(rules::varRef(var), exprOf(index)));
}

// No cast node is made here; the modes go to rules::assign together with both expressions. Unlike
// appendAssignment, no node comes back.
void ORVCGCtx::castAssign(CG_Obj* target, CG_Obj* value)
{
    builder_->append(rules::assign(exprOf(target), exprOf(value), builder_->modes()), nullptr, 0);
}
void ORVCGCtx::castAssign(CG_Obj* target, CG_Obj* index, CG_Obj* value)
{
    builder_->append(rules::assign(rules::element(exprOf(target), exprOf(index)), exprOf(value), builder_->modes()), nullptr, 0);
}
// target += value: a signal value's sum (counters move by increment and decrement)
void ORVCGCtx::plusEq(CG_Obj* target, CG_Obj* value)
{
    builder_->append(rules::valueCompound(CG::Op::Add, exprOf(target), exprOf(value), builder_->modes()), nullptr, 0);
}
// The step is a signed 32-bit constant. A negative n is added as it stands, not turned into a
// decrement.
void ORVCGCtx::increment(CG_Obj* var, int n)
{
    builder_->append(rules::compound(CG::Op::Add, exprOf(var), rules::intConst(n, CG::TypeFactory::intT(true, 32)), builder_->modes()), nullptr, 0);
}
void ORVCGCtx::increment(CG_Obj* var, CG_Obj* n)
{
    builder_->append(rules::compound(CG::Op::Add, exprOf(var), exprOf(n), builder_->modes()), nullptr, 0);
}
void ORVCGCtx::decrement(CG_Obj* var, int n)
{
    builder_->append(rules::compound(CG::Op::Sub, exprOf(var), rules::intConst(n, CG::TypeFactory::intT(true, 32)), builder_->modes()), nullptr, 0);
}
void ORVCGCtx::decrement(CG_Obj* var, CG_Obj* n)
{
    builder_->append(rules::compound(CG::Op::Sub, exprOf(var), exprOf(n), builder_->modes()), nullptr, 0);
}

// Opens for (c = 0; c < count; c += 1), so a count of 3 runs the body with 0, 1 and 2, and a count
// of 0 skips it. The count stays an expression inside the condition: if the body changes what it
// reads, the number of passes changes too.
void ORVCGCtx::beginFor(CG_Obj* counter, CG_Obj* count, int kind)
{
    if (kind != kCountedLoop) throw CG::GenError("unknown loop kind");
    ExprP c = exprOf(counter);
    const CG::Modes& m = builder_->modes();
    auto i32 = CG::TypeFactory::intT(true, 32);
    builder_->beginFor(rules::assign(c, rules::intConst(0, i32), m), rules::binary(CG::Op::Lt, c, exprOf(count), m),
                       rules::compound(CG::Op::Add, c, rules::intConst(1, i32), m), nullptr, 0);
}
void ORVCGCtx::endFor(CG_Obj*, int) { builder_->endFor(nullptr, 0); }
// The loop opens without a condition, which whileExpr must supply before the loop is closed.
void ORVCGCtx::beginWhile()
{
    builder_->beginWhile(nullptr, nullptr, 0);
}
void ORVCGCtx::whileExpr(CG_Obj* cond) { builder_->setWhileCond(exprOf(cond)); }
void ORVCGCtx::endWhile() { builder_->endWhile(nullptr, 0); }
void ORVCGCtx::Else() { builder_->beginElse(nullptr, 0); }
void ORVCGCtx::EndIf() { builder_->endIf(nullptr, 0); }

// The task id travels in ival, and the node is a boolean that can serve directly as a condition.
CG::Node* ORVCGCtx::isSampleHit(int taskId)
{
    CG::Expr e;
    e.op = CG::Op::TaskHit;
    e.type = CG::TypeFactory::boolT();
    e.ival = taskId;
    return makeNode(CG::makeExpr(std::move(e)));
}
// Pairs with endConstructCodeForTID, which should get the same task id; the first argument is
// ignored in both.
void ORVCGCtx::startConstructCodeForTID(int, int taskId) { builder_->beginTask(taskId, nullptr, 0); }
void ORVCGCtx::endConstructCodeForTID(int, int taskId) { builder_->endTask(taskId, nullptr, 0); }

// Returns a call still without arguments. Both must be set through setTargetFcnInputData before
// the node is used as an operand, or exprOf throws.
CG::Node* ORVCGCtx::getTargetLibFcnCall(const char* name, int nIn, int, int)
{
    if (!name || std::strcmp(name, "fmod") != 0 || nIn != 2) throw CG::GenError("target library offers only fmod(a, b)");
    nodes_.push_back(std::make_unique<CG::Node>(nullptr));
    CG::Node* n = nodes_.back().get();
    n->isLibCall = true;
    n->callArgs.resize(2);
    return n;
}

// Arguments count from 1, so k = 2 fills callArgs[1]. The value is turned into an expression now;
// setting the same k again replaces it.
void ORVCGCtx::setTargetFcnInputData(CG::Node* call, int k, CG_Obj* value)
{
    if (!call || !call->isLibCall || k < 1 || k > 2) throw CG::GenError("bad target-library argument");
    call->callArgs[static_cast<size_t>(k - 1)] = exprOf(value);
}

}  // namespace ORVCG

/*
 * Builds the body of a generated function as a tree of statements. Builder keeps a stack of the
 * open loops, branches and task sections: a begin call pushes one, new statements go into the
 * innermost, and the matching end call pops it, so calls must nest properly between beginFunction
 * and endFunction. Breaking the nesting throws GenError. GenContext holds the block's description
 * and turns type ids into types, which Builder::storage uses to create the variables for ports,
 * work vectors and parameters on first use.
 */
#include <codegen/builder.h>

namespace CG {

GenContext::GenContext(BlockDesc desc, ModelUnit& model, TypeResolver resolver)
    : model_(model), resolver_(std::move(resolver))
{
    unit_.desc = std::move(desc);
}

const ScalarType* GenContext::typeForId(int id) const
{
    // Built-in ids come first, so the resolver cannot override them; it is asked only about the
    // rest. Null means that neither knows the id.
    if (const ScalarType* t = TypeFactory::builtinForId(id)) return t;
    if (resolver_) return resolver_(id);
    return nullptr;
}

const Type* GenContext::storageType(const StorageDesc& s) const
{
    // An element type given directly wins over the type id.
    const ScalarType* e = s.elem ? s.elem : typeForId(s.typeId);
    if (!e) throw GenError("no type for data-type id " + std::to_string(s.typeId));
    // The element is made complex before the matrix is formed, so width counts complex elements,
    // not real and imaginary parts.
    const Type* t = s.complex ? static_cast<const Type*>(TypeFactory::complexT(e)) : e;
    return TypeFactory::matrixT(t, s.width);
}

Builder::Builder(GenContext* ctx) : ctx_(ctx) {}

void Builder::beginFunction(Function* f)
{
    fcn_ = f;
    // Entries left from a function abandoned after an exception would point into that function's
    // statements.
    open_.clear();
}

void Builder::endFunction()
{
    if (!open_.empty()) throw GenError("function ended with an open loop, branch or task section");
    fcn_ = nullptr;
}

Block& Builder::current()
{
    if (!fcn_) throw GenError("no function is being generated");
    if (open_.empty()) return fcn_->body;
    Stmt* s = open_.back();
    // An If has several blocks: statements go to the else body once it has begun, until then to
    // the newest branch.
    if (s->kind == Stmt::Kind::If) return s->hasElse ? s->elseBody : s->branches.back().second;
    return s->body;
}

void Builder::append(ExprP e, const char* path, int line)
{
    Stmt s;
    s.kind = Stmt::Kind::Expr;
    s.expr = std::move(e);
    s.path = path ? path : "";
    s.line = line;
    current().push_back(std::move(s));
}

void Builder::comment(const std::string& text, const char* path, int line)
{
    Stmt s;
    s.kind = Stmt::Kind::Comment;
    s.text = text;
    s.path = path ? path : "";
    s.line = line;
    current().push_back(std::move(s));
}

Var* Builder::local(const Type* t, const std::string& name)
{
    if (!fcn_) throw GenError("local declared outside a function");
    if (!t) throw GenError("local \"" + name + "\" without a type");
    auto v = std::make_unique<Var>(VarKind::Local, 0, t, name);
    // The id is the position in locals, so two locals of the same name still differ.
    v->id = static_cast<int>(fcn_->locals.size());
    fcn_->locals.push_back(std::move(v));
    return fcn_->locals.back().get();
}

Stmt& Builder::open(Stmt::Kind k, const char* path, int line)
{
    Stmt s;
    s.kind = k;
    s.path = path ? path : "";
    s.line = line;
    Block& b = current();
    b.push_back(std::move(s));
    // The stack keeps an address inside the enclosing block. It holds because current() leads into
    // this statement until it is popped, so the enclosing block does not grow meanwhile.
    open_.push_back(&b.back());
    return b.back();
}

Stmt& Builder::top(Stmt::Kind k, const char* what)
{
    // Only the innermost construct qualifies: ending a For while an If inside it is still open
    // throws.
    if (open_.empty() || open_.back()->kind != k) throw GenError(std::string(what) + " without its opening");
    return *open_.back();
}

void Builder::beginFor(ExprP init, ExprP cond, ExprP step, const char* path, int line)
{
    Stmt& s = open(Stmt::Kind::For, path, line);
    s.init = std::move(init);
    s.expr = std::move(cond);
    s.step = std::move(step);
}

void Builder::endFor(const char* path, int line)
{
    Stmt& s = top(Stmt::Kind::For, "endCFor");
    s.endPath = path ? path : "";
    s.endLine = line;
    open_.pop_back();
}

void Builder::beginWhile(ExprP cond, const char* path, int line)
{
    Stmt& s = open(Stmt::Kind::While, path, line);
    s.expr = std::move(cond);
}

// Sets or replaces the condition after the body has begun, as long as no inner construct is open.
// beginWhile may therefore be given a null condition, but endWhile insists on one.
void Builder::setWhileCond(ExprP cond) { top(Stmt::Kind::While, "whileExpr").expr = std::move(cond); }

void Builder::endWhile(const char* path, int line)
{
    Stmt& s = top(Stmt::Kind::While, "endWhile");
    if (!s.expr) throw GenError("while loop without a condition");
    s.endPath = path ? path : "";
    s.endLine = line;
    open_.pop_back();
}

void Builder::beginIf(ExprP cond, const char* path, int line)
{
    Stmt& s = open(Stmt::Kind::If, path, line);
    s.branches.emplace_back(std::move(cond), Block{});
}

void Builder::beginElseIf(ExprP cond, const char* path, int line)
{
    Stmt& s = top(Stmt::Kind::If, "beginElseIf");
    if (s.hasElse) throw GenError("else-if after else");
    s.branches.emplace_back(std::move(cond), Block{});
    // The first branch has its location in the statement itself, so branchTags[0] belongs to
    // branches[1]; a final else adds the last tag.
    s.branchTags.emplace_back(path ? path : "", line);
}

void Builder::beginElse(const char* path, int line)
{
    Stmt& s = top(Stmt::Kind::If, "beginElse");
    if (s.hasElse) throw GenError("second else");
    // From here on current() selects elseBody, and a further else-if or else is refused.
    s.hasElse = true;
    s.branchTags.emplace_back(path ? path : "", line);
}

void Builder::endIf(const char* path, int line)
{
    Stmt& s = top(Stmt::Kind::If, "endIf");
    s.endPath = path ? path : "";
    s.endLine = line;
    open_.pop_back();
}

void Builder::beginTask(int tid, const char* path, int line)
{
    if (tid < 0) throw GenError("negative task id");
    Stmt& s = open(Stmt::Kind::Task, path, line);
    s.taskId = tid;
}

void Builder::endTask(int tid, const char* path, int line)
{
    Stmt& s = top(Stmt::Kind::Task, "endCodeForTID");
    if (s.taskId != tid) throw GenError("task section closed with another task id");
    s.endPath = path ? path : "";
    s.endLine = line;
    open_.pop_back();
}

Var* Builder::storage(VarKind k, int index, int dim)
{
    auto& store = ctx_->unit().storage;
    // One variable exists per kind, index and dim; repeated requests return the same pointer.
    for (auto& v : store)
        if (v->role == k && v->index == index && v->id == dim) return v.get();
    const BlockDesc& d = ctx_->unit().desc;
    auto pick = [&](const std::vector<StorageDesc>& list, const char* what) -> const StorageDesc& {
        if (index < 0 || static_cast<size_t>(index) >= list.size())
            throw GenError(std::string(what) + " " + std::to_string(index) + " does not exist");
        return list[static_cast<size_t>(index)];
    };
    const Type* t = nullptr;
    std::string name;
    switch (k) {
    case VarKind::Input: t = ctx_->storageType(pick(d.inputs, "input")); name = "u" + std::to_string(index); break;
    case VarKind::Output: t = ctx_->storageType(pick(d.outputs, "output")); name = "y" + std::to_string(index); break;
    // pick has checked the index by the time the name is read from the list, here and for
    // parameters.
    case VarKind::DWork: t = ctx_->storageType(pick(d.dworks, "work vector")); name = d.dworks[index].name; break;
    case VarKind::Param: t = ctx_->storageType(pick(d.params, "run-time parameter")); name = d.params[index].name; break;
    case VarKind::InputDims:
    case VarKind::OutputDims: {
        const StorageDesc& s = pick(k == VarKind::InputDims ? d.inputs : d.outputs, "port");
        if (dim < 0 || dim >= s.numDims) throw GenError("dimension " + std::to_string(dim) + " of a port with " + std::to_string(s.numDims));
        t = TypeFactory::intT(true, 32);
        // The dimensions of one port share a name and are told apart by id: dimension 2 of output
        // 1 is y1_dims with id 2.
        name = (k == VarKind::InputDims ? "u" : "y") + std::to_string(index) + "_dims";
        break;
    }
    default: throw GenError("not a storage kind");
    }
    // Added only after type and name are settled, so a request that throws leaves no half-made
    // entry.
    store.push_back(std::make_unique<Var>(k, index, t, name));
    store.back()->id = dim;
    return store.back().get();
}

}  // namespace CG

/*
 * Interns type objects: the factory functions look their arguments up in one process-wide registry
 * and construct an object only when its slot is empty. Equal arguments therefore yield the same
 * pointer, and since compound types are keyed by their element's address, types built from the
 * inside out can be compared by address. The registry owns the objects, so callers hold plain
 * pointers and must not delete them. The tool functions walk nested types down to an element, or
 * rebuild them through the factory with built-in integers replaced.
 */
#include <codegen/types.h>

#include <map>
#include <memory>
#include <mutex>
#include <tuple>

namespace CG {

namespace {

struct Registry {
    std::mutex mutex;
    // The last key field keeps a built-in integer apart from a fixed-point type of the same shape:
    // intT(true, 16) and fixedT(true, 16, 0) are two objects.
    std::map<std::tuple<int, bool, int, int, bool>, std::unique_ptr<ScalarType>> scalars;
    std::map<const ScalarType*, std::unique_ptr<ComplexType>> complexes;
    std::map<std::pair<const Type*, int64_t>, std::unique_ptr<MatrixType>> matrices;
    std::map<const Type*, std::unique_ptr<PointerType>> pointers;
};

Registry& registry()
{
    static Registry r;
    return r;
}

}  // namespace

// The factory is the only place that builds types; it is a friend of each.
struct TypeMaker {
    static const ScalarType* scalar(ScalarType::Base b, bool sgn, int wl, int fl, bool builtin);
};

const ScalarType* Type::cast(const Type* t)
{
    return (t && t->kind() == Kind::Scalar) ? static_cast<const ScalarType*>(t) : nullptr;
}

std::string ScalarType::describe() const
{
    switch (base_) {
    case Base::Double: return "double";
    case Base::Single: return "single";
    case Base::Bool: return "boolean";
    case Base::Fixed: break;
    }
    if (builtin_) return std::string(signed_ ? "int" : "uint") + std::to_string(wl_);
    return std::string(signed_ ? "sfix" : "ufix") + std::to_string(wl_) + "_En" + std::to_string(fl_);
}

std::string ComplexType::describe() const { return "complex " + elem_->describe(); }
std::string MatrixType::describe() const
{
    // A negative length prints as empty brackets: length -1 over double gives "double[]", length 4
    // gives "double[4]".
    return elem_->describe() + "[" + (len_ < 0 ? std::string() : std::to_string(len_)) + "]";
}
std::string PointerType::describe() const { return target_->describe() + "*"; }

static const ScalarType* makeScalar(ScalarType::Base b, bool sgn, int wl, int fl, bool builtin);

const ScalarType* TypeFactory::doubleT() { return makeScalar(ScalarType::Base::Double, true, 64, 0, false); }
const ScalarType* TypeFactory::singleT() { return makeScalar(ScalarType::Base::Single, true, 32, 0, false); }
const ScalarType* TypeFactory::boolT() { return makeScalar(ScalarType::Base::Bool, false, 1, 0, false); }
const ScalarType* TypeFactory::intT(bool isSigned, int bits)
{
    return makeScalar(ScalarType::Base::Fixed, isSigned, bits, 0, true);
}
const ScalarType* TypeFactory::fixedT(bool isSigned, int wl, int fl)
{
    return makeScalar(ScalarType::Base::Fixed, isSigned, wl, fl, false);
}

const ComplexType* TypeFactory::complexT(const ScalarType* e)
{
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Indexing inserts an empty pointer for a new key, so one lookup serves both cases. The lock
    // spans lookup and construction, or two threads could race on the map. It is not recursive, so
    // no other factory function may be called while it is held.
    auto& slot = r.complexes[e];
    if (!slot) slot.reset(new ComplexType(e));
    return slot.get();
}

const MatrixType* TypeFactory::matrixT(const Type* e, int64_t n)
{
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto& slot = r.matrices[{e, n}];
    if (!slot) slot.reset(new MatrixType(e, n));
    return slot.get();
}

const PointerType* TypeFactory::pointerT(const Type* t)
{
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto& slot = r.pointers[t];
    if (!slot) slot.reset(new PointerType(t));
    return slot.get();
}

const ScalarType* TypeFactory::builtinForId(int id)
{
    // Ids outside 0 to 8 give null, which callers must check for.
    switch (id) {
    case 0: return doubleT();
    case 1: return singleT();
    case 2: return intT(true, 8);
    case 3: return intT(false, 8);
    case 4: return intT(true, 16);
    case 5: return intT(false, 16);
    case 6: return intT(true, 32);
    case 7: return intT(false, 32);
    case 8: return boolT();
    default: return nullptr;
    }
}

static const ScalarType* makeScalar(ScalarType::Base b, bool sgn, int wl, int fl, bool builtin)
{
    return TypeMaker::scalar(b, sgn, wl, fl, builtin);
}

const ScalarType* TypeMaker::scalar(ScalarType::Base b, bool sgn, int wl, int fl, bool builtin)
{
    auto& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto& slot = r.scalars[{static_cast<int>(b), sgn, wl, fl, builtin}];
    if (!slot) slot.reset(new ScalarType(b, sgn, wl, fl, builtin));
    return slot.get();
}

const ScalarType* TypeTools::scalarBase(const Type* t)
{
    while (t) {
        switch (t->kind()) {
        case Type::Kind::Scalar: return static_cast<const ScalarType*>(t);
        // A complex type's element is already a ScalarType, so the walk ends here, while matrices
        // and pointers go round again.
        case Type::Kind::Complex: return static_cast<const ComplexType*>(t)->element();
        case Type::Kind::Matrix: t = static_cast<const MatrixType*>(t)->element(); break;
        case Type::Kind::Pointer: t = static_cast<const PointerType*>(t)->target(); break;
        }
    }
    return nullptr;
}

// Unlike scalarBase, this stops at a complex type: for a pointer to a matrix of complex double it
// returns the complex type, where scalarBase returns double. Null comes back as null.
const Type* TypeTools::elementOf(const Type* t)
{
    while (t && (t->kind() == Type::Kind::Matrix || t->kind() == Type::Kind::Pointer))
        t = t->kind() == Type::Kind::Matrix ? static_cast<const MatrixType*>(t)->element()
                                            : static_cast<const PointerType*>(t)->target();
    return t;
}

bool TypeTools::isComplex(const Type* t)
{
    const Type* e = elementOf(t);
    return e && e->kind() == Type::Kind::Complex;
}

const Type* TypeTools::binaryPointOf(const Type* t)
{
    if (!t) return t;
    switch (t->kind()) {
    case Type::Kind::Scalar: {
        const auto* s = static_cast<const ScalarType*>(t);
        // Only built-in integers change: int16 becomes sfix16_En0, while double, single, boolean
        // and existing fixed-point types keep their pointer.
        if (!s->isBuiltinInt()) return s;
        return TypeFactory::fixedT(s->isSigned(), s->wordLength(), s->fractionLength());
    }
    case Type::Kind::Complex:
        // The recursion returns a plain Type pointer; a scalar element maps to a scalar, so the
        // cast only narrows it back.
        return TypeFactory::complexT(Type::cast(binaryPointOf(static_cast<const ComplexType*>(t)->element())));
    case Type::Kind::Matrix: {
        const auto* m = static_cast<const MatrixType*>(t);
        return TypeFactory::matrixT(binaryPointOf(m->element()), m->length());
    }
    case Type::Kind::Pointer: return TypeFactory::pointerT(binaryPointOf(static_cast<const PointerType*>(t)->target()));
    }
    return t;
}

}  // namespace CG

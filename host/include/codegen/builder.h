// The statement builder under both construction APIs: the function being
// built, its open scopes, the arithmetic modes, and the typing rules that turn
// operator calls into typed IR.
#pragma once

#include <codegen/ir.h>

#include <stdexcept>
#include <string>

namespace CG {

// A generator asked for something the facade cannot express.
class GenError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

struct Modes {
    int rounding = 3;
    int overflow = 0;
    const ScalarType* prodType = nullptr;
    const ScalarType* accumType = nullptr;
};

// Typing rules (pure functions of the operands and the modes).
namespace rules {
ExprP intConst(int64_t v, const ScalarType* t);
ExprP untypedConst(double v);
ExprP typedConst(double v, const Type* t, const Modes& m);
ExprP convert(ExprP v, const Type* to, const Modes& m);   // conversion rules of the facade
ExprP scalarize(ExprP v);                                 // a one-element array read as its element
// A built-in integer value read in the binary-point type of its format, so
// that its sums, products and negations are exact (C's rules would wrap them
// at 32 bits) and quantised where assigned; other values as they are.
ExprP asBinaryPoint(ExprP v);
ExprP binary(Op op, ExprP a, ExprP b, const Modes& m);    // arithmetic, comparison, logical, bitwise
ExprP unary(Op op, ExprP a, const Modes& m);
ExprP assign(ExprP target, ExprP value, const Modes& m);
ExprP compound(Op op, ExprP target, ExprP value, const Modes& m);
// The same for signal values: a sum, difference, product or negation reads
// its operands as asBinaryPoint does, whatever their formats, so that it is
// exact and takes the default product or accumulator type and the modes as a
// fixed-point one does (binary, unary and compound keep C's rules for
// built-in integers: index and counter arithmetic).
ExprP valueBinary(Op op, ExprP a, ExprP b, const Modes& m);
ExprP valueUnary(Op op, ExprP a, const Modes& m);
ExprP valueCompound(Op op, ExprP target, ExprP value, const Modes& m);
ExprP shift(Op op, ExprP a, ExprP n, const ScalarType* t, const Modes& m);
ExprP element(ExprP base, ExprP index);
ExprP part(Op reOrIm, ExprP v);
ExprP makeComplex(ExprP re, ExprP im, const Modes& m);
ExprP conj(ExprP v);
ExprP select(ExprP c, ExprP a, ExprP b, const Modes& m);
ExprP multiply(ExprP a, ExprP b, const Type* partialT, const Type* productT, const Modes& m);
ExprP add(ExprP a, ExprP b, const Type* t, const Modes& m);
ExprP divide(ExprP a, ExprP b, const Type* t, const Modes& m);
ExprP normSq(ExprP v);
ExprP intrinsic(int id, const Type* t, std::vector<ExprP> args, const Modes& m);
ExprP varRef(Var* v);
ExprP addressOf(ExprP v);
ExprP deref(ExprP p);
const ScalarType* valueScalar(const ExprP& e);  // real scalar base of an expression
bool isLvalue(const ExprP& e);
}  // namespace rules

class Builder {
public:
    explicit Builder(GenContext* ctx);

    GenContext* context() const { return ctx_; }
    Modes& modes() { return modes_; }

    // Function selection: every generate call opens a new function body.
    void beginFunction(Function* f);
    void endFunction();
    Function* function() const { return fcn_; }

    void append(ExprP e, const char* path, int line);
    void comment(const std::string& text, const char* path, int line);
    Var* local(const Type* t, const std::string& name);

    void beginFor(ExprP init, ExprP cond, ExprP step, const char* path, int line);
    void endFor(const char* path, int line);
    void beginWhile(ExprP cond, const char* path, int line);
    void setWhileCond(ExprP cond);
    void endWhile(const char* path, int line);
    void beginIf(ExprP cond, const char* path, int line);
    void beginElseIf(ExprP cond, const char* path, int line);
    void beginElse(const char* path, int line);
    void endIf(const char* path, int line);
    void beginTask(int tid, const char* path, int line);
    void endTask(int tid, const char* path, int line);

    // Suspends the function being built (an outlined body is built in between).
    struct State {
        Function* fcn;
        std::vector<Stmt*> open;
        Modes modes;
    };
    State save() const { return {fcn_, open_, modes_}; }
    void restore(const State& s)
    {
        fcn_ = s.fcn;
        open_ = s.open;
        modes_ = s.modes;
    }

    // Storage of the block (one variable object per item, shared by all functions).
    Var* storage(VarKind k, int index, int dim = 0);

private:
    Stmt& open(Stmt::Kind k, const char* path, int line);
    Stmt& top(Stmt::Kind k, const char* what);
    Block& current();

    GenContext* ctx_;
    Modes modes_;
    Function* fcn_ = nullptr;
    std::vector<Stmt*> open_;         // open loops, branches, sections (innermost last)
};

}  // namespace CG

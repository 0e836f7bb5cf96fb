// The code-generation IR: variables, typed expression trees, statements with
// their source path and line, functions, and the per-block and per-model
// containers the construction facades fill and the C emitter prints.
#pragma once

#include <codegen/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct CG_Obj {
    // 3 = variable, 9 = other IR object (node, constant).
    uint8_t kind;
    explicit CG_Obj(uint8_t k) : kind(k) {}
    virtual ~CG_Obj() = default;
};

namespace CG {

class Var;
struct Expr;
using ExprP = std::shared_ptr<const Expr>;

enum class VarKind { Local, Input, Output, DWork, Param, InputDims, OutputDims, FcnInput, FcnOutput };

class Var : public CG_Obj {
public:
    Var(VarKind k, int index, const Type* t, std::string name) : CG_Obj(3), role(k), index(index), type(t), name(std::move(name)) {}
    VarKind role;  // what the variable is (CG_Obj::kind stays 3)
    int index;          // port, work vector, parameter or function-parameter index
    const Type* type;   // arrays are MatrixType
    std::string name;   // as the generator gave it (locals) or the storage name
    int id = 0;         // declaration order within its function (locals)
};

enum class Op {
    Const, VarRef, Elem, Re, Im,
    Neg, Not, BitNot,
    Add, Sub, Mul, Div, Rem,
    Lt, Le, Gt, Ge, Eq, Ne, LAnd, LOr,
    BitAnd, BitOr, BitXor,
    Shl, Shra, Shrl,
    Cast,          // conversion to type (with captured modes)
    MakeComplex, Conj,
    Select,        // args: cond, a, b
    Intrinsic,     // id in ival
    TargetFmod,    // target library fmod(a, b) in double
    Outline,       // call of an outlined function (name)
    LibCheck,      // library function 2: args value, expected
    StopRequest,   // host service: request the simulation stop
    TaskHit,       // task id in ival
    AddressOf, Deref,
    Assign,        // args: target, value (value already of the target's type or convertible)
    CompoundAssign,// subOp in op2
    PreInc, PreDec,
    NormSq,
    QuotientPart,  // part ival (0 re, 1 im) of a complex fixed-point quotient; args: re, im of the numerator, of the divisor
};

struct Expr {
    Op op = Op::Const;
    Op op2 = Op::Const;
    const Type* type = nullptr;      // result type (null for statements without value)
    std::vector<ExprP> args;
    double dval = 0;                 // floating constants
    int64_t ival = 0;                // integer constants, intrinsic id, task id
    bool isIntConst = false;         // constant held in ival (stored integer for fixed point)
    bool untyped = false;            // a bare double constant (adopts the other operand's type)
    Var* var = nullptr;
    std::string name;                // outlined function name
    int rounding = 3;                // modes captured when a conversion was built
    int overflow = 0;
};

ExprP makeExpr(Expr e);

struct Stmt;
using Block = std::vector<Stmt>;

struct Stmt {
    enum class Kind { Expr, Comment, For, While, If, Task };
    Kind kind = Kind::Expr;
    ExprP expr;                 // Expr: the statement; For: the condition; While: condition; Task: none
    ExprP init, step;           // For
    std::string text;           // Comment
    std::vector<std::pair<ExprP, Block>> branches;  // If: (condition, body) for if / else-if
    std::vector<std::pair<std::string, int>> branchTags;  // If: source of each else-if, then of the else
    Block elseBody;
    bool hasElse = false;
    Block body;                 // For, While, Task
    int taskId = 0;
    std::string path;           // source path ("" for untagged)
    int line = 0;
    std::string endPath;        // where the loop, branch or section was closed
    int endLine = 0;
};

// A function under construction or finished.
struct Function {
    std::string name;
    std::vector<std::unique_ptr<Var>> params;   // outlined functions
    std::unique_ptr<Var> result;                // outlined function result, or null
    std::vector<std::unique_ptr<Var>> locals;   // in declaration order
    Block body;
};

// One storage item of a block as generation time sees it.
struct StorageDesc {
    std::string name;         // identifier (work vectors, run-time parameters) or "" for ports
    int typeId = 0;
    const ScalarType* elem = nullptr;
    bool complex = false;
    int64_t width = 1;        // element count (maximum for a variable-size port)
    int numDims = 1;
    bool varDims = false;
    std::vector<int64_t> dims{};  // size of each dimension (the maximum for a variable-size port); empty: width
};

struct BlockDesc {
    std::string name;         // the block as the model names it; the emitted functions take their prefix from it
    std::vector<StorageDesc> inputs, outputs, dworks, params;
    std::vector<std::string> dialog;  // the dialog parameters as literals (for the generated file's header)
};

enum class SystemFcn { Start = 0, Initialize = 2, Output = 3, OutputDims = 100 };

// What one block's generator produced.
struct BlockUnit {
    BlockDesc desc;
    std::map<SystemFcn, Function> fcns;
    std::vector<std::string> outlinesUsed;  // in first-use order
    std::vector<std::unique_ptr<Var>> storage;  // storage variables referenced by the functions
};

// Outlined functions shared by every block of one generated model.
struct OutlinedFcn {
    Function fcn;
    std::string signature;  // printed definition used for the identity check
};

// Resolves a data-type id (fixed-point ids >= 9 come from the host registry).
using TypeResolver = std::function<const ScalarType*(int id)>;

class ModelUnit {
public:
    std::map<std::string, std::unique_ptr<OutlinedFcn>> outlines;
};

// The code-generation context handed to a generator (the `void*` of the
// generator constructors): the block being generated and its model.
class GenContext {
public:
    GenContext(BlockDesc desc, ModelUnit& model, TypeResolver resolver = {});
    BlockUnit& unit() { return unit_; }
    ModelUnit& model() { return model_; }
    const ScalarType* typeForId(int id) const;
    const Type* storageType(const StorageDesc& s) const;

private:
    BlockUnit unit_;
    ModelUnit& model_;
    TypeResolver resolver_;
};

}  // namespace CG

// The generator base of the host (ORVCG::ORVCGCtx) with its raw statement
// builders, the block interface, the operand pool and the system-function
// codes (BNCG).
#pragma once

#include <codegen/builder.h>
#include <codegen/fxpmodes.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace BNCG {
// System functions of a block (index of implementsFcn).
enum SystemFcnEnum : int {
    SystemFcnStart = 0,
    SystemFcnVirtualOutportStart = 1,
    SystemFcnInitialize = 2,
    SystemFcnOutput = 3,
    SystemFcnUpdate = 4,
    SystemFcnDerivative = 5,
    SystemFcnProjection = 6,
    SystemFcnForcingFunction = 7,
    SystemFcnMassMatrix = 8,
    SystemFcnZeroCrossings = 9,
    SystemFcnEnable = 10,
    SystemFcnDisable = 11,
    SystemFcnSetAllDims = 12,
    SystemFcnSetDims = 13,
    SystemFcnTerminate = 14,
    NumSystemFcns = 15
};
}  // namespace BNCG

// Operand-list memory of the raw builders (backed by malloc/free).
struct MemPool_struct {
    long long live = 0;  // blocks handed out and not yet recycled
};
void* mempool_alloc_fast(MemPool_struct* pool, long long len);
void* mempool_alloc_debug(MemPool_struct* pool, long long len, const char* file, int line);
void mempool_recycle_fast(MemPool_struct* pool, long long size, void* p);
void mempool_recycle_debug(MemPool_struct* pool, long long size, void* p, const char* file, int line);

namespace CG {

template <class T>
struct Array {
    MemPool_struct* pool;
    int32_t count;
    T* items;
    T* owned;
};

// An IR object that is not a variable: an expression node or a constant.
class Node : public CG_Obj {
public:
    explicit Node(ExprP e) : CG_Obj(9), expr(std::move(e)) {}
    ExprP expr;
    // a target-library call under construction (fmod): its arguments
    bool isLibCall = false;
    std::vector<ExprP> callArgs;
};
class Const : public Node {
public:
    using Node::Node;
};

}  // namespace CG

CG::Var* cg_var(CG_Obj* obj);
const CG::Type* cg_var_type(const CG::Var* var);
const CG::Type* cg_obj_type(CG_Obj* obj);
bool cg_type_contains_matrix_type(const CG::Type* type);

namespace ORVCG {

class ORVCGCtx;

// The block interface of a generator (virtual operations in this order).
class CGIR_Block_IF {
public:
    explicit CGIR_Block_IF(ORVCGCtx& ctx) : ctx_(ctx) {}
    virtual ~CGIR_Block_IF() = default;
    virtual CG::Node* appendIndexedAssignment(CG_Obj* target, int index, CG_Obj* value);
    virtual CG::Node* appendAssignment(CG_Obj* target, CG_Obj* value);
    virtual const CG::Type* getTypeForDataTypeId(int id, int unused, bool complex);
    virtual void beginIfBlock(CG_Obj* cond);

    bool isStateInitRequired(int) const { return true; }
    CG::Const* CreateConst(int value);
    // every element of work vector dwIdx = the constant
    void assignDWorkConst(int dwIdx, CG::Const* c);

private:
    ORVCGCtx& ctx_;
};

class ORVCGCtx {
public:
    ORVCGCtx(void* data, fxpModeRounding_tag rounding, fxpModeOverflow_tag overflow);

    // slots 0..18
    virtual void start() {}
    virtual void virtualOutportStart() {}
    virtual void initialize() {}
    virtual void output() {}
    virtual void update() {}
    virtual void derivative() {}
    virtual void projection() {}
    virtual void forcingFunction() {}
    virtual void massMatrix() {}
    virtual void zerocrossings() {}
    virtual void enable() {}
    virtual void disable() {}
    virtual void setAllDims() {}
    virtual void setDims() {}
    virtual void terminate() {}
    virtual ~ORVCGCtx();
    virtual void setImplementedFcns() = 0;
    virtual CG::Node* getTargetLibFcnCallCGNode(const char* name, int nIn, int nOut, int flags);
    virtual CG::Node* getTargetLibFcnCallCGNodeIfExist(const char* name, int nIn, int nOut, int flags);

    // Builds every flagged system function in the order start, initialize, output.
    void constructCode();

    CGIR_Block_IF& getOrvBlock() { return block_; }
    CG::Builder& cgBuilder() { return *builder_; }
    CG::GenContext& genContext() { return *ctx_; }

    // raw builders (statements carry no source tag)
    MemPool_struct* getPool() { return &pool_; }
    CG::Node* appendNode(int op, CG::Array<CG_Obj*>& operands);
    CG::Node* appendNode(const char* operatorName, CG::Array<CG_Obj*>& operands);
    CG::Var* getInputRef(int port);
    CG::Var* getOutputVar(int port);
    CG::Var* getParamRef(int rtp);
    CG::Var* getDWorkRef(int dw);
    CG::Var* createLocal(const char* name, int typeId);
    CG::Var* createLocal(const char* name, const CG::Type* type, size_t n);
    CG::Node* getIndexedVar(CG::Var* var, int index);
    CG::Node* getIndexedVar(CG::Var* var, CG_Obj* index);
    void castAssign(CG_Obj* target, CG_Obj* value);
    void castAssign(CG_Obj* target, CG_Obj* index, CG_Obj* value);
    void plusEq(CG_Obj* target, CG_Obj* value);
    void increment(CG_Obj* var, int n);
    void increment(CG_Obj* var, CG_Obj* n);
    void decrement(CG_Obj* var, int n);
    void decrement(CG_Obj* var, CG_Obj* n);
    void beginFor(CG_Obj* counter, CG_Obj* count, int kind);
    void endFor(CG_Obj* counter, int step);
    void beginWhile();
    void whileExpr(CG_Obj* cond);
    void endWhile();
    void Else();
    void EndIf();
    CG::Node* isSampleHit(int taskId);
    void startConstructCodeForTID(int fcn, int taskId);
    void endConstructCodeForTID(int fcn, int taskId);
    CG::Node* getTargetLibFcnCall(const char* name, int nIn, int nOut, int flags);
    void setTargetFcnInputData(CG::Node* call, int k, CG_Obj* value);

    // the IR expression of an operand (variables read as values)
    CG::ExprP exprOf(CG_Obj* obj);
    CG::Node* makeNode(CG::ExprP e);
    void adoptConst(CG::Const* c);

    static constexpr int kValueOfOp = 0xf000035;
    static constexpr int kAssignOp = 0xf000009;
    static constexpr int kElementOp = 0xf00002a;
    static constexpr int kCountedLoop = 0xf00001f;

protected:
    bool implementsFcn[BNCG::NumSystemFcns] = {};
    // opens the body of one system function of the block
    void openFunction(CG::SystemFcn f);

private:
    CG::GenContext* ctx_;
    std::unique_ptr<CG::Builder> builder_;
    CGIR_Block_IF block_;
    MemPool_struct pool_;
    std::vector<std::unique_ptr<CG::Node>> nodes_;
};

}  // namespace ORVCG

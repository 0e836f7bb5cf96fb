// commCGCtx: the generator base of blocks that build their code straight on
// the raw builders of ORVCG::ORVCGCtx (no source tags), with the helpers
// they share: operand lists from the context's pool, IR node builders, the
// block-interface statements and the target library's fmod.
//
//   class ORVCGMYBLOCK : public commCGCtx {
//       void setImplementedFcns() override { implementsFcn[BNCG::SystemFcnOutput] = true; }
//       void output() override {
//           CG::Var* n = createLocal("n", 6);
//           emitAssign(this, n, createConstNode(this, 0));
//           ...
//       }
//   };
#pragma once

#include <codegen/orvcg.h>

#include <cstdint>

class commCGCtx : public ORVCG::ORVCGCtx {
public:
    // blockData is the code-generation context mdlORVCG receives.
    commCGCtx(void* blockData, fxpModeRounding_tag rounding, fxpModeOverflow_tag overflow);
    ~commCGCtx() override;

    void setImplementedFcns() override = 0;
};

// The operand list handed to ORVCGCtx::appendNode: count operand pointers
// in a buffer from the pool, given back when the list goes (also when
// appendNode throws). Count 0 takes no buffer.
class PoolNodeList : public CG::Array<CG_Obj*> {
public:
    PoolNodeList(MemPool_struct* pool, std::int32_t count);
    ~PoolNodeList();
    PoolNodeList(const PoolNodeList&) = delete;
    PoolNodeList& operator=(const PoolNodeList&) = delete;

    void setItem(std::int32_t i, CG_Obj* operand) { items[i] = operand; }
};

// Pool blocks: null for length 0; cleared when zero is set; the fast or the
// debug (file, line) form of the pool. Recycling a null block does nothing.
void* poolAlloc(MemPool_struct* pool, long long len, bool fast, bool zero, const char* file, int line);
void* poolAllocInto(long long len, MemPool_struct* pool, void** out, bool fast, bool zero, const char* file,
                    int line);
void poolRecycle(MemPool_struct* pool, long long size, void* p, bool fast, const char* file, int line);
void poolRecycleUnsized(MemPool_struct* pool, void* p, bool fast, const char* file, int line);

// IR nodes through ORVCGCtx::appendNode (op code or operator name).
CG::Node* appendUnaryNode(commCGCtx* ctx, int op, CG_Obj* operand);
CG::Node* appendBinaryNode(commCGCtx* ctx, int op, CG_Obj* first, CG_Obj* second);
CG::Node* appendNamedBinaryNode(commCGCtx* ctx, const char* operatorName, CG_Obj* first, CG_Obj* second);
// The value of a variable as an expression operand.
CG::Node* appendValueOfNode(commCGCtx* ctx, CG_Obj* operand);
// The statement target = value, a variable value read through its value.
CG::Node* appendVarAwareBinaryNode(commCGCtx* ctx, CG_Obj* target, CG_Obj* value);
// operand[index] when operand is matrix-typed, else operand itself.
CG_Obj* wrapMatrixOperand(commCGCtx* ctx, CG_Obj* operand, CG_Obj* index);

// An int32 constant operand; any generator on ORVCG::ORVCGCtx may use it.
CG::Const* createConstNode(ORVCG::ORVCGCtx* ctx, int value);
// Statements of the block interface.
CG::Node* emitAssign(commCGCtx* ctx, CG_Obj* target, CG_Obj* value);
CG::Node* emitIndexedAssign(commCGCtx* ctx, CG_Obj* target, int index, CG_Obj* value);
// Opens if (condition) { ... }, closed by EndIf() and split by Else().
void emitBeginIf(commCGCtx* ctx, CG_Obj* condition);
// target = fmod(a, b) through the target library.
CG::Node* emitFmodAssign(commCGCtx* ctx, CG_Obj* target, CG_Obj* a, CG_Obj* b);

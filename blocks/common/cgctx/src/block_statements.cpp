/*
 * Thin wrappers that forward constants, assignments and if blocks to the context's ORV block, plus
 * an fmod call assembled from the target library.
 */
#include "cgctx/commCGCtx.h"

CG::Const* createConstNode(ORVCG::ORVCGCtx* ctx, int value) { return ctx->getOrvBlock().CreateConst(value); }

CG::Node* emitAssign(commCGCtx* ctx, CG_Obj* target, CG_Obj* value) {
    return ctx->getOrvBlock().appendAssignment(target, value);
}

CG::Node* emitIndexedAssign(commCGCtx* ctx, CG_Obj* target, int index, CG_Obj* value) {
    return ctx->getOrvBlock().appendIndexedAssignment(target, index, value);
}

void emitBeginIf(commCGCtx* ctx, CG_Obj* condition) { ctx->getOrvBlock().beginIfBlock(condition); }

CG::Node* emitFmodAssign(commCGCtx* ctx, CG_Obj* target, CG_Obj* a, CG_Obj* b) {
    // Inputs are numbered from 1 and their order matters: fmod(7, 3) is 1, but fmod(3, 7) is 3.
    CG::Node* call = ctx->getTargetLibFcnCall("fmod", 2, 1, 0);
    ctx->setTargetFcnInputData(call, 1, a);
    ctx->setTargetFcnInputData(call, 2, b);
    return ctx->getOrvBlock().appendAssignment(target, call);
}

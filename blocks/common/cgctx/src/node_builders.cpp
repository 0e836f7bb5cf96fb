/*
 * Builds IR nodes by placing the operands in a pool-backed list and handing it to appendNode. The
 * higher-level helpers first look at an operand's kind, then go through the unary or binary
 * builder.
 */
#include "cgctx/commCGCtx.h"

namespace {

constexpr std::uint8_t kVariableKind = 3;
constexpr std::uint8_t kObjectKind = 9;

}  // namespace

CG::Node* appendUnaryNode(commCGCtx* ctx, int op, CG_Obj* operand) {
    // The list lives only for this call and returns its buffer on exit.
    PoolNodeList list(ctx->getPool(), 1);
    list.setItem(0, operand);
    return ctx->appendNode(op, list);
}

CG::Node* appendBinaryNode(commCGCtx* ctx, int op, CG_Obj* first, CG_Obj* second) {
    PoolNodeList list(ctx->getPool(), 2);
    list.setItem(0, first);
    list.setItem(1, second);
    return ctx->appendNode(op, list);
}

CG::Node* appendNamedBinaryNode(commCGCtx* ctx, const char* operatorName, CG_Obj* first, CG_Obj* second) {
    PoolNodeList list(ctx->getPool(), 2);
    list.setItem(0, first);
    list.setItem(1, second);
    return ctx->appendNode(operatorName, list);
}

CG::Node* appendValueOfNode(commCGCtx* ctx, CG_Obj* operand) {
    return appendUnaryNode(ctx, ORVCG::ORVCGCtx::kValueOfOp, operand);
}

CG::Node* appendVarAwareBinaryNode(commCGCtx* ctx, CG_Obj* target, CG_Obj* value) {
    // A variable is replaced by a value-of node before it becomes the right-hand side; a null
    // value is passed on as it is.
    if (value != nullptr && value->kind == kVariableKind) {
        value = appendValueOfNode(ctx, value);
    }
    return appendBinaryNode(ctx, ORVCG::ORVCGCtx::kAssignOp, target, value);
}

CG_Obj* wrapMatrixOperand(commCGCtx* ctx, CG_Obj* operand, CG_Obj* index) {
    if (operand == nullptr) {
        return operand;
    }
    // The kind is tested first because variables and other objects reach their type through
    // different accessors. For a non-matrix operand the index is not used.
    const bool matrix = (operand->kind == kVariableKind && cg_type_contains_matrix_type(cg_var_type(cg_var(operand)))) ||
                        (operand->kind == kObjectKind && cg_type_contains_matrix_type(cg_obj_type(operand)));
    return matrix ? appendBinaryNode(ctx, ORVCG::ORVCGCtx::kElementOp, operand, index) : operand;
}

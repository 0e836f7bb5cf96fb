/*
 * Generates the code that permutes one frame through the 1-based table. mdlORVCG builds a
 * generator for the block's mode and runs constructCode, and output() emits a single loop whose
 * body is one assignment. The mode is settled during generation, so the emitted loop holds no test
 * of it.
 */
#include <memory>
#include <new>
#include <string>

#include "callbackbridge/bs.h"
#include "codegen/ORVCGInterl.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "params/perm_params.h"

using namespace perm;

namespace {

constexpr int kInt32 = 6;

}  // namespace

ORVCGInterl::ORVCGInterl(SysObjAdaptorSFun* blockIn, void* context, std::int32_t modeIn)
    : commCGCtx(context, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP), block(blockIn), mode(modeIn) {}

ORVCGInterl::~ORVCGInterl() = default;

void ORVCGInterl::setImplementedFcns() { implementsFcn[BNCG::SystemFcnOutput] = true; }

void ORVCGInterl::output() {
    inputVar = getInputRef(0);
    outputVar = getOutputVar(0);
    CG::Var* i = createLocal("i", kInt32);
    CG_Obj* one = createConstNode(this, 1);
    CG::Var* elements = getParamRef(kRtpElements);
    // The bound is the input port width, written into the generated code as a constant.
    beginFor(i, createConstNode(this, sysobj::bsGetInputPortWidth(block, 0)), kCountedLoop);
    // Turns the 1-based entry into a 0-based index, shared by both branches. With Elements = {3,
    // 1, 2} and i = 0 the position is 2: interleaving emits y[0] = u[2], deinterleaving y[2] =
    // u[0].
    CG_Obj* position =
        appendNamedBinaryNode(this, "-", wrapMatrixOperand(this, elements, appendValueOfNode(this, i)), one);
    if (mode == kModeInterleave) {
        appendVarAwareBinaryNode(this, wrapMatrixOperand(this, outputVar, appendValueOfNode(this, i)),
                                 wrapMatrixOperand(this, inputVar, position));
    } else {
        appendVarAwareBinaryNode(this, wrapMatrixOperand(this, outputVar, position),
                                 wrapMatrixOperand(this, inputVar, appendValueOfNode(this, i)));
    }
    endFor(i, 1);
}

FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context) {
    // A failed allocation is turned into a block error here instead of leaving the callback as an
    // exception.
    try {
        auto generator = std::make_unique<ORVCGInterl>(block, context, readMode(block));
        generator->constructCode();
    } catch (const std::bad_alloc&) {
        raiseError<dspshared::system::memoryAllocationFailed>(block, std::string("blkperm"));
    }
}

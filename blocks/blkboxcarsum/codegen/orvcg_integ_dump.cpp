// ORVCGINTEGDUMP: construction, the functions it implements, the
// initialize function and the choice of the step's form.
#include "callbackbridge/bs.h"
#include "codegen/ORVCGINTEGDUMP.h"
#include "params/boxcar_params.h"
#include "velshared/predicates.h"
#include "workvectors/work_vector_layout.h"

using namespace boxcar;

namespace {

constexpr int kInt32 = 6;

}  // namespace

// Rounding and overflow modes go to the base class, and the accumulator is complex exactly when
// output 0 is. The sizes, period and scalar offset are plain numbers here and enter the generated
// code as constants. The variable pointers stay null until initialize() or the step functions set
// them.
ORVCGINTEGDUMP::ORVCGINTEGDUMP(SysObjAdaptorSFun* blockIn, void* context, std::int32_t periodIn, std::int32_t offsetIn,
                               std::int32_t inRowsIn, std::int32_t channelsIn, std::int32_t outRowsIn,
                               bool onePerPeriodIn, int accTypeId)
    : commCGCtx(context, static_cast<fxpModeRounding_tag>(dialogRoundingMode(blockIn)),
                static_cast<fxpModeOverflow_tag>(dialogOverflowMode(blockIn))),
      block(blockIn),
      accType(getOrvBlock().getTypeForDataTypeId(accTypeId, 1, VELSimCommon::isOutputComplex(blockIn, 0))),
      N(periodIn),
      offset(offsetIn),
      inRows(inRowsIn),
      channels(channelsIn),
      outRows(outRowsIn),
      onePerPeriod(onePerPeriodIn) {}

ORVCGINTEGDUMP::~ORVCGINTEGDUMP() = default;

void ORVCGINTEGDUMP::setImplementedFcns() {
    implementsFcn[BNCG::SystemFcnInitialize] = true;
    implementsFcn[BNCG::SystemFcnOutput] = true;
}

// Nodes of kind 3 are wrapped so that their value is used; any other node, null included, passes
// through unchanged. This lets callers hand over variables, constants and expressions alike.
CG_Obj* ORVCGINTEGDUMP::value(CG_Obj* operand) {
    return operand != nullptr && operand->kind == 3 ? appendValueOfNode(this, operand) : operand;
}

// Both operands go through value(), so callers need not wrap variables themselves.
CG_Obj* ORVCGINTEGDUMP::binary(const char* op, CG_Obj* a, CG_Obj* b) {
    return appendNamedBinaryNode(this, op, value(a), value(b));
}

// The right-hand side is passed on as given, without going through value().
void ORVCGINTEGDUMP::assignElement(CG::Var* target, CG_Obj* index, CG_Obj* v) {
    appendVarAwareBinaryNode(this, wrapMatrixOperand(this, target, index), v);
}

// In the binary-point form of a built-in integer accumulator type, so that
// tmpAcc += value is formed exactly and takes the dialog's overflow mode
// where C's rules would wrap it.
CG::Var* ORVCGINTEGDUMP::accumulatorLocal(const char* name) {
    return createLocal(name, CG::TypeTools::binaryPointOf(accType), 1);
}

// Besides emitting the initial conditions, this stores the work-vector references that output()
// relies on. The zero is an accumulator-type local, so the sums are cleared in their own type.
void ORVCGINTEGDUMP::initialize() {
    cumsumVar = getDWorkRef(kDWorkCumsum);
    lastIntegVar = getDWorkRef(kDWorkLastInteg);
    integCntrVar = getDWorkRef(kDWorkIntegCntr);
    offsetCntrVar = getDWorkRef(kDWorkOffsetCntr);
    CG::Var* zero = accumulatorLocal("zero");
    castAssign(zero, constant(0));
    emitAssign(this, integCntrVar, constant(0));
    emitAssign(this, offsetCntrVar, constant(0));
    castAssign(lastIntegVar, zero);
    castAssign(cumsumVar, zero);
    if (inRows < 2) {
        return;
    }
    chanOffsetVar = getDWorkRef(kDWorkChanOffset);
    samplesOffsetVar = getDWorkRef(kDWorkSamplesOffset);
    frameOffsetVar = getDWorkRef(kDWorkFrameOffset);
    // The per-channel offsets come from a run-time parameter, so the split into frames and samples
    // below is computed by the generated code, not at generation.
    emitAssign(this, chanOffsetVar, value(getParamRef(kRtpOffset)));
    CG::Var* tmp1 = createLocal("tmp1", kInt32);
    CG::Var* tmp2 = createLocal("tmp2", kInt32);
    CG::Var* i = createLocal("i", kInt32);
    beginFor(i, constant(channels), kCountedLoop);
    // Integer division splits the offset: 10 with 4 rows gives 2 whole frames, and the next
    // assignment gives 10 - 2 * 4 = 2 samples.
    emitAssign(this, tmp1, binary("/", getIndexedVar(chanOffsetVar, i), constant(inRows)));
    assignElement(frameOffsetVar, i, tmp1);
    emitAssign(this, tmp2,
               binary("-", getIndexedVar(chanOffsetVar, i),
                      binary("*", getIndexedVar(frameOffsetVar, i), constant(inRows))));
    // samplesOffset is the number of zero outputs in the partly discarded frame. With one output
    // per period that is tmp2 / N rounded up: 5 samples with N = 4 give 1, and the remainder of 1
    // makes it 2.
    if (onePerPeriod) {
        CG::Var* remainder = createLocal("fmod", kInt32);
        emitFmodAssign(this, remainder, value(tmp2), constant(N));
        assignElement(samplesOffsetVar, i, binary("/", tmp2, constant(N)));
        emitBeginIf(this, binary(">", remainder, constant(0)));
        assignElement(samplesOffsetVar, i, binary("+", binary("/", tmp2, constant(N)), constant(1)));
        EndIf();
    } else {
        // Running sums have one output per sample, so the count of samples is already the count of
        // zeros.
        assignElement(samplesOffsetVar, i, tmp2);
    }
    endFor(i, 1);
}

// Needs initialize() to have run on the same generator. The test is made in C++, so only the
// chosen form reaches the generated code.
void ORVCGINTEGDUMP::output() {
    if (inRows * channels < 2) {
        emitScalarIntegDump();
    } else {
        emitFrameIntegDump();
    }
}

// TimRecCodeGen: members, the functions it implements, and the clearing of
// the two work vectors.
#include "timrec_codegen/TimRecCodeGen.h"

#include "callbackbridge/bs.h"

// The work vector widths must already be set, since historyWidth is read from work vector 1 here
// and later bounds every clamped history index.
TimRecCodeGen::TimRecCodeGen(SysObjAdaptorSFun* block, void* context, std::int32_t samplesPerSymbol,
                             std::int32_t resetMode, const Variant& variant)
    : SIGEMIT::CoreCtx(context, FXP_ROUND_FLOOR, FXP_OVERFLOW_WRAP, nullptr, nullptr),
      block(block),
      samplesPerSymbol(samplesPerSymbol),
      resetMode(resetMode),
      variant(variant),
      historyWidth(sysobj::bsGetDWorkWidth(block, 1)),
      path(variant.sourcePath) {
    // Input 0 is complex; its scalar base is the real type used for estimates, gain and
    // interpolation.
    elementType = CG::TypeTools::scalarBase(toStaticSingletonMatrix(getInputNumRef(0), 1).getValType());
}

void TimRecCodeGen::setImplementedFcns() {
    implementsFcn[BNCG::SystemFcnInitialize] = true;
    implementsFcn[BNCG::SystemFcnOutput] = true;
}

void TimRecCodeGen::generateInitializeFcn() { emitClearStates(); }

void TimRecCodeGen::generateOutputFcn() {
    // The same width test as in stepRoutineIndex, so generated code and step routine take the same
    // form.
    if (sysobj::bsGetInputPortWidth(block, 0) == 1) {
        emitSampleBasedOutput();
    } else {
        emitFrameBasedOutput();
    }
}

// Emits two loops, with both widths as constants in the generated code. It serves the initialize
// function and, placed inside an emitted condition, the reset branches of both output forms, so it
// must not open or close any block of its caller.
void TimRecCodeGen::emitClearStates() {
    IdxRef k = localIdxVar(sint32T(), "k");
    const std::int32_t phaseWidth = sysobj::bsGetDWorkWidth(block, 0);
    const std::int32_t W = sysobj::bsGetDWorkWidth(block, 1);
    NumRef numZero = localNumVar(elementType, "numZero", 0.0, path, __LINE__);
    NumRef P = phaseRef();
    NumRef H = historyRef();
    beginCFor(k = 0, k < int32Const(phaseWidth), ++k, path, __LINE__);
    append(P[k] = numZero, path, __LINE__);
    endCFor(path, __LINE__);
    beginCFor(k = 0, k < int32Const(W), ++k, path, __LINE__);
    append(H[k] = complex(numZero, numZero), path, __LINE__);
    endCFor(path, __LINE__);
}

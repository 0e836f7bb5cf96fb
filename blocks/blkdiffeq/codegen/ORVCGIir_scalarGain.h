// Code generator of an IIR filter with one numerator and one denominator
// coefficient: every output sample is the input sample times b0/a0 (b0
// alone on the fixed-point path, where a0 is one). No states, so only the
// output function. mdlORVCG builds it on the floating-point path only: on
// the fixed-point path the filter objects run the structure, whose
// accumulators and states quantize x·b0, and so does the IIR generator.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

#include "callbackbridge/types.h"

class ORVCGIir_scalarGain : public SIGEMIT::CoreCtx {
public:
    ORVCGIir_scalarGain(SysObjAdaptorSFun* block, void* context, bool dialogCoeffs, bool a0IsOne,
                        int32_t accumTypeId, int32_t prodTypeId, int roundingMode, int overflowMode);
    ~ORVCGIir_scalarGain() override;

    void setImplementedFcns() override;
    void generateOutputFcn() override;

    // The real type of a reference's value: the base type of a complex one.
    const CG::Type* realBaseTypeOf(const NumRef& ref) const;

private:
    // gain = num[j] / den[j] (through the conjugate for complex
    // coefficients), or num[j] when a0 is one.
    void emitGain(const NumRef& gain, const NumRef& num, const NumRef& den, const ExprH& j);

    SysObjAdaptorSFun* block;
    bool dialogCoeffs;
    bool a0IsOne;
    bool frameConstantCoeffs;
    int32_t accumTypeId;
    int32_t prodTypeId;
};

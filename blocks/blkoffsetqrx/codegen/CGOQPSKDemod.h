// Code generator of the OQPSK demodulator: an initialize function that
// clears the work vectors, and an output function that does what the
// run-time caches do: a frame loop (single-rate), or an input-task section
// that takes one sample and an output-task section that writes the stored
// symbol (multirate). Output form, phase case, rate structure, types and
// modes are fixed at generation time.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

#include "callbackbridge/types.h"

struct OqpskCodeSettings {
    int32_t inputWidth = 0;
    bool singleRate = true;      // the block has one sample time
    bool solverModeTwo = false;  // multitasking: the first input hit only aligns
    bool bitOutput = true;
    bool floatingTypes = true;   // a floating input computes in its own type
    int32_t roundingMode = FXP_ROUND_FLOOR;     // of the accumulator statements
    int32_t overflowMode = FXP_OVERFLOW_WRAP;
    int accumTypeId = 0;         // fixed-point types of "accum" and the mapping input
    int mappingTypeId = 0;
};

class CGOQPSKDemod : public SIGEMIT::CoreCtx {
public:
    CGOQPSKDemod(SysObjAdaptorSFun* block, void* context, const OqpskCodeSettings& settings);
    ~CGOQPSKDemod() override = default;

    void setImplementedFcns() override;
    void generateInitializeFcn() override;
    void generateOutputFcn() override;

    // The symbol closed by u[index] into msb and lsb.
    void emitSymbolDecision(const IdxVal& index, const NumRef& msb, const NumRef& lsb);
    // Sign tests of the four phase cases on (re, im).
    void emitDecisionCase0(const NumRef& msb, const NumRef& lsb, const NumVal& re, const NumVal& im);
    void emitDecisionCase1(const NumRef& msb, const NumRef& lsb, const NumVal& re, const NumVal& im);
    void emitDecisionCase2(const NumRef& msb, const NumRef& lsb, const NumVal& re, const NumVal& im);
    void emitDecisionCase3(const NumRef& msb, const NumRef& lsb, const NumVal& re, const NumVal& im);
    // (outRe + j outIm) = (re + j im)(c + j s), each product through "tempProd".
    void emitDerotation(const NumRef& outRe, const NumRef& outIm, const NumVal& re, const NumVal& im);
    // u[index] opens a symbol: it becomes the held sample.
    void emitSampleShift(const IdxVal& index);
    // The bits at y[index], y[index + 1], or the integer at y[index >> 1].
    void emitOutputWrite(const IdxVal& index, const NumVal& msb, const NumVal& lsb);
    void emitFrameLoop();
    void emitInputRateStep();
    void emitOutputRateStep();

private:
    // A decision as output port 0 holds it.
    ExprH outputValue(const IdxVal& decision) const;
    // The sign test of one bit: if (condition) bit = 1; else bit = 0.
    void emitBit(const NumRef& bit, const ExprH& condition, int line);
    NumRef dwork(int index) { return getDWorkNumRefAsMatrix(index)[0]; }
    NumRef rtp(int index) { return getParamNumRefAsMatrix(index)[0]; }

    int32_t inputWidth;
    bool singleRate;
    bool solverModeTwo;
    bool bitOutput;
    int32_t roundingMode;
    int32_t overflowMode;
    const CG::Type* accumType;
    const CG::Type* mappingType;
    const CG::ScalarType* inputType;
    const CG::ScalarType* outputType;
    SysObjAdaptorSFun* block;
};

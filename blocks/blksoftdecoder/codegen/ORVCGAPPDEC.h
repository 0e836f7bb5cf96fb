// Code generator of the APP decoder: the output function (the max* input
// scaling, the backward recursion, the forward recursion with the output
// ratios, the max* output scaling) and the output-size code of variable-size
// inputs. Every choice (algorithm, termination, sizes, type) is made here;
// the generated code computes what the simulation's kernels compute, in the
// same order, on the same work vectors.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

#include "callbackbridge/types.h"
#include "foundation/callback_export.h"

class ORVCGAPPDEC : public SIGEMIT::CoreCtx {
public:
    ORVCGAPPDEC(SysObjAdaptorSFun* block, void* context, int8_t numUncodedBits, int8_t numCodedBits,
                int32_t numStates, int8_t terminationMethod, int8_t algorithm, int32_t maxStarScale,
                int32_t maxStarTableLength, int32_t symbolsPerFrame, bool isVarSize);
    ~ORVCGAPPDEC() override = default;

    void setImplementedFcns() override;
    void generateOutputDimsFcn() override;
    void generateOutputFcn() override;

protected:
    // The metric operators, each appended in line at the current point.
    void emitRoundToInteger(const NumVal& x, const NumRef& dst);
    void emitMax(const NumVal& a, const NumVal& b, const NumRef& dst);
    void emitMaxStar(const NumVal& a, const NumVal& b, const NumRef& dst);
    void emitCombine(const NumVal& a, const NumVal& b, const NumRef& dst);
    void emitLogWithFloor(const NumVal& x, const NumRef& dst);
    void emitNormalize(const NumRef& array, int64_t count, const IdxRef& offset);
    // The recursion over one frame: backward pass, then outputs and alpha.
    void emitSisoUpdate();

    const CG::Type* metricType() const { return R; }

private:
    struct SisoOperands;
    void emitBranchMetrics(const SisoOperands& o);
    void emitBackwardRecursion(const SisoOperands& o);
    void emitOutputLoop(const SisoOperands& o);
    void emitBitRatios(const SisoOperands& o, bool uncoded, const IdxRef& cAlphaIdx, const IdxRef& nBetaIdx,
                       const NumRef& temp0, const NumRef& temp1);
    void emitAlphaUpdate(const SisoOperands& o, const IdxRef& cAlphaIdx);
    // A single-precision true-APP sum saturates at the largest finite single.
    void emitSaturate(const NumRef& dst);
    // The start value of an accumulator (0 for true APP, -1e30 otherwise)
    // and of an unreachable state (-IntMax for true APP, -1e30 otherwise).
    NumVal accumulatorStart();
    NumVal unreachableStart();
    IdxVal int32Const(int64_t v) const { return idxConst(v, sint32T()); }

    SysObjAdaptorSFun* block;
    int8_t numUncodedBits;
    int8_t numCodedBits;
    int32_t numStates;
    int8_t terminationMethod;
    int8_t algorithm;
    int32_t maxStarScale;
    int32_t maxStarTableLength;
    int32_t symbolsPerFrame;
    bool isVarSize;
    const CG::Type* R;
};

// Generates the decoder's output function.
FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context);
// Generates the output-size code of variable-size inputs.
FOUNDATION_CALLBACK void setOutputDimsORVCGFcn(SysObjAdaptorSFun* block, void* context);

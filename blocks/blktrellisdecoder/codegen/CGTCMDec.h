// Code generator of the TCM decoder: the initialize function (stage pointer
// and metric reset) and the output function (branch metrics, the outlined
// add-compare-select step, the outlined traceback step and, in the truncated
// and terminated modes, the final walk), specialised at generation time for
// the mode, the reset input and the dimensions. It describes what the
// simulation's decodeTcmFrame computes, on the same work vectors.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

#include "callbackbridge/types.h"
#include "foundation/callback_export.h"

class CGTCMDec : public SIGEMIT::CoreCtx {
public:
    CGTCMDec(SysObjAdaptorSFun* block, void* context, int8_t uncodedBits, int8_t codedBits, int32_t stateCount,
             int32_t tracebackDepth, int8_t operationMode, bool hasResetPort);
    ~CGTCMDec() override = default;

    void setImplementedFcns() override;
    void generateOutputFcn() override;
    void generateInitializeFcn() override;

private:
    void emitMetricReset();
    void emitAddCompareSelect(const NumRef& branchMetrics, const IdxRef& tbState, const IdxRef& tbInput,
                              const IdxRef& tbPtr, const IdxRef& target);
    void emitTraceback(const IdxRef& startState, const IdxRef& target);
    // y[outIdx + (k - 1) - i] = bit i of input, for i = 0 ... k - 1; input is shifted out.
    void emitWriteBits(const IdxRef& i, const IdxRef& input, const IdxRef& outIdx);
    IdxVal int32Const(int64_t v) const { return idxConst(v, sint32T()); }

    int8_t uncodedBits;
    int8_t codedBits;
    int32_t stateCount;
    int32_t tracebackDepth;
    int8_t operationMode;
    bool hasResetPort;
    int32_t inputWidth;
    double metricMax;
    const CG::ScalarType* inputElementType;
    const CG::ScalarType* outputElementType;
    const CG::ScalarType* metricType;
    SysObjAdaptorSFun* block;
};

// Generates the decoder's code (initialize and output functions).
FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context);

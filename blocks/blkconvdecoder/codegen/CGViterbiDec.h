// Code generator of the Viterbi decoder: captures the settings that shape the
// generated code once, then emits the initialization function, the output
// function (branch metrics, the outlined add-compare-select step, traceback)
// and, for a variable-size input, the output-size computation with its checks.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

#include "callbackbridge/types.h"
#include "foundation/callback_export.h"

class CGViterbiDec : public SIGEMIT::CoreCtx {
public:
    CGViterbiDec(SysObjAdaptorSFun* block, void* context, int32_t numUncodedBits, int32_t numCodedBits,
                 int32_t numStates, int32_t tracebackDepth, uint8_t decisionType, uint8_t opMode, bool hasResetPort,
                 bool isPunctured, bool hasErasurePort, int32_t stateMetricWordLength, int32_t softBits,
                 bool isFixedPoint, bool isVarSizeInput, int branchMetricTypeId, int stateMetricTypeId,
                 bool hasDelayedReset);
    ~CGViterbiDec() override = default;

    void setImplementedFcns() override;
    void generateOutputDimsFcn() override;
    void generateOutputFcn() override;
    void generateInitializeFcn() override;

private:
    void generateInitCode();
    void generateTraceback(const IdxRef& minstate, const NumRef& output, const IdxRef& tbInput, const IdxRef& tbState,
                           const IdxRef& tbwork, const IdxRef& thisBlockOutIdx);
    void generateACSCall(const NumRef& bMetric, const IdxRef& tbState, const IdxRef& tbInput, const IdxRef& tbPtr,
                         const IdxRef& minstate);
    // A size check of generated output-size code: records a run-time error
    // when the violation is nonzero.
    void appendSizeCheck(const ExprH& violation, const IdxRef& zero, int line);
    IdxVal int32Const(int64_t v) const { return idxConst(v, sint32T()); }

    int32_t numUncodedBits;
    int32_t numCodedBits;
    int32_t numStates;
    int32_t tracebackDepth;
    uint8_t decisionType;
    uint8_t opMode;
    bool hasResetPort;
    bool isPunctured;
    bool hasErasurePort;
    int32_t stateMetricWordLength;
    int32_t softBits;
    bool isFixedPoint;
    bool isVarSizeInput;
    const CG::Type* branchMetricType;
    const CG::Type* stateMetricType;
    const CG::ScalarType* inputType;
    const CG::ScalarType* outputType;
    double maxMetricValue;
    int32_t numSteps;
    int32_t puncLength = 0;
    int32_t depuncLength = 0;
    int32_t resetPortIndex;
    int32_t maxSoftValue = 0;
    bool hasIntegerMetrics;
    bool hasDelayedReset;
    SysObjAdaptorSFun* block;
};

// Generates the decoder's code (initialize and output functions).
FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context);
// Generates the output-size computation of a variable-size coded input.
FOUNDATION_CALLBACK void setOutputDimsORVCGFcn(SysObjAdaptorSFun* block, void* context);

// Code generator of the MLSE equalizer: the initialize function (trellis
// tables, a dialog channel's expected outputs, the search reset) and the
// output function (the mode's reset, a channel port's expected outputs,
// branch metrics, the outlined add-compare-select and traceback steps and, in
// frame mode, the final walk), specialised at generation time for the
// settings. It describes what the simulation's frame kernels compute, in the
// same order, on the same work vectors.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

#include "callbackbridge/types.h"
#include "foundation/callback_export.h"

class CGMLSEEQ : public SIGEMIT::CoreCtx {
public:
    CGMLSEEQ(SysObjAdaptorSFun* block, void* context, int32_t M, int32_t D, int32_t sps, int32_t preLen,
             int32_t postLen, int32_t numSym, int32_t L, int32_t N, bool channelFromPort, bool hasResetPort,
             bool usePreamble, bool usePostamble, bool channelIsComplex, bool continuousMode);
    ~CGMLSEEQ() override = default;

    void setImplementedFcns() override;
    void generateOutputFcn() override;
    void generateInitializeFcn() override;

    // ExpOutput from ChTapReal, ChTapImag, "reConst" and "imConst".
    void emitExpectedOutputs();
    // The reset of "stMetric", "tbInput" and "tbState".
    void emitMetricReset();
    // The branch metrics of the symbol whose samples start at input element inIdx.
    void emitBranchMetrics(const IdxRef& inIdx);
    void emitAddCompareSelect(const IdxRef& minState);
    // minState = the postamble's state.
    void emitPostambleState(const IdxRef& minState);
    void emitTraceback(const IdxRef& minState, const IdxRef& constIdx);

private:
    IdxVal int32Const(int64_t v) const { return idxConst(v, sint32T()); }
    IdxVal uint32Const(int64_t v) const { return idxConst(v, uint32T()); }
    // "numStates"[0] as sint32.
    ExprH numStatesInt();
    // The constellation point of index idx.
    NumVal point(const ExprH& idx);
    // The weight of a state's most significant digit: N div M.
    int64_t topDigitWeight() const { return static_cast<int64_t>(stateCount) / constellationSize; }

    int32_t constellationSize;  // M
    int32_t tracebackDepth;     // D
    int32_t samplesPerSymbol;   // sps
    int32_t preambleLength;     // preLen
    int32_t postambleLength;    // postLen
    int32_t dataSymbolCount;    // numSym
    int32_t channelMemory;      // L
    int32_t stateCount;         // N
    bool channelFromPort;
    bool hasResetPort;
    bool usePreamble;
    bool usePostamble;
    bool channelIsComplex;
    bool continuousMode;
    const CG::Type* elementType;
    SysObjAdaptorSFun* block;
};

// Generates the equalizer's code (initialize and output functions).
FOUNDATION_CALLBACK void mdlORVCG(SysObjAdaptorSFun* block, void* context);

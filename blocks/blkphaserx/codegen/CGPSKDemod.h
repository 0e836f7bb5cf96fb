// Code generator of the M-PSK demodulator: one output function (a loop of
// hard decisions, or one call of an outlined log-likelihood-ratio function
// for soft decisions) and the output-size code of a variable-size input.
// Every choice (M, input type, phase case, mapping, output form) is made at
// generation time.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

#include "callbackbridge/types.h"

class CGPSKDemod : public SIGEMIT::CoreCtx {
public:
    CGPSKDemod(SysObjAdaptorSFun* block, void* context, int32_t M, int32_t numSymbolBits, int32_t inputWidth,
               double phaseOffset, double cosPhaseOffset, double sinPhaseOffset, bool useDerotation, bool grayMapping,
               bool softDecision, bool userMapping, bool bitOutput, bool inputVarSize);
    ~CGPSKDemod() override = default;

    void setImplementedFcns() override;
    void generateOutputDimsFcn() override;
    void generateOutputFcn() override;

    void emitExactLLRCall(const IdxRef& numSymCurInpFrm);
    void emitApproxLLRCall(const IdxRef& numSymCurInpFrm);

    // Hard decisions of in[iIdx] into sym.
    void emitFltPtBPSKDecision(const NumRef& in, const NumRef& sym, const IdxRef& iIdx);
    void emitFltPtQPSKDecision(const NumRef& in, const NumRef& sym, const IdxRef& iIdx);
    void emitFltPt8PSKDecision(const NumRef& in, const NumRef& sym, const IdxRef& iIdx);
    void emitFltPtMPSKDecision(const NumRef& in, const NumRef& sym, const IdxRef& iIdx);
    void emitFixPtBPSKDecision(const NumRef& in, const NumRef& sym, const IdxRef& iIdx);
    void emitFixPtQPSKDecision(const NumRef& in, const NumRef& sym, const IdxRef& iIdx);
    void emitFixPt8PSKDecision(const NumRef& in, const NumRef& sym, const IdxRef& iIdx);
    // The mapped value of sym written as bits or an integer.
    void emitSymbolOutput(const NumRef& out, const NumRef& sym, const IdxRef& iIdx);

private:
    void emitFltPtDerotation(const NumRef& x, const NumRef& d);
    void emitFixPtDerotation(const NumRef& x, const NumRef& r, const NumRef& i, int pair);
    void emitQuadrantDecision(const NumVal& z, const NumRef& out, int a, int b, int c, int d);
    void emitSectorDecision(const NumRef& out, const NumRef& A, const NumRef& B);
    void emitComplexSign(const NumVal& z, const NumRef& s);
    // The run-time parameter of a hard-decision role, as a one-element matrix.
    NumRef phaseParam(int role);
    NumRef ref(const NumRef& r) const { return toStaticSingletonMatrix(r, 1); }
    NumVal int32Num(int64_t v) const { return numConst(static_cast<double>(v), sint32T()); }
    IdxVal int32Idx(int64_t v) const { return idxConst(v, sint32T()); }

    int32_t M;
    int32_t numSymbolBits;
    int32_t inputWidth;
    double phaseOffset;
    double cosPhaseOffset;
    double sinPhaseOffset;
    bool useDerotation;
    bool grayMapping;
    bool softDecision;
    bool userMapping;
    bool bitOutput;
    bool inputVarSize;
    const CG::Type* inputElemType;
    const CG::Type* outputElemType;
    SysObjAdaptorSFun* block;
};

// The output-size code of a variable-size input (named by the block's
// output-size rule beside the simulation's function).
void setOutputDimsORVCGFcn(SysObjAdaptorSFun* block, void* context);

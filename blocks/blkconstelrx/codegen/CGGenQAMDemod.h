// Code generator of the general QAM demodulator: one output function (the
// nearest point of every symbol written as an integer or as bits, in
// floating or fixed point; one call of an outlined ratio function for the
// floating-point soft decisions; the fixed-point approximate ratio inline)
// and the output-size code of a variable-size input. The fixed-point types
// are the simulation's, resolved by the same functions.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>
#include <memory>

#include "callbackbridge/types.h"

class CGGenQAMDemod : public SIGEMIT::CoreCtx {
public:
    // rounding and overflow: the dialog's codes; the type ids are the
    // fixed-point intermediates' (0 where unused).
    CGGenQAMDemod(SysObjAdaptorSFun* block, void* context, int32_t M, int32_t bitsPerSymbol, int32_t numSymbols,
                  bool floatInput, bool softDecision, bool bitOutput, bool varSizeInput, int32_t rounding,
                  int32_t overflow, int accum1TypeId, int prodInTypeId, int prodOutTypeId, int accum2TypeId,
                  int accum3TypeId, int nsiTypeId);
    ~CGGenQAMDemod() override = default;

    void setImplementedFcns() override;
    void generateOutputDimsFcn() override;
    void generateOutputFcn() override;

    // dist := |in[inIdx] - constellation[constIdx]|^2, in the simulation's
    // order of quantisation steps.
    void emitSquaredDistance(const ExprH& inIdx, const ExprH& constIdx, const NumRef& dist);
    // symbolIndex := the nearest point of in[i] (the first of equal distances).
    void emitNearestPoint(const NumRef& symbolIndex, const IdxRef& i);
    // symbolIndex as out[i], or as k bits from out[k i], most significant first.
    void emitWriteIndex(const NumRef& symbolIndex, const IdxRef& i);
    void emitExactLlr(const IdxRef& count);
    void emitApproxLlrFloat(const IdxRef& count);
    void emitApproxLlrFixpt(const IdxRef& count);

private:
    NumRef ref(const NumRef& r) const { return toStaticSingletonMatrix(r, 1); }
    IdxVal int32Idx(int64_t v) const { return idxConst(v, sint32T()); }
    NumVal int32Num(int64_t v) const { return numConst(static_cast<double>(v), sint32T()); }
    // The distance temporaries, declared once per function.
    void declareDistanceTemporaries();
    // The noise variance: run-time parameter 3 (dialog) or input port 1.
    NumRef varianceRef();
    void emitRatioCall(SIGEMIT::LibGenerator& fcn, const IdxRef& count, int line);

    int32_t numPoints;
    int32_t bitsPerSymbol;
    int32_t numSymbols;
    bool floatInput;
    bool softDecision;
    bool bitOutput;
    bool varSizeInput;
    const CG::Type* accum1Type;
    const CG::Type* prodInType;
    const CG::Type* prodOutType;
    const CG::Type* accum2Type;
    const CG::Type* accum3Type;
    const CG::Type* nsiType;
    const CG::Type* inputElemType;
    const CG::Type* outputElemType;
    SysObjAdaptorSFun* block;
    // The temporaries of the distance: "curDiff" in floating point, the
    // quantisation steps in fixed point.
    struct DistanceTemporaries {
        NumRef curDiff, cplxAccum1, cplxProdIn, prodIntemp, prodOutRe, prodOutIm, cplxAccum2;
    };
    std::unique_ptr<DistanceTemporaries> temps;
};

// The output-size code of a variable-size input, registered with the
// output's size rule beside the simulation's function.
void outputDimsCodeFcn(SysObjAdaptorSFun* block, void* context);

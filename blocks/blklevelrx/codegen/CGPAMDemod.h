// Code generator of the M-PAM demodulator: one output function (a loop that
// decides each element's index in floating or fixed point and writes it as
// an integer or as bits, binary or Gray) and the output-size code of a
// variable-size input. Every choice is made at generation time.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

#include "callbackbridge/types.h"

class CGPAMDemod : public SIGEMIT::CoreCtx {
public:
    CGPAMDemod(SysObjAdaptorSFun* block, void* context, int32_t mMinusOne, int32_t width, int32_t k,
               bool needsScaling, bool isGray, bool isBit, bool isVarSize, bool sumHasIntegerBits, int32_t rounding,
               int32_t overflow, int productTypeId, int sumTypeId);
    ~CGPAMDemod() override = default;

    void setImplementedFcns() override;
    void generateOutputDimsFcn() override;
    void generateOutputFcn() override;

    // The index of in[i] into symbolIndex: scale, offset, halve, round half
    // away from zero and clamp.
    void emitFloatIndex(const NumRef& in, const NumRef& symbolIndex, const IdxRef& i);
    // The same in the sum type: offset, clamp, half offset, floor and halve.
    void emitFixptIndex(const NumRef& in, const NumRef& symbolIndex, const IdxRef& i);
    // symbolIndex, binary or Gray, as out[i] or as k bits from out[k i].
    void emitSymbolOutput(const NumRef& out, const NumRef& symbolIndex, const IdxRef& i);

private:
    NumRef ref(const NumRef& r) const { return toStaticSingletonMatrix(r, 1); }
    NumVal int32Num(int64_t v) const { return numConst(static_cast<double>(v), sint32T()); }
    IdxVal int32Idx(int64_t v) const { return idxConst(v, sint32T()); }

    int32_t mMinus1;
    int32_t k;
    int32_t width;
    bool needsScaling;
    bool isGray;
    bool isBit;
    bool isVarSize;
    bool sumHasIntegerBits;
    int32_t rounding;
    int32_t overflow;
    const CG::Type* productType;
    const CG::Type* sumType;
    const CG::Type* inputElemType;
    const CG::Type* outputElemType;
    SysObjAdaptorSFun* block;
};

// The output-size code of a variable-size input (named by the block's
// output-size rule beside the simulation's function).
void setOutputDimsORVCGFcn(SysObjAdaptorSFun* block, void* context);

// Code generator of the M-DPSK demodulator: the initialize function seeds
// the reference symbol from the rotation and clears the distances; the
// output function decides each element's phase change against the M phases
// and writes the index or its bits, on the block's own work vectors and
// run-time parameters.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

#include "callbackbridge/types.h"

class CGDPSKDemod : public SIGEMIT::CoreCtx {
public:
    CGDPSKDemod(SysObjAdaptorSFun* block, void* context, int32_t M, int32_t symbolBits, int32_t inputWidth,
                bool isIntegerOutput, bool isBinaryMapping);
    ~CGDPSKDemod() override = default;

    void setImplementedFcns() override;
    void generateOutputFcn() override;
    void generateInitializeFcn() override;

private:
    void emitSymbolDecision(const NumRef& u, const IdxRef& symbolIndex, const IdxRef& i);
    void emitBinaryIndex(const NumRef& y, const IdxRef& symbolIndex, const IdxRef& i);
    void emitGrayIndex(const NumRef& y, const IdxRef& symbolIndex, const IdxRef& i);
    void emitBinaryBits(const NumRef& y, const IdxRef& symbolIndex, const IdxRef& i);
    void emitGrayBits(const NumRef& y, const IdxRef& symbolIndex, const IdxRef& i);
    // The bits of minIdx, most significant first, at y[i * k] ...
    void emitBitsOf(const NumRef& y, const IdxRef& minIdx, const IdxRef& i);
    const CG::FcnHandle* intrinsic(int id) const;
    NumRef ref(const NumRef& r) const { return toStaticSingletonMatrix(r, 1); }
    IdxVal int32Const(int64_t v) const { return idxConst(v, sint32T()); }

    int32_t M;
    int32_t symbolBits;
    int32_t inputWidth;
    bool isIntegerOutput;
    bool isBinaryMapping;
    const CG::Type* inputElementType;
    const CG::Type* outputElementType;
    SysObjAdaptorSFun* block;
};

// Code generator of the M-DPSK modulator: the initialize function clears
// the phase state; the output function reads each symbol (bits or an
// integer, binary or Gray), adds its phase step to the previous phase modulo
// 2 pi and writes the unit phasor, on the block's own work vector and
// run-time parameter. A symbol index outside 0 .. M - 1 ends the step
// there, as the simulation's error does.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

#include "callbackbridge/types.h"

class CGDPSKMod : public SIGEMIT::CoreCtx {
public:
    CGDPSKMod(SysObjAdaptorSFun* block, void* context, int32_t M, int32_t symbolBits, int32_t symbolCount,
              bool isBitInput, bool isGrayMapping);
    ~CGDPSKMod() override = default;

    void setImplementedFcns() override;
    void generateOutputFcn() override;
    void generateInitializeFcn() override;

private:
    void emitReadBinaryIndex(const NumRef& x, const IdxRef& symbolIndex, const IdxRef& inIdx);
    void emitReadGrayIndex(const NumRef& x, const IdxRef& symbolIndex, const IdxRef& inIdx);
    void emitReadBinaryBits(const NumRef& x, const IdxRef& symbolIndex, const IdxRef& inIdx);
    void emitReadGrayBits(const NumRef& x, const IdxRef& symbolIndex, const IdxRef& inIdx);
    // k bits, most significant first, into symbolIndex (m counts them).
    void emitReadBits(const NumRef& x, const IdxRef& symbolIndex, const IdxRef& inIdx, const IdxRef& m);
    // Turns the Gray word in symbolIndex into the natural index (m steps
    // the shifts 1, 2, 4, ...).
    void emitGrayDecode(const IdxRef& symbolIndex, const IdxRef& m);
    const CG::FcnHandle* intrinsic(int id) const;
    NumRef ref(const NumRef& r) const { return toStaticSingletonMatrix(r, 1); }
    IdxVal int32Const(int64_t v) const { return idxConst(v, sint32T()); }

    int32_t M;
    int32_t symbolBits;
    int32_t symbolCount;
    bool isBitInput;
    bool isGrayMapping;
    const CG::Type* inputElementType;
    const CG::Type* outputElementType;
    SysObjAdaptorSFun* block;
};

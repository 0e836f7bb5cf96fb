// Code generator of the OQPSK modulator: the initialize function clears
// "lookup" (and "idx"); the output function is a frame loop (single-rate)
// or an input-task and an output-task section (multirate) on the block's
// own work vectors and "modmap". A symbol outside 0..3 (an integer 4 or -1,
// a bit of 2) never indexes "modmap": it ends the frame there, or leaves
// the multirate state unchanged, and raises the run-time error.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

#include "callbackbridge/types.h"

class CGOQPSKMod : public SIGEMIT::CoreCtx {
public:
    CGOQPSKMod(SysObjAdaptorSFun* block, void* context, int32_t symbolBits, int32_t symbolCount, bool isBitInput);
    ~CGOQPSKMod() override = default;

    void setImplementedFcns() override;
    void generateOutputFcn() override;
    void generateInitializeFcn() override;

private:
    // Two bits, the first the high bit; symbolValid becomes 0 at a bit
    // outside 0..1.
    void emitReadBitPair(const NumRef& input, const IdxRef& symbolIndex, const IdxRef& inIdx,
                         const IdxRef& symbolValid);
    // One integer; symbolValid becomes 0 outside 0..3.
    void emitReadIntegerIndex(const NumRef& input, const IdxRef& symbolIndex, const IdxRef& inIdx,
                              const IdxRef& symbolValid);
    void emitReadSymbol(const NumRef& input, const IdxRef& symbolIndex, const IdxRef& inIdx,
                        const IdxRef& symbolValid);
    // The run-time error of a bad symbol (the agreement check of symbolValid
    // with 1).
    void emitBadSymbolError(const IdxRef& symbolValid, const IdxRef& one);
    void emitFrameOutput();
    void emitSampleOutput();
    NumRef ref(const NumRef& r) const { return toStaticSingletonMatrix(r, 1); }
    IdxRef idxRef(const IdxRef& r) const { return IdxRef(toStaticSingletonMatrix(r, 1)); }
    IdxVal int32Const(int64_t v) const { return idxConst(v, sint32T()); }

    int32_t symbolBits;
    int32_t symbolCount;
    bool isBitInput;
    const CG::Type* inputElementType;
    const CG::Type* outputElementType;
    SysObjAdaptorSFun* block;
};

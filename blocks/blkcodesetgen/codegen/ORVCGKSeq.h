// Code generator of the Kasami sequence generator: the start function
// builds the stored sequences by stepping the register, the initialize
// function reloads it, the output function checks the size input and
// writes the frame, and the output-size function follows a reference input.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

#include "callbackbridge/types.h"

class ORVCGKSeq : public SIGEMIT::CoreCtx {
public:
    ORVCGKSeq(SysObjAdaptorSFun* block, void* context, uint8_t registerLength, double firstIndex, double secondIndex,
              double shift, bool isVariableSize, bool hasReset, int32_t samplesPerFrame);
    ~ORVCGKSeq() override = default;

    void setImplementedFcns() override;
    void generateOutputDimsFcn() override;
    void generateOutputFcn() override;
    void generateStartFcn() override;
    void generateInitializeFcn() override;

private:
    void emitKasamiFrame();
    // Copies "shiftRegCopy" into "shiftReg" and zeroes both read positions.
    void emitReload(const IdxRef& i, int firstLine);
    // Rotates seq (length elements) `count` places towards index 0.
    void emitRotation(const NumRef& seq, const IdxRef& i, const IdxRef& k, const NumRef& tmp, uint32_t count,
                      const IdxVal& length, int firstLine);
    // The size input's checks, each failing at its own line through the
    // agreement check; the output size and the frame when they pass.
    void emitSizeChecksAndFrame();
    NumRef ref(const NumRef& r) { return toStaticSingletonMatrix(r, 1); }
    IdxVal u32(int64_t v) const { return idxConst(v, uint32T()); }
    IdxVal i32(int64_t v) const { return idxConst(v, sint32T()); }

    SysObjAdaptorSFun* block;
    uint8_t registerLength;
    double firstIndex;
    double secondIndex;
    double shift;
    bool isVariableSize;
    bool hasReset;
    int32_t samplesPerFrame;
};

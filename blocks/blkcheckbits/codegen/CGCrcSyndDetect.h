// Code generator of the CRC syndrome detector: the table-driven syndrome
// of every segment, and the output size of a variable-size input.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

#include "callbackbridge/types.h"

class CGCrcSyndDetect : public SIGEMIT::CoreCtx {
public:
    // polynomial and initialState hold the low 32 bits of the dialog values.
    CGCrcSyndDetect(SysObjAdaptorSFun* block, void* context, int32_t polynomial, uint8_t crcLength,
                    int32_t initialState, int32_t checksumsPerFrame, int32_t segmentInLength,
                    int32_t segmentOutLength, bool variableSize);
    ~CGCrcSyndDetect() override = default;

    void setImplementedFcns() override;
    void generateOutputDimsFcn() override;
    void generateOutputFcn() override;

private:
    IdxVal int32Const(int64_t v) const { return idxConst(v, sint32T()); }
    IdxVal uint32Const(int64_t v) const { return idxConst(v, uint32T()); }
    NumRef flat(const NumRef& r) const { return toStaticSingletonMatrix(r, 1); }
    // The bit of an input element: the element as uint32, AND 1.
    ExprH bitOf(const ExprH& element) const;

    SysObjAdaptorSFun* block;
    int32_t polynomial;
    uint8_t crcLength;
    int32_t initialState;
    int32_t checksumsPerFrame;
    int32_t segmentInLength;
    int32_t segmentOutLength;
    bool variableSize;
};

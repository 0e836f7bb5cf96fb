// Code generator of the BCH/RS encoder: one output function that checks the
// frame's symbols and encodes every message with the shift register, the
// field product expanded in place.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

class CGBCHRSENC : public SIGEMIT::CoreCtx {
public:
    CGBCHRSENC(void* context, int32_t N, int32_t K, int32_t m, int32_t S, int32_t P, int32_t codeType,
               int32_t inputWidth, bool isFloatInput);
    ~CGBCHRSENC() override = default;

    void setImplementedFcns() override;
    void generateOutputFcn() override;

protected:
    // The field product of two elements; an operand outside 1 .. 2^m - 1
    // gives 0.
    NumVal gfMul(IdxVal a, IdxVal b);

private:
    void generateInputCheck(const NumRef& in, const IdxRef& iIdx);
    NumRef ref(const NumRef& r) { return toStaticSingletonMatrix(r, 1); }
    IdxVal int32Const(int64_t v) const { return idxConst(v, sint32T()); }

    int32_t codewordLength;   // N
    int32_t messageLength;    // K
    int32_t symbolBits;       // m
    int32_t parityLength;     // N - K
    int32_t shortenedLength;  // S
    int32_t numPunctures;     // P
    int32_t codeType;         // 1 BCH, 2 Reed-Solomon
    int32_t inputWidth;
    int32_t numMessages;
    bool isFloatInput;
    const CG::Type* inputElementType;
};

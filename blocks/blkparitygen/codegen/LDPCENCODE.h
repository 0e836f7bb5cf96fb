// Code generator of the LDPC encoder: one output function that checks and
// stores the information bits, computes the parity bits in column-toggle
// passes and assembles the codeword.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

class LDPCENCODE : public SIGEMIT::CoreCtx {
public:
    LDPCENCODE(void* context, int32_t K, int32_t parityLength, int8_t encodingMethod, bool reorderRows);
    ~LDPCENCODE() override = default;

    void setImplementedFcns() override;
    void generateOutputFcn() override;

    // One pass: the n columns forward (direction 1) or backward (-1); each
    // column whose x bit is set toggles the y bits of its listed rows.
    void emitColumnToggle(const NumRef& x, const NumRef& y, const IdxVal& n, const IdxRef& rowIndices,
                          const IdxRef& rowStartLoc, const IdxRef& columnSum, const IdxVal& direction);
    // The product with A, the substitution with L (method 0), the row
    // reordering and the substitution with B.
    void emitParityComputation();

private:
    NumRef ref(const NumRef& r) { return toStaticSingletonMatrix(r, 1); }
    IdxRef param(int index) { return IdxRef(toStaticSingletonMatrix(getParamIdxRef(index), 1)); }
    IdxVal int32Const(int64_t v) const { return idxConst(v, sint32T()); }

    int32_t infoLength;
    int32_t parityLength;
    int8_t encodingMethod;
    bool reorderRows;
};

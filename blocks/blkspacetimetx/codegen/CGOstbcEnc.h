// Code generator of the OSTBC encoder: every code block of K input symbols
// written as its whole T x numTx codeword, fully unrolled inside a row loop
// and a code-block loop, the output index moved by constant steps. One
// statement list serves every signal type. For a variable-size input the
// extents follow the current input size, and the output-size code mirrors
// the run-time size rule with its check.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

#include "callbackbridge/types.h"

class CGOstbcEnc : public SIGEMIT::CoreCtx {
public:
    CGOstbcEnc(SysObjAdaptorSFun* block, void* context, std::uint8_t numTx, std::uint8_t slotsPerBlock, double rate,
               bool inputVarSize, std::int32_t initOutDim0, std::int32_t initOutDim1, std::int32_t initOutDim01Len);
    ~CGOstbcEnc() override = default;

    void setImplementedFcns() override;
    void generateOutputDimsFcn() override;
    void generateOutputFcn() override;

    void generateCode2Tx(IdxRef dim0, IdxRef dim1, IdxRef dim01Len);
    void generateCode3TxRate3of4(IdxRef dim0, IdxRef dim1, IdxRef dim01Len);
    void generateCode3TxRate1of2(IdxRef dim0, IdxRef dim1, IdxRef dim01Len);
    void generateCode4TxRate3of4(IdxRef dim0, IdxRef dim1, IdxRef dim01Len);
    void generateCode4TxRate1of2(IdxRef dim0, IdxRef dim1, IdxRef dim01Len);

    // What one codeword entry holds.
    enum class EntryValue { symbol, conjugate, negatedConjugate, negated, zero };
    // An entry: time slot and antenna (from 1), the symbol (from 1; 0 for a
    // zero entry) and its value.
    struct Entry {
        int slot;
        int antenna;
        int symbol;
        EntryValue value;
    };

private:
    // The two loops and the entries in write order.
    void emitCodewords(int K, const Entry* entries, int count, const IdxRef& dim0, const IdxRef& dim1,
                       const IdxRef& dim01Len);

    std::uint8_t numTx;
    std::uint8_t slotsPerBlock;
    double rate;
    bool inputVarSize;
    std::int32_t initOutDim0;
    std::int32_t initOutDim1;
    std::int32_t initOutDim01Len;
    SysObjAdaptorSFun* block;
};

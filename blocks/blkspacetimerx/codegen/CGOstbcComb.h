// Code generator of the OSTBC combiner: for every stream and code block,
// the combining sums of one receive antenna fully unrolled inside the
// receive-antenna loop (the terms of the run-time kernels, in their order),
// then each symbol sum divided by the real part of the channel energy. The
// six intermediate types are the input's floating type or the dialog's
// fixed-point types. For variable-size inputs the layout follows the
// current sizes, and the output-size code mirrors the run-time size rule
// with its checks.
#pragma once

#include <codegen/codegen.h>

#include <cstdint>

#include "callbackbridge/types.h"

class CGOstbcComb : public SIGEMIT::CoreCtx {
public:
    // The six types' data-type ids, in the order of the type members.
    struct TypeIds {
        int productPart, product, accumulator, energyProductPart, energyProduct, energyAccumulator;
    };

    CGOstbcComb(SysObjAdaptorSFun* block, void* context, std::uint8_t numTx, std::uint8_t numRx,
                std::uint8_t slotsPerBlock, double rate, bool inputVarSize, std::int32_t initInDim0,
                std::int32_t initInDim1, std::int32_t initInDim01Len, std::int32_t initInDim012Len, const TypeIds& ids,
                fxpModeOverflow_tag overflow, fxpModeRounding_tag rounding);
    ~CGOstbcComb() override = default;

    void setImplementedFcns() override;
    void generateOutputDimsFcn() override;
    void generateOutputFcn() override;

    void generateCombining2Tx(IdxRef dim0, IdxRef dim1, IdxRef dim01Len, IdxRef dim012Len);
    void generateCombining3TxRate3of4(IdxRef dim0, IdxRef dim1, IdxRef dim01Len, IdxRef dim012Len);
    void generateCombining3TxRate1of2(IdxRef dim0, IdxRef dim1, IdxRef dim01Len, IdxRef dim012Len);
    void generateCombining4TxRate3of4(IdxRef dim0, IdxRef dim1, IdxRef dim01Len, IdxRef dim012Len);
    void generateCombining4TxRate1of2(IdxRef dim0, IdxRef dim1, IdxRef dim01Len, IdxRef dim012Len);

    // The layout handles every emitter works with.
    struct Layout {
        IdxRef dim0, dim1, dim01Len, dim012Len;
    };

private:
    friend class CombinerTermWriter;
    template <class Code>
    void emitCombining(int K, Code code, const Layout& layout);

    std::uint8_t numTx;
    std::uint8_t numRx;
    std::uint8_t slotsPerBlock;
    double rate;
    bool inputVarSize;
    std::int32_t initInDim0;
    std::int32_t initInDim1;
    std::int32_t initInDim01Len;
    std::int32_t initInDim012Len;
    const CG::Type* productPartType;
    const CG::Type* productType;
    const CG::Type* accumulatorType;
    const CG::Type* energyProductPartType;
    const CG::Type* energyProductType;
    const CG::Type* energyAccumulatorType;
    SysObjAdaptorSFun* block;
};

/*
 * Selects and runs the combining kernel. The constructor fixes kernel from the antenna count and
 * rate, and step from whether inputs vary in size. Variable-size frames refresh the stored
 * dimensions before the kernel runs; fixed-size ones go straight to it.
 */
#include "runtime/OstbcCombBaseClass.h"

#include "callbackbridge/bs.h"

namespace {

// The pointer names a virtual method, so the call reaches the derived cache's override.
void runKernel(OstbcCombBaseClass& c) {
    (c.*c.kernel)();
}

}  // namespace

OstbcCombBaseClass::OstbcCombBaseClass(SysObjAdaptorSFun* block_, std::uint8_t numTx_, std::uint8_t numRx_,
                                       std::uint8_t slotsPerBlock_, double rate_, bool inputVarSize_,
                                       std::int32_t inDim0_, std::int32_t inDim1_, std::int32_t inDim01Len_,
                                       std::int32_t inDim012Len_)
    : block(block_),
      numTx(numTx_),
      numRx(numRx_),
      slotsPerBlock(slotsPerBlock_),
      rate(rate_),
      inputVarSize(inputVarSize_),
      inDim0(inDim0_),
      inDim1(inDim1_),
      inDim01Len(inDim01Len_),
      inDim012Len(inDim012Len_) {
    if (numTx == 3) {
        // Exact comparison works because 0.75 is representable in binary; another rate selects the
        // half-rate kernel.
        kernel = rate == 0.75 ? &OstbcCombBaseClass::combine3TxRate3of4 : &OstbcCombBaseClass::combine3TxRate1of2;
    } else if (numTx == 4) {
        kernel = rate == 0.75 ? &OstbcCombBaseClass::combine4TxRate3of4 : &OstbcCombBaseClass::combine4TxRate1of2;
    } else {
        kernel = &OstbcCombBaseClass::combine2Tx;
    }
    step = inputVarSize ? &updateDimsAndCombine : &runKernel;
}

void updateDimsAndCombine(OstbcCombBaseClass& c) {
    SysObjAdaptorSFun* block = c.block;
    // Compiled sizes choose the layout; current sizes only fill it in.
    if (sysobj::bsGetInputPortNumDimensions(block, 0) == 2 &&
        sysobj::bsGetInputPortDimensionSize(block, 0, 1) == c.numRx) {
        // With one antenna the current column count is used, so an empty frame with no columns
        // gives zero lengths.
        c.inDim0 = c.numRx == 1 ? sysobj::bsGetCurrentInputPortDimensions(block, 0, 1) : 1;
        c.inDim1 = sysobj::bsGetCurrentInputPortDimensions(block, 0, 0);
    } else {
        c.inDim0 = sysobj::bsGetCurrentInputPortDimensions(block, 0, 0);
        c.inDim1 = sysobj::bsGetCurrentInputPortDimensions(block, 0, 1);
    }
    c.inDim01Len = c.inDim0 * c.inDim1;
    c.inDim012Len = c.numTx * c.inDim0 * c.inDim1;
    runKernel(c);
}

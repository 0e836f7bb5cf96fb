/*
 * Ties an all-pole filter object to the block's arrays and to one kernel taken from the table by
 * index, and re-reads the coefficient pointer after tuning. The kernel stays fixed from
 * construction on, so a tuned a0 must still suit it.
 */
#include "diffeq/allpole_fltpt_cache.h"

#include "callbackbridge/bs.h"
#include "diffeq/fltpt_a0.h"
#include "velshared/rtp.h"

// Keeps the pointers as given, copying no samples, and uses kernelIndex unchecked, so it must lie
// inside the table. Index 13 = 1 + 4 + 8 gives complex coefficients, single precision and a0IsOne
// true.
FilterFltptAllPoleSFcnCache::FilterFltptAllPoleSFcnCache(const void* inputData_, const void* coeffData_,
                                                         void* stateData_, void* outputData_,
                                                         std::int32_t statesPerChannel_, std::int32_t frameLength_,
                                                         std::int32_t numChannels_, std::int32_t order_,
                                                         bool oneCoeffSetPerFrame_, std::int32_t* circIndex_,
                                                         int kernelIndex)
    : inputData(inputData_),
      coeffData(coeffData_),
      stateData(stateData_),
      outputData(outputData_),
      statesPerChannel(statesPerChannel_),
      frameLength(frameLength_),
      numChannels(numChannels_),
      order(order_),
      oneCoeffSetPerFrame(oneCoeffSetPerFrame_),
      a0IsOne(kernelIndex < 32 && (kernelIndex & 8) != 0),  // c + 2i + 4p + 8a + 16f below the lattice
      circIndex(circIndex_),
      kernel(kAllPoleFltptKernelTable[kernelIndex]) {}

void FilterFltptAllPoleSFcnCache::refreshRunTimeParams(SysObjAdaptorSFun* block) {
    // Tested before the update, so a refusal leaves coeffData as it was; this kernel never divides
    // by a0.
    if (a0IsOne && !diffeq::tunedA0StaysOne(block)) {
        return;
    }
    sysobj::bsUpdateDlgParamAsRunTimeParam(block, 1);
    coeffData = VELSimCommon::GetRTPDataPtr(block, 1);
}

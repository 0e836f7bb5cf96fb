/*
 * Builds the floating-point IIR filter object and picks its kernel once, at construction. The
 * public constructor asks the block for precision and complexity, takes the matching table entry
 * and delegates to the second constructor, which stores the buffer pointers, sizes and kernel. A
 * later refresh replaces the two coefficient pointers only; the kernel stays, so it must still
 * suit the new values.
 */
#include "diffeq/iir_fltpt_cache.h"

#include "callbackbridge/bs.h"
#include "diffeq/fltpt_a0.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

namespace {

IirFltptKernel chooseKernel(const IirFltptArgs& a) {
    const bool single = VELSimCommon::isInputSingle(a.block, a.inputPort);
    const bool complexInput = VELSimCommon::isInputComplex(a.block, a.inputPort);
    // coeffIndex is a run-time parameter index for dialog coefficients and an input port index
    // otherwise, so the flag must be tested before the index is used.
    const bool complexCoeffs = a.coeffsFromDialog ? VELSimCommon::GetRTPIsComplex(a.block, a.coeffIndex)
                                                  : VELSimCommon::isInputComplex(a.block, a.coeffIndex);
    return kIirFltptKernelTable[iirFltptKernelIndex(complexCoeffs, complexInput, single, a.a0IsOne, a.structure)];
}

}  // namespace

FilterFltptIIRSFcnCache::FilterFltptIIRSFcnCache(const IirFltptArgs& args)
    : FilterFltptIIRSFcnCache(args, chooseKernel(args)) {}

FilterFltptIIRSFcnCache::FilterFltptIIRSFcnCache(const IirFltptArgs& a, IirFltptKernel chosen)
    : inputData(a.inputData),
      numData(a.numData),
      denData(a.denData),
      stateData(a.stateData),
      outputData(a.outputData),
      statesPerChannel(a.statesPerChannel),
      frameLength(a.frameLength),
      numChannels(a.numChannels),
      numOrder(a.numOrder),
      denOrder(a.denOrder),
      oneCoeffSetPerFrame(a.oneCoeffSetPerFrame),
      a0IsOne(a.a0IsOne),
      circIndex(a.circIndex),
      kernel(chosen) {}

void FilterFltptIIRSFcnCache::refreshRunTimeParams(SysObjAdaptorSFun* block) {
    // Kernels built for a0 = 1 never read a[0]. When the tuned a0 no longer qualifies, both
    // pointers therefore stay on the previous coefficients.
    if (a0IsOne && !diffeq::tunedA0StaysOne(block)) {
        return;
    }
    sysobj::bsUpdateDlgParamAsRunTimeParam(block, 1);
    numData = VELSimCommon::GetRTPDataPtr(block, 1);
    sysobj::bsUpdateDlgParamAsRunTimeParam(block, 2);
    denData = VELSimCommon::GetRTPDataPtr(block, 2);
}

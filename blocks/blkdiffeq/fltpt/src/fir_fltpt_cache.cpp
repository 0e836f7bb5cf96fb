#include "diffeq/fir_fltpt_cache.h"

#include "callbackbridge/bs.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

namespace {

FirFltptKernel chooseKernel(const FirFltptArgs& a) {
    const bool single = VELSimCommon::isInputSingle(a.block, a.inputPort);
    const bool complexInput = VELSimCommon::isInputComplex(a.block, a.inputPort);
    const bool complexCoeffs = a.coeffsFromDialog ? VELSimCommon::GetRTPIsComplex(a.block, a.coeffIndex)
                                                  : VELSimCommon::isInputComplex(a.block, a.coeffIndex);
    return kFirFltptKernelTable[firFltptKernelIndex(complexCoeffs, complexInput, single, a.structure)];
}

}  // namespace

FilterFltptFIRSFcnCache::FilterFltptFIRSFcnCache(const FirFltptArgs& args)
    : FilterFltptFIRSFcnCache(args, chooseKernel(args)) {}

FilterFltptFIRSFcnCache::FilterFltptFIRSFcnCache(const FirFltptArgs& a, FirFltptKernel chosen)
    : inputData(a.inputData),
      coeffData(a.coeffData),
      stateData(a.stateData),
      outputData(a.outputData),
      numCoeffs(a.numCoeffs),
      frameLength(a.frameLength),
      numChannels(a.numChannels),
      order(a.order),
      oneCoeffSetPerFrame(a.oneCoeffSetPerFrame),
      circIndex(a.circIndex),
      kernel(chosen) {}

void FilterFltptFIRSFcnCache::refreshRunTimeParams(SysObjAdaptorSFun* block) {
    sysobj::bsUpdateDlgParamAsRunTimeParam(block, 1);
    coeffData = VELSimCommon::GetRTPDataPtr(block, 1);
}

/*
 * Chooses the kernel that a FIR filter object runs and builds the object around the block's
 * signals, states and coefficients. The public constructor picks the kernel first and passes it to
 * the second constructor, because the scratch size depends on that choice. A small lookup at the
 * end pairs kernel table indices with block kernels; it serves both the choice and the scratch
 * test.
 */
#include "diffeq/fir_fltpt_cache.h"

#include "fir_df_block_kernel.h"

#include "callbackbridge/bs.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

namespace {

// The table member, or its block form where one exists and one coefficient
// set serves the whole frame.
FirFltptKernel chooseKernel(const FirFltptArgs& a) {
    const bool single = VELSimCommon::isInputSingle(a.block, a.inputPort);
    const bool complexInput = VELSimCommon::isInputComplex(a.block, a.inputPort);
    const bool complexCoeffs = a.coeffsFromDialog ? VELSimCommon::GetRTPIsComplex(a.block, a.coeffIndex)
                                                  : VELSimCommon::isInputComplex(a.block, a.coeffIndex);
    const int index = firFltptKernelIndex(complexCoeffs, complexInput, single, a.structure);
    const FirFltptKernel block = firFltptBlockKernel(index);
    // A block kernel applies the same coefficients to the whole frame and dereferences circIndex
    // without a test, so both conditions must hold. Otherwise the table member runs, which can
    // step through one set per sample.
    if (block != nullptr && a.oneCoeffSetPerFrame && a.circIndex != nullptr) return block;
    return kFirFltptKernelTable[index];
}

// Room for the history and the frame of one channel, in doubles (a complex
// double sample takes two).
std::size_t scratchDoubles(const FirFltptArgs& a) {
    // Widened before the addition so that the sum is formed in 64 bits.
    const std::int64_t samples = static_cast<std::int64_t>(a.order) + a.frameLength;
    // Order 2 with a frame of 5 gives 7 samples, hence 14 doubles. Real or single-precision
    // samples fill only part of that.
    return samples > 0 ? static_cast<std::size_t>(samples) * 2 : 0;
}

}  // namespace

FilterFltptFIRSFcnCache::FilterFltptFIRSFcnCache(const FirFltptArgs& args)
    : FilterFltptFIRSFcnCache(args, chooseKernel(args)) {}

// Only a block kernel builds the linear copy, so a table kernel gets an empty scratch.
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
      kernel(chosen),
      scratch(isFirFltptBlockKernel(chosen) ? scratchDoubles(a) : 0) {}

// The parameter is updated first and its pointer fetched afterwards, so the next run reads the
// tuned values. The kernel, order and coefficient count stay as built, so new values must keep the
// same length and complexity.
void FilterFltptFIRSFcnCache::refreshRunTimeParams(SysObjAdaptorSFun* block) {
    sysobj::bsUpdateDlgParamAsRunTimeParam(block, 1);
    coeffData = VELSimCommon::GetRTPDataPtr(block, 1);
}

namespace {

// Index of the table member each block kernel stands for.
constexpr int kBlockMembers[4][2] = {
    {firFltptKernelIndex(false, false, false, kFirFltptDirect), 0},
    {firFltptKernelIndex(false, true, false, kFirFltptDirect), 1},
    {firFltptKernelIndex(false, false, true, kFirFltptDirect), 2},
    {firFltptKernelIndex(false, true, true, kFirFltptDirect), 3},
};
// The order must match the second column of kBlockMembers: a wrong row would run a kernel of
// another precision or complexity.
const FirFltptKernel kBlockKernels[4] = {
    &diffeq::fltpt::firDFBlockKernel<double, false>,
    &diffeq::fltpt::firDFBlockKernel<double, true>,
    &diffeq::fltpt::firDFBlockKernel<float, false>,
    &diffeq::fltpt::firDFBlockKernel<float, true>,
};

}  // namespace

// Null means that the table member has no block form, as with complex coefficients or a structure
// other than direct.
FirFltptKernel firFltptBlockKernel(int tableIndex) {
    for (const auto& m : kBlockMembers)
        if (m[0] == tableIndex) return kBlockKernels[m[1]];
    return nullptr;
}

bool isFirFltptBlockKernel(FirFltptKernel k) {
    for (FirFltptKernel b : kBlockKernels)
        if (k == b) return true;
    return false;
}

// The all-pole factory: builds the filter object of the direct form, the
// transposed form or the lattice from eleven values. Every refusal comes
// before anything is allocated; the lattice never reads the denominator.
#include "callbackbridge/bs.h"
#include "diffeq/allpole_fltpt_cache.h"
#include "diffeq/filter_construction.h"
#include "diffeq/filter_params.h"
#include "diffeq/fltpt_a0.h"
#include "diffeq/fltpt_setup.h"
#include "messages/messages.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"

using namespace diffeq;

namespace {

// The index of the work vector that holds the filter states; both its pointer and its width are
// read below.
constexpr int kStateWork = 0;
constexpr int kCoeffIndex = 1;

}  // namespace

void createAllPoleFltptCache(SysObjAdaptorSFun* block) {
    const int structure = readFilterMode(block, kParamStructure);
    if (structure != kDirectForm && structure != kDirectFormTransposed && structure != kLattice) {
        refuseStructureForType(block);
        return;
    }
    const FltptSetup setup = readFltptSetup(block);
    const FltptCoefficients coeffs = readFltptCoefficients(block, setup, kCoeffIndex);
    const std::int64_t n = coefficientsPerSet(coeffs.count, setup);
    // Past this test n is at least 1, which keeps numCoeffs - 1 below from going negative.
    if (!checkCoefficientsPresent(block, coeffs, n)) return;
    bool a0IsOne = false;
    // The lattice skips the a0 test because its kernel index takes no a0 argument. When the test
    // returns false the error is already set on the block, so nothing more is reported here.
    if (structure != kLattice && !readA0IsOne(block, setup, &a0IsOne)) return;

    const bool single = VELSimCommon::isInputSingle(block, 0);
    const bool complexInput = VELSimCommon::isInputComplex(block, 0);
    const bool complexCoeffs = coeffs.complex;
    const auto numCoeffs = static_cast<std::int32_t>(n);
    int kernelIndex = allPoleLatticeKernelIndex(complexCoeffs, complexInput, single);
    // A lattice has one coefficient per stage, so 3 coefficients give order 3. The two direct
    // forms count a0 among theirs, so the same 3 give order 2 further down.
    std::int32_t order = numCoeffs;
    std::int32_t* circIndex = nullptr;
    if (structure != kLattice) {
        kernelIndex =
            allPoleFltptKernelIndex(complexCoeffs, complexInput, single, a0IsOne, structure == kDirectFormTransposed);
        order = numCoeffs - 1;
        // Only the direct form needs a ring position; the pointer stays null for the transposed
        // form and the lattice.
        if (structure == kDirectForm) circIndex = circularIndexWork(block);
    }
    storeNewCache<FilterFltptAllPoleSFcnCache>(
        block, sysobj::bsGetInputPortSignal(block, 0), coeffs.data, sysobj::bsGetDWork(block, kStateWork),
        sysobj::bsGetOutputPortSignal(block, 0),
        statesPerChannel(sysobj::bsGetDWorkWidth(block, kStateWork), setup.numChannels), setup.frameLength,
        setup.numChannels, order, setup.oneCoeffSetPerFrame, circIndex, kernelIndex);
}

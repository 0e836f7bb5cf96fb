// The FIR factory: fills the construction record from the block and builds
// the filter object of the direct, transposed or lattice structure; the
// symmetric and antisymmetric structures go to their factory table.
#include "callbackbridge/bs.h"
#include "diffeq/filter_construction.h"
#include "diffeq/filter_params.h"
#include "diffeq/fir_fltpt_cache.h"
#include "diffeq/fltpt_cache_factory.h"
#include "diffeq/fltpt_setup.h"
#include "messages/messages.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

using namespace diffeq;

namespace {

constexpr int kStateWork = 0;
constexpr int kCoeffIndex = 1;

// The FIR structure code of a dialog structure, or -1 when it has none.
int firStructureCode(int dialogStructure) {
    switch (dialogStructure) {
        case kDirectForm:
            return kFirFltptDirect;
        case kDirectFormTransposed:
            return kFirFltptTransposed;
        case kLattice:
            return kFirFltptLattice;
        case kSymmetric:
            return kFirFltptSymmetric;
        case kAntisymmetric:
            return kFirFltptAntisymmetric;
        default:
            return -1;
    }
}

}  // namespace

void createFirFltptCache(SysObjAdaptorSFun* block) {
    const int code = firStructureCode(readFilterMode(block, kParamStructure));
    if (code < 0) {
        refuseStructureForType(block);
        return;
    }
    const FltptSetup setup = readFltptSetup(block);
    const FltptCoefficients coeffs = readFltptCoefficients(block, setup, kCoeffIndex);
    const bool symmetric = code == kFirFltptSymmetric || code == kFirFltptAntisymmetric;
    const std::int64_t n = symmetric ? coeffs.count : coefficientsPerSet(coeffs.count, setup);
    if (!checkCoefficientsPresent(block, coeffs, n)) return;
    // A symmetric filter takes the whole port as one set; a set per sample
    // would make it one long wrong filter. The shell refuses it first.
    if (symmetric && !setup.oneCoeffSetPerFrame && setup.frameLength > 1) {
        refusePerSampleSymmetricSets(block, static_cast<int>(setup.frameLength));
        return;
    }

    FirFltptArgs args;
    args.block = block;
    args.inputData = sysobj::bsGetInputPortSignal(block, 0);
    args.outputData = sysobj::bsGetOutputPortSignal(block, 0);
    args.stateData = sysobj::bsGetDWork(block, kStateWork);
    args.coeffData = coeffs.data;
    args.inputPort = 0;
    args.coeffsFromDialog = setup.coeffsFromDialog;
    args.coeffIndex = kCoeffIndex;
    args.numCoeffs = static_cast<std::int32_t>(n);
    args.frameLength = setup.frameLength;
    args.numChannels = setup.numChannels;
    args.order = code == kFirFltptLattice ? args.numCoeffs : args.numCoeffs - 1;
    args.oneCoeffSetPerFrame = setup.oneCoeffSetPerFrame;
    args.circIndex = code == kFirFltptDirect || symmetric ? circularIndexWork(block) : nullptr;
    args.structure = code;
    args.numTaps = args.numCoeffs;
    if (symmetric) {
        const bool complexCoeffs = setup.coeffsFromDialog ? VELSimCommon::GetRTPIsComplex(block, kCoeffIndex)
                                                          : VELSimCommon::isInputComplex(block, kCoeffIndex);
        kFirSymFltptFactories[fltptCacheFactoryIndex(VELSimCommon::isInputDouble(block, 0),
                                                     VELSimCommon::isInputComplex(block, 0), complexCoeffs)](args);
        return;
    }
    storeNewCache<FilterFltptFIRSFcnCache>(block, args);
}

// The IIR factory: fills the construction record from the block and builds
// the filter object of direct form I, I transposed, II or II transposed.
// Every refusal comes before anything is allocated.
#include "callbackbridge/bs.h"
#include "diffeq/filter_construction.h"
#include "diffeq/filter_params.h"
#include "diffeq/fltpt_a0.h"
#include "diffeq/fltpt_setup.h"
#include "diffeq/iir_fltpt_cache.h"
#include "messages/messages.h"
#include "velshared/errors.h"

using namespace diffeq;

namespace {

constexpr int kStateWork = 0;
// These two indices serve as run-time parameter numbers when the coefficients come from the dialog
// and as input port numbers otherwise.
constexpr int kNumeratorIndex = 1;
constexpr int kDenominatorIndex = 2;

// The IIR structure code of a dialog structure, or -1 when it has none.
int iirStructureCode(int dialogStructure) {
    switch (dialogStructure) {
        case kDF1:
            return kIirFltptDF1;
        case kDF1T:
            return kIirFltptDF1T;
        case kDF2:
            return kIirFltptDF2;
        case kDF2T:
            return kIirFltptDF2T;
        default:
            return -1;
    }
}

}  // namespace

void createIirFltptCache(SysObjAdaptorSFun* block) {
    const int code = iirStructureCode(readFilterMode(block, kParamStructure));
    // The -1 of an unlisted structure is caught here, before the code can reach the record or
    // select a ring position.
    if (code < 0) {
        refuseStructureForType(block);
        return;
    }
    const FltptSetup setup = readFltptSetup(block);
    const FltptCoefficients num = readFltptCoefficients(block, setup, kNumeratorIndex);
    const FltptCoefficients den = readFltptCoefficients(block, setup, kDenominatorIndex);
    const std::int64_t numLength = coefficientsPerSet(num.count, setup);
    const std::int64_t denLength = coefficientsPerSet(den.count, setup);
    // The numerator is tested first and the test stops at the first failure, so one missing set
    // gives one error. Past this line both lengths are at least 1.
    if (!checkCoefficientsPresent(block, num, numLength) || !checkCoefficientsPresent(block, den, denLength)) return;
    bool a0IsOne = false;
    // On false the error is already set on the block, and leaving here means that no object is
    // stored.
    if (!readA0IsOne(block, setup, &a0IsOne)) return;

    IirFltptArgs args;
    args.block = block;
    args.inputData = sysobj::bsGetInputPortSignal(block, 0);
    args.outputData = sysobj::bsGetOutputPortSignal(block, 0);
    args.stateData = sysobj::bsGetDWork(block, kStateWork);
    args.numData = num.data;
    args.denData = den.data;
    args.inputPort = 0;
    args.coeffsFromDialog = setup.coeffsFromDialog;
    args.a0IsOne = a0IsOne;
    // The record carries the numerator's index alone; the denominator is passed as a pointer and
    // an order.
    args.coeffIndex = kNumeratorIndex;
    // The work width covers the channels together, so a width of 8 with 2 channels gives 4 states
    // for each.
    args.statesPerChannel = statesPerChannel(sysobj::bsGetDWorkWidth(block, kStateWork), setup.numChannels);
    args.frameLength = setup.frameLength;
    args.numChannels = setup.numChannels;
    // An order is one less than its length, and the two may differ: 3 numerator and 2 denominator
    // coefficients give orders 2 and 1.
    args.numOrder = static_cast<std::int32_t>(numLength - 1);
    args.denOrder = static_cast<std::int32_t>(denLength - 1);
    args.oneCoeffSetPerFrame = setup.oneCoeffSetPerFrame;
    // The two untransposed forms get the ring position from the work vector; the transposed forms
    // get null.
    args.circIndex = code == kIirFltptDF1 || code == kIirFltptDF2 ? circularIndexWork(block) : nullptr;
    args.structure = code;
    storeNewCache<FilterFltptIIRSFcnCache>(block, args);
}

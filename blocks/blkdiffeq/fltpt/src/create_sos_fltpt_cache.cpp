// The second-order-section factory: the structure from the dialog, then the
// structure's set-up, which checks the scale-value count before it fetches
// any pointer and calls the entry of its factory table.
#include "callbackbridge/bs.h"
#include "diffeq/filter_construction.h"
#include "diffeq/filter_params.h"
#include "diffeq/fltpt_cache_factory.h"
#include "messages/messages.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"
#include "velshared/rtp.h"

using namespace diffeq;

namespace {

constexpr int kCoeffRtp = 1;
constexpr int kScaleRtp = 2;

// Fills one record for any of the four structures. The caller supplies the two things that differ
// between them: the factory table, and whether a second state vector exists.
void setupSos(SysObjAdaptorSFun* block, const FltptCacheFactoryTable<SosFltptArgs>& table, bool poleStates) {
    SosFltptArgs args;
    args.numChannels = getNumChannels(block);
    args.frameLength = getFrameLength(block);
    // Negative dimensions become zero, so the factory sees an empty frame or no channels instead
    // of a negative count.
    if (args.numChannels < 0) args.numChannels = 0;
    if (args.frameLength < 0) args.frameLength = 0;
    // Each section takes five coefficients, so 10 values make 2 sections. The division drops any
    // remainder.
    args.numSections = VELSimCommon::GetRTPNumElements(block, kCoeffRtp) / 5;
    // One scale value is needed for each section and one more, so 2 sections require exactly 3.
    if (VELSimCommon::GetRTPNumElements(block, kScaleRtp) != args.numSections + 1) {
        VELSimCommon::dspError(block, dsp::system::scaleValuesWrongNum());
        return;
    }
    args.block = block;
    args.inputData = sysobj::bsGetInputPortSignal(block, 0);
    args.outputData = sysobj::bsGetOutputPortSignal(block, 0);
    args.stateData = sysobj::bsGetDWork(block, 0);
    // Work vector 1 is fetched only for the structures that keep separate pole states; for the
    // others the record's member is left as constructed.
    if (poleStates) args.poleStateData = sysobj::bsGetDWork(block, 1);
    args.coeffData = VELSimCommon::GetRTPDataPtr(block, kCoeffRtp);
    args.scaleData = VELSimCommon::GetRTPDataPtr(block, kScaleRtp);
    // The entry is picked by input precision, input complexity and coefficient complexity, so the
    // factory called already has the right element types.
    table[fltptCacheFactoryIndex(VELSimCommon::isInputDouble(block, 0), VELSimCommon::isInputComplex(block, 0),
                                 VELSimCommon::GetRTPIsComplex(block, kCoeffRtp))](args);
}

}  // namespace

void setupSosDF1FltptCache(SysObjAdaptorSFun* block) {
    setupSos(block, kSosDF1FltptFactories, true);
}

void setupSosDF1TFltptCache(SysObjAdaptorSFun* block) {
    setupSos(block, kSosDF1TFltptFactories, true);
}

// Both direct form II variants pass false and use work vector 0 alone.
void setupSosDF2FltptCache(SysObjAdaptorSFun* block) {
    setupSos(block, kSosDF2FltptFactories, false);
}

void setupSosDF2TFltptCache(SysObjAdaptorSFun* block) {
    setupSos(block, kSosDF2TFltptFactories, false);
}

void createSosFltptCache(SysObjAdaptorSFun* block) {
    const int structure = readFilterMode(block, kParamStructure);
    // The range test accepts the codes from kDF1 to kDF2T, and the switch below relies on it: its
    // default branch takes whatever is not one of the first three.
    if (structure < kDF1 || structure > kDF2T) {
        refuseStructureForType(block);
        return;
    }
    // Sections from ports have no coefficient run-time parameters (index 1
    // would be another parameter); the dialog check refuses them first.
    if (!coeffsFromDialog(block)) {
        refuseSectionsFromPorts(block);
        return;
    }
    switch (structure) {
        case kDF1:
            setupSosDF1FltptCache(block);
            return;
        case kDF1T:
            setupSosDF1TFltptCache(block);
            return;
        case kDF2:
            setupSosDF2FltptCache(block);
            return;
        default:
            setupSosDF2TFltptCache(block);
            return;
    }
}

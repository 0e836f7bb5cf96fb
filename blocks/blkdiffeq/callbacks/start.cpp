// mdlStart and mdlPreSim: the filter object is built once per run, by
// whichever of the two the host calls first; mdlStart first refuses a
// continuous sample time and registers the fixed-point types the object
// will use.
#include "callbackbridge/bs.h"
#include "diffeq/filter_construction.h"
#include "diffeq/filter_params.h"
#include "diffeq/fixpt_construction.h"
#include "foundation/callback_export.h"
#include "messages/messages.h"
#include "velshared/datatypes.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"

using namespace diffeq;

namespace {

bool errorPending(SysObjAdaptorSFun* block) {
    return sysobj::bsGetErrorStatus(block) != nullptr;
}

void registerType(SysObjAdaptorSFun* block, int wordLength, int fracLength) {
    VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, 1, wordLength, fracLength, 2);
}

// Asks the host for the id of every fixed-point type of the object; the
// ids are not kept. False when an error is pending.
bool registerFixptTypes(SysObjAdaptorSFun* block) {
    const int type = readFilterMode(block, kParamFilterType);
    const int structure = readFilterMode(block, kParamStructure);
    int word = 0;
    int frac = 0;
    if (type == kFir || type == kAllPole) {
        getAccumulatorWordFracLengths(block, &word, &frac);
        registerType(block, word, frac);
        getProductOutputWordFracLengths(block, &word, &frac);
        registerType(block, word, frac);
    } else if (type == kIir || type == kSos) {
        int numFrac = 0;
        int denFrac = 0;
        getAccumulatorNumDenFracLengths(block, &word, &numFrac, &denFrac);
        registerType(block, word, numFrac);
        registerType(block, word, denFrac);
        getProductOutputNumDenFracLengths(block, &word, &numFrac, &denFrac);
        registerType(block, word, numFrac);
        registerType(block, word, denFrac);
    }
    if (type == kSos) {
        if (errorPending(block)) return false;
        int inWord = 0, inFrac = 0, outWord = 0, outFrac = 0;
        getSectionIOWordFracLengths(block, &inWord, &inFrac, &outWord, &outFrac);
        registerType(block, inWord, inFrac);
        registerType(block, outWord, outFrac);
    }
    if (type == kFir && (structure == kSymmetric || structure == kAntisymmetric)) {
        getTapSumWordFracLengths(block, &word, &frac);
        registerType(block, word, frac);
        if (errorPending(block)) return false;
    }
    if (structure == kDF1T) {
        getMultiplicandDataTypeId(block);
        if (errorPending(block)) return false;
    }
    return !errorPending(block);
}

// The object of the block's path: floating-point when the input is
// floating and logging does not ask for the fixed-point objects. Built
// once: a second call in the same run finds the object and does nothing.
void buildFilterObject(SysObjAdaptorSFun* block) {
    if (sysobj::bsGetUserData(block) != nullptr) {
        return;
    }
    if (canUseFloatFastPath(block, 0)) {
        createFltptFilterCache(block);
    } else {
        createFixptFilterCache(block);
    }
}

}  // namespace

FOUNDATION_CALLBACK void mdlStart(SysObjAdaptorSFun* block) {
    if (VELSimCommon::isBlockContinuous(block, 0)) {
        VELSimCommon::dspError(block, dspshared::system::sampleTimeNotDiscrete());
        return;
    }
    if (VELSimCommon::isInputPortFixpt(block, 0)) {
        if (!fixptSettingsReadable(block) || !registerFixptTypes(block)) {
            return;
        }
    }
    if (!errorPending(block)) {
        buildFilterObject(block);
    }
}

FOUNDATION_CALLBACK void mdlPreSim(SysObjAdaptorSFun* block) {
    buildFilterObject(block);
}

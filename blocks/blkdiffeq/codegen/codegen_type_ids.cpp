#include "codegen/codegen_type_ids.h"

#include "callbackbridge/bs.h"
#include "diffeq/filter_params.h"
#include "diffeq/fixpt_construction.h"
#include "velshared/datatypes.h"
#include "velshared/predicates.h"

namespace diffeq {

namespace {

bool errorPending(SysObjAdaptorSFun* block) {
    return sysobj::bsGetErrorStatus(block) != nullptr;
}

int signedId(SysObjAdaptorSFun* block, int wordLength, int fracLength) {
    return VELSimCommon::dspGetFixPtDataTypeIDFromAttribs(block, 1, wordLength, fracLength, 2);
}

void floatingIds(int inputType, int filterType, CodegenTypeIds* ids) {
    if (filterType == kFir || filterType == kAllPole) {
        ids->acc = ids->prod = ids->tapSum = inputType;
        return;
    }
    ids->accNum = ids->accDen = ids->prodNum = ids->prodDen = inputType;
    if (filterType == kSos) ids->sectionIn = ids->sectionOut = inputType;
}

void fixedIds(SysObjAdaptorSFun* block, int filterType, int structure, CodegenTypeIds* ids) {
    int word = 0;
    int frac = 0;
    if (filterType == kFir || filterType == kAllPole) {
        getAccumulatorWordFracLengths(block, &word, &frac);
        ids->acc = signedId(block, word, frac);
        getProductOutputWordFracLengths(block, &word, &frac);
        ids->prod = signedId(block, word, frac);
        // Other structures keep kNoTypeId here, unlike the floating branch, which fills tapSum for
        // each FIR and all-pole filter.
        if (structure == kSymmetric || structure == kAntisymmetric) {
            getTapSumWordFracLengths(block, &word, &frac);
            ids->tapSum = signedId(block, word, frac);
        }
        return;
    }
    int numFrac = 0;
    int denFrac = 0;
    // Numerator and denominator share one word length and differ only in fraction length.
    getAccumulatorNumDenFracLengths(block, &word, &numFrac, &denFrac);
    ids->accNum = signedId(block, word, numFrac);
    ids->accDen = signedId(block, word, denFrac);
    getProductOutputNumDenFracLengths(block, &word, &numFrac, &denFrac);
    ids->prodNum = signedId(block, word, numFrac);
    ids->prodDen = signedId(block, word, denFrac);
    if (filterType == kSos) {
        int inWord = 0, inFrac = 0, outWord = 0, outFrac = 0;
        getSectionIOWordFracLengths(block, &inWord, &inFrac, &outWord, &outFrac);
        ids->sectionIn = signedId(block, inWord, inFrac);
        ids->sectionOut = signedId(block, outWord, outFrac);
    }
}

}  // namespace

bool codegenTypeIds(SysObjAdaptorSFun* block, int filterType, int structure, CodegenTypeIds* ids) {
    *ids = CodegenTypeIds{};
    if ((filterType == kIir || filterType == kSos) && structure == kDF1T) {
        // Input 0's type for a floating input; dsp::system::invalidModeMultcanFixpt
        // for a mode outside 1..3.
        ids->multiplicand = getMultiplicandDataTypeId(block);
        // Needed here because the floating branch below returns true without looking at the error
        // status.
        if (errorPending(block)) return false;
    }
    if (VELSimCommon::isInputFloat(block, 0)) {
        floatingIds(sysobj::bsGetInputPortDataType(block, 0), filterType, ids);
        return true;
    }
    if (!fixptSettingsReadable(block)) return false;
    fixedIds(block, filterType, structure, ids);
    // fixedIds does not stop when one format fails, so after a false return ids may be partly
    // filled and must not be used.
    return !errorPending(block);
}

}  // namespace diffeq

// The fixed-point construction's dispatch by filter type, and the check
// that the dialog names every format the arithmetic needs.
#include <exception>

#include "builder_steps.h"
#include "callbackbridge/bs.h"
#include "diffeq/filter_params.h"
#include "diffeq/fixpt_construction.h"
#include "messages/messages.h"
#include "velshared/errors.h"
#include "velshared/predicates.h"

using namespace diffeq;

namespace {

// The widest format the value library holds.
constexpr int kMaxWordLength = 128;

bool holdsFormat(int wordLength) {
    return wordLength >= 1 && wordLength <= kMaxWordLength;
}

}  // namespace

bool fixptSettingsReadable(SysObjAdaptorSFun* block) {
    if (VELSimCommon::isInputFloat(block, 0)) {
        return true;
    }
    // Product modes other than 0 and 2, accumulator modes other than 0, 2
    // and 3 (and 3 over such a product mode) give no format.
    int productWord = 0;
    int productFrac = 0;
    int accumWord = 0;
    int accumFrac = 0;
    getProductOutputWordFracLengths(block, &productWord, &productFrac);
    getAccumulatorWordFracLengths(block, &accumWord, &accumFrac);
    if (!holdsFormat(productWord) || !holdsFormat(accumWord)) {
        VELSimCommon::dspError(block, dspshared::system::failReadFixptSettings());
        return false;
    }
    return true;
}

void createFixptFilterCache(SysObjAdaptorSFun* block) {
    if (sysobj::bsGetUserData(block) != nullptr) {
        return;  // built already in this run
    }
    if (!fixptSettingsReadable(block)) {
        return;
    }
    try {
        switch (readFilterMode(block, kParamFilterType)) {
            case kIir:
                createIirFixptCache(block);
                return;
            case kFir:
                createFirFixptCache(block);
                return;
            case kAllPole:
                createAllPoleFixptCache(block);
                return;
            case kSos:
                createSosFixptCache(block);
                return;
            default:
                VELSimCommon::dspError(block, dsp::system::filterTypeFixptType());
        }
    } catch (const std::exception&) {
        // Only allocation fails here; whatever was made is freed already.
        reportNoMemory(block);
    }
}

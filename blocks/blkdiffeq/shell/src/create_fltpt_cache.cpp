/*
 * Builds the floating-point filter cache by reading the filter type once and handing the block to
 * the one builder for that type; an unknown type reports an error and calls no builder.
 */
#include "diffeq/filter_construction.h"
#include "diffeq/filter_params.h"
#include "messages/messages.h"
#include "velshared/errors.h"

using namespace diffeq;

void createFltptFilterCache(SysObjAdaptorSFun* block) {
    switch (readFilterMode(block, kParamFilterType)) {
        case kIir:
            createIirFltptCache(block);
            return;
        case kFir:
            createFirFltptCache(block);
            return;
        case kAllPole:
            createAllPoleFltptCache(block);
            return;
        case kSos:
            createSosFltptCache(block);
            return;
        default:
            VELSimCommon::dspError(block, dsp::system::invalidFilterType());
    }
}

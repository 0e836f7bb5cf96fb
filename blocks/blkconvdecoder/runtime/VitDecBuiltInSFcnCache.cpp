#include "runtime/VitDecBuiltInSFcnCache.h"

#include "velshared/velshared.h"
#include "vitdec/DecoderState.h"
#include "vitdec/FrameCache.h"

VitDecBuiltInSFcnCache::VitDecBuiltInSFcnCache(VitDecRecord* record, std::int32_t metricCeiling)
    : record_(record), metricCeiling_(metricCeiling) {}

VitDecBuiltInSFcnCache::~VitDecBuiltInSFcnCache() {
    destroyVitDecFrameCache(record_->frameCache);
    VELSimCommon::bnFree(record_);
}

void VitDecBuiltInSFcnCache::outputs() {
    record_->decodeLoop(nullptr, nullptr, nullptr, record_);
}

void VitDecBuiltInSFcnCache::initializeConditions() {
    forgetVitDecRing(record_->frameCache);
}

void VitDecBuiltInSFcnCache::setFrameLength(int frameLength) {
    // A width the record cannot take leaves the frame size as it was; the
    // port rules accept only widths that fit the code and the pattern.
    setVitDecFrameLength(*record_, frameLength);
}

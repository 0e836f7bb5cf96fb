#include "runtime/VitDecBuiltInSFcnCache.h"

#include "velshared/velshared.h"
#include "vitdec/DecoderState.h"

VitDecBuiltInSFcnCache::VitDecBuiltInSFcnCache(VitDecRecord* record) : record_(record) {}

VitDecBuiltInSFcnCache::~VitDecBuiltInSFcnCache() {
    VELSimCommon::bnFree(record_);
}

void VitDecBuiltInSFcnCache::outputs() {
    record_->decodeLoop(nullptr, nullptr, nullptr, record_);
}

void VitDecBuiltInSFcnCache::initializeConditions() {}

void VitDecBuiltInSFcnCache::setFrameLength(int frameLength) {
    // A width the record cannot take leaves the frame size as it was; the
    // port rules accept only widths that fit the code and the pattern.
    setVitDecFrameLength(*record_, frameLength);
}

// The floating-point factory of second-order-section filters until its
// filter objects exist: each raises its message and stores nothing, the failure outcome a
// factory may have.
#include "diffeq/filter_construction.h"
#include "messages/messages.h"
#include "velshared/errors.h"

namespace {

void unavailable(SysObjAdaptorSFun* block) {
    VELSimCommon::dspError(block, dsp::system::fltptFilterUnavailable());
}

}  // namespace


void createSosFltptCache(SysObjAdaptorSFun* block) {
    unavailable(block);
}

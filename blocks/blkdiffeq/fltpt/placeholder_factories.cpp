// The floating-point factories of IIR and all-pole filters until their
// floating-point filter objects
// exist: each raises its message and stores nothing, the failure outcome a
// factory may have.
#include "diffeq/filter_construction.h"
#include "messages/messages.h"
#include "velshared/errors.h"

namespace {

void unavailable(SysObjAdaptorSFun* block) {
    VELSimCommon::dspError(block, dsp::system::fltptFilterUnavailable());
}

}  // namespace

void createIirFltptCache(SysObjAdaptorSFun* block) {
    unavailable(block);
}

void createAllPoleFltptCache(SysObjAdaptorSFun* block) {
    unavailable(block);
}

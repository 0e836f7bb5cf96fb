/*
 * Updates the run-time parameter first, then points the view at the data held after that update.
 */
#include "callbackbridge/bs.h"
#include "diffeq/fixpt_cache_base.h"
#include "velshared/rtp.h"

namespace diffeq {

void refreshCoefficientView(SysObjAdaptorSFun* block, int rtp, VELDSPFixpt::Fixpt* view) {
    sysobj::bsUpdateDlgParamAsRunTimeParam(block, rtp);
    view->setValPtr(VELSimCommon::GetRTPDataPtr(block, rtp));
}

}  // namespace diffeq

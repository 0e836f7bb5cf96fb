#include "modulation/multirate_checks.h"

#include "callbackbridge/bs.h"
#include "messages/comm_system.h"
#include "messages/dspshared_system.h"
#include "velshared/errors.h"

bool isDivisibleRate(SysObjAdaptorSFun* block, double period, double offset) {
    if (sysobj::bsSampleAndOffsetAreTriggeredOrAsync(period, offset)) {
        VELSimCommon::dspError(block, comm::system::multRateNotSupTrigSubSys());
        return false;
    }
    if (period == 0.0) {
        VELSimCommon::dspError(block, dspshared::system::sampTimeNotDiscreteNonConst());
        return false;
    }
    return true;
}

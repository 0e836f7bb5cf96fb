#include "modulation/multirate_checks.h"

#include <cmath>

#include "callbackbridge/bs.h"
#include "messages/comm_system.h"
#include "messages/dspshared_system.h"
#include "velshared/errors.h"

bool isDivisibleRate(SysObjAdaptorSFun* block, double period, double offset) {
    if (sysobj::bsSampleAndOffsetAreTriggeredOrAsync(period, offset)) {
        VELSimCommon::dspError(block, comm::system::multRateNotSupTrigSubSys());
        return false;
    }
    if (period == 0.0 || std::isinf(period)) {  // no rate to divide or multiply
        VELSimCommon::dspError(block, dspshared::system::sampTimeNotDiscreteNonConst());
        return false;
    }
    return true;
}

bool partnerPortPeriod(SysObjAdaptorSFun* block, bool singleRate, double period, double offset, double factor,
                       double* partner) {
    *partner = period;
    if (singleRate) {
        return true;
    }
    if (!isDivisibleRate(block, period, offset)) {
        return false;
    }
    *partner = period * factor;
    return true;
}

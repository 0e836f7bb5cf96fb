/*
 * Derives the sample period of a partner port. A single-rate block hands its period on unchecked;
 * otherwise the period must be divisible and is multiplied by factor, so period 2 with factor 0.5
 * gives 1.
 */
#include "modulation/multirate_checks.h"

#include "callbackbridge/bs.h"
#include "foundation/port_helpers.h"
#include "messages/comm_system.h"
#include "velshared/errors.h"

bool isDivisibleRate(SysObjAdaptorSFun* block, double period, double offset) {
    if (sysobj::bsSampleAndOffsetAreTriggeredOrAsync(period, offset)) {
        VELSimCommon::dspError(block, comm::system::multRateNotSupTrigSubSys());
        return false;
    }
    return !refuseNonDiscretePeriod(block, period);
}

bool partnerPortPeriod(SysObjAdaptorSFun* block, bool singleRate, double period, double offset, double factor,
                       double* partner) {
    *partner = period;
    if (singleRate) {
        return true;
    }
    // On refusal, partner still holds the unscaled period.
    if (!isDivisibleRate(block, period, offset)) {
        return false;
    }
    *partner = period * factor;
    return true;
}

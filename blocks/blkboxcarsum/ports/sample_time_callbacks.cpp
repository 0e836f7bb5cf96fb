// Port sample times. One-sample input with one output per period is
// multirate: the output runs N times slower, so the input must be discrete
// and not triggered. Every other form runs the output at the input's rate.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "foundation/raise_error.h"
#include "params/boxcar_params.h"

using namespace sysobj;
using namespace boxcar;

namespace {

bool isMultirate(SysObjAdaptorSFun* block) {
    return bsGetInputPortWidth(block, 0) == 1 && isOnePerPeriod(block);
}

// False (with the error raised) when multirate processing cannot take the rate.
bool multirateAllows(SysObjAdaptorSFun* block, bool multirate, double period, double offset) {
    if (!multirate) {
        return true;
    }
    if (bsSampleAndOffsetAreTriggeredOrAsync(period, offset)) {
        raiseError<comm::system::multRateInTrigNotAllow>(block);
        return false;
    }
    return !refuseNonDiscretePeriod(block, period);
}

bool isTriggered(double period, double offset) { return bsSampleAndOffsetAreTriggeredOrAsync(period, offset); }

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortSampleTime(SysObjAdaptorSFun* block, int port, double period, double offset) {
    bsSetInputPortSampleTime(block, port, period);
    bsSetInputPortOffsetTime(block, port, offset);
    const bool multirate = isMultirate(block);
    if (!multirateAllows(block, multirate, period, offset)) {
        return;
    }
    double outPeriod = period;
    if (multirate && !isTriggered(period, offset) && period != 0.0) {
        outPeriod = static_cast<double>(readPeriod(block)) * period;
    }
    bsSetOutputPortSampleTime(block, 0, outPeriod);
    bsSetOutputPortOffsetTime(block, 0, offset);
}

FOUNDATION_CALLBACK void mdlSetOutputPortSampleTime(SysObjAdaptorSFun* block, int port, double period, double offset) {
    bsSetOutputPortSampleTime(block, port, period);
    bsSetOutputPortOffsetTime(block, port, offset);
    const bool multirate = isMultirate(block);
    if (!multirateAllows(block, multirate, period, offset)) {
        return;
    }
    double inPeriod = period;
    if (multirate && !isTriggered(period, offset) && period != 0.0) {
        inPeriod = period / static_cast<double>(readPeriod(block));
    }
    bsSetInputPortSampleTime(block, 0, inPeriod);
    bsSetInputPortOffsetTime(block, 0, offset);
}

FOUNDATION_CALLBACK void mdlInitializeSampleTimes(SysObjAdaptorSFun* block) {
    if (isTriggered(bsGetInputPortSampleTime(block, 0), bsGetInputPortOffsetTime(block, 0)) &&
        isTriggered(bsGetOutputPortSampleTime(block, 0), bsGetOutputPortOffsetTime(block, 0))) {
        return;
    }
    if (refusePortRatesNotDiscreteOrOffset(block)) {
        return;
    }
    bsSetModelReferenceSampleTimeInheritanceRule(block, 1);
}

// Port-based rates: a proposed rate goes to every port; at the end every
// rate must be discrete, with offset 0 unless triggered or asynchronous.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "params/error_rate_params.h"

using namespace sysobj;

namespace {

void setEveryPortRate(SysObjAdaptorSFun* block, double period, double offset) {
    for (int port = 0; port < bsGetNumInputPorts(block); ++port) {
        bsSetInputPortSampleTime(block, port, period);
        bsSetInputPortOffsetTime(block, port, offset);
    }
    for (int port = 0; port < bsGetNumOutputPorts(block); ++port) {
        bsSetOutputPortSampleTime(block, port, period);
        bsSetOutputPortOffsetTime(block, port, offset);
    }
}

// False, with the message raised, for a continuous rate or a nonzero offset
// on a rate that is neither triggered nor asynchronous.
bool rateAccepted(SysObjAdaptorSFun* block, double period, double offset) {
    if (period == 0.0) {
        raiseError<dspshared::system::sampleTimeNotDiscrete>(block);
        return false;
    }
    if (!bsSampleAndOffsetAreTriggeredOrAsync(period, offset) && offset != 0.0) {
        raiseError<dspshared::system::sampleTimeOffsetNotZero>(block);
        return false;
    }
    return true;
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortSampleTime(SysObjAdaptorSFun* block, int, double period, double offset) {
    setEveryPortRate(block, period, offset);
}

FOUNDATION_CALLBACK void mdlSetOutputPortSampleTime(SysObjAdaptorSFun* block, int, double period, double offset) {
    setEveryPortRate(block, period, offset);
}

FOUNDATION_CALLBACK void mdlInitializeSampleTimes(SysObjAdaptorSFun* block) {
    for (int port = 0; port < bsGetNumInputPorts(block); ++port) {
        if (!rateAccepted(block, bsGetInputPortSampleTime(block, port), bsGetInputPortOffsetTime(block, port))) return;
    }
    for (int port = 0; port < bsGetNumOutputPorts(block); ++port) {
        if (!rateAccepted(block, bsGetOutputPortSampleTime(block, port), bsGetOutputPortOffsetTime(block, port)))
            return;
    }
    bsSetModelReferenceSampleTimeInheritanceRule(block, 1);
}

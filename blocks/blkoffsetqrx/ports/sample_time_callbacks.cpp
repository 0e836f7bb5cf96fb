// Sample times of the OQPSK demodulator, set per port. Single-rate: both
// ports share the proposed rate. Multirate: the output runs at half the
// input's rate, and a triggered or zero period is refused.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "modulation/multirate_checks.h"
#include "params/oqpsk_demod_params.h"

using namespace sysobj;

// The proposed port is set first and its partner follows. In multirate mode the factor 2 makes an
// input period of 0.1 an output period of 0.2; the offset is copied as it is.
FOUNDATION_CALLBACK void mdlSetInputPortSampleTime(SysObjAdaptorSFun* block, int port, double period, double offset) {
    bsSetInputPortSampleTime(block, port, period);
    bsSetInputPortOffsetTime(block, port, offset);
    double outPeriod = 0.0;
    // When no partner period can be given, the output port's sample time is left untouched.
    if (!partnerPortPeriod(block, isSingleRate(block, 0), period, offset, 2.0, &outPeriod)) {
        return;
    }
    bsSetOutputPortSampleTime(block, 0, outPeriod);
    bsSetOutputPortOffsetTime(block, 0, offset);
}

// The mirror of the input callback: the factor 0.5 is the inverse of its 2, so the two ports agree
// whichever is proposed first.
FOUNDATION_CALLBACK void mdlSetOutputPortSampleTime(SysObjAdaptorSFun* block, int port, double period, double offset) {
    bsSetOutputPortSampleTime(block, port, period);
    bsSetOutputPortOffsetTime(block, port, offset);
    double inPeriod = 0.0;
    if (!partnerPortPeriod(block, isSingleRate(block, 0), period, offset, 0.5, &inPeriod)) {
        return;
    }
    bsSetInputPortSampleTime(block, 0, inPeriod);
    bsSetInputPortOffsetTime(block, 0, offset);
}

FOUNDATION_CALLBACK void mdlInitializeSampleTimes(SysObjAdaptorSFun* block) {
    const double inPeriod = bsGetInputPortSampleTime(block, 0);
    const double inOffset = bsGetInputPortOffsetTime(block, 0);
    const double outPeriod = bsGetOutputPortSampleTime(block, 0);
    const double outOffset = bsGetOutputPortOffsetTime(block, 0);
    // Both ports must be triggered or asynchronous to skip the check below; if only one is, the
    // pair still goes through it.
    if (bsSampleAndOffsetAreTriggeredOrAsync(inPeriod, inOffset) &&
        bsSampleAndOffsetAreTriggeredOrAsync(outPeriod, outOffset)) {
        return;
    }
    // The inheritance rule is set only for rates that pass the check.
    if (!refusePortRatesNotDiscreteOrOffset(block)) {
        bsSetModelReferenceSampleTimeInheritanceRule(block, 1);
    }
}

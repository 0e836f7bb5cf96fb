// Sample times of the OQPSK modulator, set per port. Single-rate: both
// ports share the proposed rate. Multirate: the output runs at twice the
// input's rate, and a triggered or zero period is refused.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "modulation/multirate_checks.h"
#include "params/oqpsk_mod_params.h"

using namespace sysobj;

FOUNDATION_CALLBACK void mdlSetInputPortSampleTime(SysObjAdaptorSFun* block, int port, double period, double offset) {
    bsSetInputPortSampleTime(block, port, period);
    bsSetInputPortOffsetTime(block, port, offset);
    double outPeriod = 0.0;
    if (partnerPortPeriod(block, isSingleRate(block, 0), period, offset, 0.5, &outPeriod)) {
        bsSetOutputPortSampleTime(block, 0, outPeriod);
        bsSetOutputPortOffsetTime(block, 0, offset);
    }
}

FOUNDATION_CALLBACK void mdlSetOutputPortSampleTime(SysObjAdaptorSFun* block, int port, double period, double offset) {
    bsSetOutputPortSampleTime(block, port, period);
    bsSetOutputPortOffsetTime(block, port, offset);
    double inPeriod = 0.0;
    if (partnerPortPeriod(block, isSingleRate(block, 0), period, offset, 2.0, &inPeriod)) {
        bsSetInputPortSampleTime(block, 0, inPeriod);
        bsSetInputPortOffsetTime(block, 0, offset);
    }
}

FOUNDATION_CALLBACK void mdlInitializeSampleTimes(SysObjAdaptorSFun* block) {
    if (refusePortRatesNotDiscreteOrOffset(block)) return;  // triggered rates pass
    bsSetModelReferenceSampleTimeInheritanceRule(block, 1);
}

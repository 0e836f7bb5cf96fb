// Port-based rates: a proposed rate goes to every port; at the end every
// rate must be discrete, with offset 0 unless triggered or asynchronous.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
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

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortSampleTime(SysObjAdaptorSFun* block, int, double period, double offset) {
    setEveryPortRate(block, period, offset);
}

FOUNDATION_CALLBACK void mdlSetOutputPortSampleTime(SysObjAdaptorSFun* block, int, double period, double offset) {
    setEveryPortRate(block, period, offset);
}

FOUNDATION_CALLBACK void mdlInitializeSampleTimes(SysObjAdaptorSFun* block) {
    if (refusePortRatesNotDiscreteOrOffset(block)) return;
    bsSetModelReferenceSampleTimeInheritanceRule(block, 1);
}

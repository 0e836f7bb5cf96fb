// Port sample times: no triggered or asynchronous rates, since the tones
// advance by the time between two samples; in multirate processing the
// output runs N times faster than the input, which must be discrete.
// mdlInitializeSampleTimes checks the resolved rates: discrete, offset 0,
// not constant.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/port_helpers.h"
#include "messages/messages.h"
#include "params/fsk_mod_params.h"
#include "velshared/velshared.h"

namespace {

using namespace sysobj;

bool multirate(SysObjAdaptorSFun* block) {
    const int option = getFskRateOption(block);
    return option == kFskMultirate || (option == kFskRateByFrame && bsGetInputPortFrameData(block, 0) != 1);
}

// The other port's period; false when an error was raised.
bool otherPeriod(SysObjAdaptorSFun* block, double period, double offset, bool fromInput, double& other) {
    if (bsSampleAndOffsetAreTriggeredOrAsync(period, offset)) {
        refuseRateWithoutTimeStep(block, period);
        return false;
    }
    other = period;
    if (!multirate(block)) return true;
    const int n = readFskSamplesPerSymbol(block);
    if (bsGetErrorStatus(block) != nullptr || n < 1) return false;
    if (refuseNonDiscretePeriod(block, period)) return false;
    other = fromInput ? period / n : period * n;
    return true;
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortSampleTime(SysObjAdaptorSFun* block, int port, double period, double offset) {
    bsSetInputPortSampleTime(block, port, period);
    bsSetInputPortOffsetTime(block, port, offset);
    double other = 0.0;
    if (!otherPeriod(block, period, offset, true, other)) return;
    bsSetOutputPortSampleTime(block, 0, other);
    bsSetOutputPortOffsetTime(block, 0, offset);
}

FOUNDATION_CALLBACK void mdlSetOutputPortSampleTime(SysObjAdaptorSFun* block, int port, double period, double offset) {
    bsSetOutputPortSampleTime(block, port, period);
    bsSetOutputPortOffsetTime(block, port, offset);
    double other = 0.0;
    if (!otherPeriod(block, period, offset, false, other)) return;
    bsSetInputPortSampleTime(block, 0, other);
    bsSetInputPortOffsetTime(block, 0, offset);
}

FOUNDATION_CALLBACK void mdlInitializeSampleTimes(SysObjAdaptorSFun* block) {
    if (!bsGetPortBasedSampleTimeBlockIsTriggered(block) && refusePortRatesNotDiscreteOrOffset(block)) return;
    if (refuseRateWithoutTimeStep(block, bsGetInputPortSampleTime(block, 0))) return;  // constant
    bsSetModelReferenceSampleTimeInheritanceRule(block, 2);
}

// Sample times: without inputs the dialog's period (times the frame when
// frame-based); with inputs every port shares one rate: the block's own
// period (declared on the output when the block is sized) unless the sample
// time is inherited (-1) or the output is variable-size, when the ports take
// the rate they are proposed, whatever it is.
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "messages/comm_system.h"
#include "params/ks_params.h"
#include "seqgen/port_rates.h"

using namespace sysobj;
using namespace kasami;

namespace {

std::string rateValues(SysObjAdaptorSFun* block, const std::string& port, double period) {
    const seqgen::DialogPeriod dialog{paramValue(block, kParamSampleTime),
                                      isFrameBased(block) ? paramValue(block, kParamSamplesPerFrame) : 0.0};
    return seqgen::rateMismatchValues(port, period, dialog);
}

}  // namespace

FOUNDATION_CALLBACK void mdlInitializeSampleTimes(SysObjAdaptorSFun* block) {
    if (bsGetNumInputPorts(block) == 0) {
        const double t = paramValue(block, kParamSampleTime);
        bsSetSampleTime(block, 0, t == -1.0 ? -1.0 : getBlockPeriod(block));
        bsSetOffsetTime(block, 0, 0.0);
    }
    bsSetModelReferenceSampleTimeInheritanceRule(block, 1);
}

FOUNDATION_CALLBACK void mdlSetInputPortSampleTime(SysObjAdaptorSFun* block, int port, double period,
                                                   double offset) {
    // Compared only for a fixed-size output, whose one input is the reset.
    if (!seqgen::setProposedInputRate(block, port, period, offset, hasOwnRate(block))) return;
    if (!seqgen::periodWithoutOffset(block, period, offset)) return;
    if (seqgen::differsFromPeriod(getBlockPeriod(block), period)) {
        raiseErrorWithValues<comm::system::resetOutputSampTimesDiffer>(
            block, rateValues(block, "input " + std::to_string(port) + " (reset)", period));
    }
}

FOUNDATION_CALLBACK void mdlSetOutputPortSampleTime(SysObjAdaptorSFun* block, int port, double period,
                                                    double offset) {
    if (bsSampleAndOffsetAreTriggeredOrAsync(period, offset)) {
        seqgen::setAllPortRates(block, period, offset);
        return;
    }
    bsSetOutputPortSampleTime(block, port, period);
    bsSetOutputPortOffsetTime(block, port, offset);
    if (!hasOwnRate(block) || !seqgen::periodWithoutOffset(block, period, offset)) return;
    if (seqgen::differsFromPeriod(getBlockPeriod(block), period)) {
        raiseErrorWithValues<comm::system::outSmpTmNotSmpTmSetting>(block, rateValues(block, "output 0", period));
        return;
    }
    if (bsGetNumInputPorts(block) > 0) {
        bsSetInputPortSampleTime(block, 0, period);
        bsSetInputPortOffsetTime(block, 0, offset);
    }
}

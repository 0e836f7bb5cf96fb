// Sample times: without inputs the dialog's period (times the frame size
// when frame-based); with inputs every port carries one rate: the block's
// own period (declared on the output when the block is sized), which each
// driven input must bring, unless the sample time is inherited (-1) or the
// output is variable-size, when the ports take the rate proposed first,
// whatever it is.
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "messages/comm_system.h"
#include "params/pn_params.h"
#include "seqgen/port_rates.h"
#include "ports/port_roles.h"

using namespace sysobj;
using namespace pnseq;

namespace {

seqgen::DialogPeriod dialogPeriod(SysObjAdaptorSFun* block) {
    return {paramValue(block, kParamSampleTime), isFrameBased(block) ? paramValue(block, kParamSamplesPerFrame) : 0.0};
}

// "input 1 (mask)": the port and what it carries.
std::string inputPortName(int port, PortRole role) {
    const char* what = "";
    switch (role) {
        case PortRole::initialStates: what = " (initial states)"; break;
        case PortRole::mask: what = " (mask)"; break;
        case PortRole::size: what = " (size)"; break;
        case PortRole::reference: what = " (reference)"; break;
        case PortRole::reset: what = " (reset)"; break;
        case PortRole::none: break;
    }
    return "input " + std::to_string(port) + what;
}

}  // namespace

FOUNDATION_CALLBACK void mdlInitializeSampleTimes(SysObjAdaptorSFun* block) {
    if (bsGetNumInputPorts(block) == 0) {
        double period = paramValue(block, kParamSampleTime);
        if (period != -1.0 && isFrameBased(block)) period = getBlockPeriod(block);
        bsSetSampleTime(block, 0, period);
        bsSetOffsetTime(block, 0, 0.0);
    }
    bsSetModelReferenceSampleTimeInheritanceRule(block, 1);
}

FOUNDATION_CALLBACK void mdlSetInputPortSampleTime(SysObjAdaptorSFun* block, int port, double period, double offset) {
    if (!seqgen::setProposedInputRate(block, port, period, offset, hasOwnRate(block))) return;
    if (!seqgen::periodWithoutOffset(block, period, offset)) return;
    if (seqgen::differsFromPeriod(getBlockPeriod(block), period)) {
        const PortRole role = inputPortRole(block, port);
        const std::string values = seqgen::rateMismatchValues(inputPortName(port, role), period, dialogPeriod(block));
        if (role == PortRole::reset) {
            raiseErrorWithValues<comm::system::resetOutputSampTimesDiffer>(block, values);
        } else {
            raiseErrorWithValues<comm::system::maskSmpTmNotEqlOutSmpTm>(block, values);
        }
    }
}

FOUNDATION_CALLBACK void mdlSetOutputPortSampleTime(SysObjAdaptorSFun* block, int /*port*/, double period,
                                                    double offset) {
    if (bsSampleAndOffsetAreTriggeredOrAsync(period, offset)) {
        seqgen::setAllPortRates(block, period, offset);
        return;
    }
    bsSetOutputPortSampleTime(block, 0, period);
    bsSetOutputPortOffsetTime(block, 0, offset);
    if (!hasOwnRate(block) || !seqgen::periodWithoutOffset(block, period, offset)) return;
    if (seqgen::differsFromPeriod(getBlockPeriod(block), period)) {
        raiseErrorWithValues<comm::system::outSmpTmNotSmpTmSetting>(
            block, seqgen::rateMismatchValues("output 0", period, dialogPeriod(block)));
        return;
    }
    for (int port = 0; port < bsGetNumInputPorts(block); ++port) {
        bsSetInputPortSampleTime(block, port, period);
        bsSetInputPortOffsetTime(block, port, offset);
    }
}

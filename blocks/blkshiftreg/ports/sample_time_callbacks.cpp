// Sample times: without inputs the dialog's period (times the frame size
// when frame-based); with inputs every port carries one rate, which must be
// the dialog's period unless it is inherited (-1) or the output is
// variable-size.
#include <cmath>
#include <string>

#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "foundation/raise_error.h"
#include "messages/comm_system.h"
#include "messages/dspshared_system.h"
#include "params/pn_params.h"
#include "seqgen/port_rates.h"
#include "ports/port_roles.h"

using namespace sysobj;
using namespace pnseq;

namespace {

// Period 0 or a non-zero offset is refused; true when the rate is discrete.
bool isDiscreteRate(SysObjAdaptorSFun* block, double period, double offset) {
    if (period == 0.0) {
        raiseError<dspshared::system::sampleTimeNotDiscrete>(block);
        return false;
    }
    if (offset != 0.0) {
        raiseError<dspshared::system::sampleTimeOffsetNotZero>(block);
        return false;
    }
    return true;
}

// Whether a proposed period is compared with the dialog's: not for a
// variable-size output, nor for an inherited sample time (-1), which takes
// whatever rate the ports bring.
bool comparesWithDialog(SysObjAdaptorSFun* block) {
    return !isVariableSizeOutput(block) && paramValue(block, kParamSampleTime) != -1.0;
}

bool differsFromDialog(SysObjAdaptorSFun* block, double period) {
    return std::fabs(getBlockPeriod(block) - period) > std::pow(2.0, -52.0);
}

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
    seqgen::setAllPortRates(block, period, offset);
    if (bsSampleAndOffsetAreTriggeredOrAsync(period, offset)) return;
    if (!isDiscreteRate(block, period, offset) || !comparesWithDialog(block)) return;
    if (differsFromDialog(block, period)) {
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
    if (!isDiscreteRate(block, period, offset) || !comparesWithDialog(block)) return;
    if (differsFromDialog(block, period)) {
        raiseErrorWithValues<comm::system::outSmpTmNotSmpTmSetting>(
            block, seqgen::rateMismatchValues("output 0", period, dialogPeriod(block)));
        return;
    }
    for (int port = 0; port < bsGetNumInputPorts(block); ++port) {
        bsSetInputPortSampleTime(block, port, period);
        bsSetInputPortOffsetTime(block, port, offset);
    }
}

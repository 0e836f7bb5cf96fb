/*
 * Spreads proposed rates over a generator's ports and tests them against its own period.
 * setProposedInputRate tells its caller whether that test is due; periodWithoutOffset and
 * differsFromPeriod make it, and rateMismatchValues words the refusal.
 */
#include "seqgen/port_rates.h"

#include <cmath>

#include "callbackbridge/bs.h"
#include "foundation/message_values.h"
#include "foundation/raise_error.h"
#include "messages/dspshared_system.h"

namespace seqgen {

void setAllPortRates(SysObjAdaptorSFun* block, double period, double offset) {
    sysobj::bsSetOutputPortSampleTime(block, 0, period);
    sysobj::bsSetOutputPortOffsetTime(block, 0, offset);
    for (int port = 0; port < sysobj::bsGetNumInputPorts(block); ++port) {
        sysobj::bsSetInputPortSampleTime(block, port, period);
        sysobj::bsSetInputPortOffsetTime(block, port, offset);
    }
}

bool setProposedInputRate(SysObjAdaptorSFun* block, int port, double period, double offset, bool ownRate) {
    // A triggered rate is a marker and not a time, so it has no period to compare and goes to all
    // ports even when ownRate is set.
    if (!ownRate || sysobj::bsSampleAndOffsetAreTriggeredOrAsync(period, offset)) {
        setAllPortRates(block, period, offset);
        return false;
    }
    sysobj::bsSetInputPortSampleTime(block, port, period);
    sysobj::bsSetInputPortOffsetTime(block, port, offset);
    sysobj::bsSetOutputPortSampleTime(block, 0, period);
    sysobj::bsSetOutputPortOffsetTime(block, 0, offset);
    return true;
}

void declareOwnRate(SysObjAdaptorSFun* block, bool ownRate, double period) {
    // NaN fails period > 0.0, so the negated test returns for it too, as it does for 0, -1 and
    // infinity.
    if (!ownRate || !(period > 0.0 && std::isfinite(period))) return;
    sysobj::bsSetOutputPortSampleTime(block, 0, period);
    sysobj::bsSetOutputPortOffsetTime(block, 0, 0.0);
}

bool periodWithoutOffset(SysObjAdaptorSFun* block, double period, double offset) {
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

bool differsFromPeriod(double blockPeriod, double period) {
    // The tolerance is absolute: it forgives a difference of one rounding step for periods between
    // 1 and 2, but none from 2 upwards, where neighbouring doubles lie further apart. A NaN period
    // compares false and so counts as no difference.
    return std::fabs(blockPeriod - period) > std::pow(2.0, -52.0);
}

std::string rateMismatchValues(const std::string& port, double period, const DialogPeriod& dialog) {
    const bool frames = dialog.samplesPerFrame != 0.0;
    const double blockPeriod = frames ? dialog.samplesPerFrame * dialog.sampleTime : dialog.sampleTime;
    std::string text = port + " runs at period " + valueText(period) + "; the block's period is " +
                       valueText(blockPeriod) + " (sample time " + valueText(dialog.sampleTime);
    if (frames) text += " times " + valueText(dialog.samplesPerFrame) + " samples per frame";
    return text + ")";
}

}  // namespace seqgen

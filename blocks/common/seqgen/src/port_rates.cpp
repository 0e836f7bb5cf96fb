#include "seqgen/port_rates.h"

#include "callbackbridge/bs.h"
#include "foundation/message_values.h"

namespace seqgen {

void setAllPortRates(SysObjAdaptorSFun* block, double period, double offset) {
    sysobj::bsSetOutputPortSampleTime(block, 0, period);
    sysobj::bsSetOutputPortOffsetTime(block, 0, offset);
    for (int port = 0; port < sysobj::bsGetNumInputPorts(block); ++port) {
        sysobj::bsSetInputPortSampleTime(block, port, period);
        sysobj::bsSetInputPortOffsetTime(block, port, offset);
    }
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

#include "seqgen/port_rates.h"

#include "callbackbridge/bs.h"

namespace seqgen {

void setAllPortRates(SysObjAdaptorSFun* block, double period, double offset) {
    sysobj::bsSetOutputPortSampleTime(block, 0, period);
    sysobj::bsSetOutputPortOffsetTime(block, 0, offset);
    for (int port = 0; port < sysobj::bsGetNumInputPorts(block); ++port) {
        sysobj::bsSetInputPortSampleTime(block, port, period);
        sysobj::bsSetInputPortOffsetTime(block, port, offset);
    }
}

}  // namespace seqgen

// Port sample times: one rate in single-rate processing; in multirate
// processing the output runs sps times slower than the input, which must be
// discrete and not triggered when sps > 1.
#include "callbackbridge/bs.h"
#include "foundation/callback_export.h"
#include "modulation/multirate_checks.h"
#include "params/cpm_params.h"
#include "velshared/velshared.h"

namespace {

using namespace sysobj;

// A rate that multirate processing can divide (any rate when sps <= 1);
// false when an error was raised.
bool multirateAllows(SysObjAdaptorSFun* block, int sps, double period, double offset) {
    return sps <= 1 || isDivisibleRate(block, period, offset);
}

}  // namespace

FOUNDATION_CALLBACK void mdlSetInputPortSampleTime(SysObjAdaptorSFun* block, int port, double period, double offset) {
    bsSetInputPortSampleTime(block, port, period);
    bsSetInputPortOffsetTime(block, port, offset);
    if (isSingleRateProcessing(block, 0)) {
        bsSetOutputPortSampleTime(block, 0, period);
        bsSetOutputPortOffsetTime(block, 0, offset);
        return;
    }
    const int sps = readSamplesPerSymbol(block);
    if (bsGetErrorStatus(block) != nullptr || !multirateAllows(block, sps, period, offset)) {
        return;
    }
    bsSetOutputPortSampleTime(block, 0, period * sps);
    bsSetOutputPortOffsetTime(block, 0, offset);
}

FOUNDATION_CALLBACK void mdlSetOutputPortSampleTime(SysObjAdaptorSFun* block, int port, double period, double offset) {
    bsSetOutputPortSampleTime(block, port, period);
    bsSetOutputPortOffsetTime(block, port, offset);
    if (isSingleRateProcessing(block, 0)) {
        bsSetInputPortSampleTime(block, 0, period);
        bsSetInputPortOffsetTime(block, 0, offset);
        return;
    }
    const int sps = readSamplesPerSymbol(block);
    if (bsGetErrorStatus(block) != nullptr || !multirateAllows(block, sps, period, offset)) {
        return;
    }
    bsSetInputPortSampleTime(block, 0, period / sps);
    bsSetInputPortOffsetTime(block, 0, offset);
}

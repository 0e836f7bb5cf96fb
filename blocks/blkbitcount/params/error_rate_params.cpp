/*
 * Reads the dialog values that other callbacks need as plain integers and flags, and reports
 * delays that are too large. The readers share one path: readFirst fetches element 0 as a double,
 * then a truncating conversion gives the result. They do not test for a pending error themselves,
 * so callers check the error status before using a value.
 */
#include "params/error_rate_params.h"

#include "foundation/message_values.h"
#include "foundation/param_helpers.h"
#include "foundation/raise_error.h"
#include "messages/dspshared_systemmessagefragment.h"
#include "velshared/params.h"

namespace {

namespace fragment = dspshared::systemmessagefragment;

double readFirst(SysObjAdaptorSFun* block, int index, const resource_core::BaseMsgID& field) {
    const VELSimCommon::dspParam value(block, VELSimCommon::ProductPrefix::comm, index, field);
    return value.getRealValueAsDouble(0);
}

}  // namespace

int readComputationMode(SysObjAdaptorSFun* block) {
    return truncateDialogValue(readFirst(block, kParamMode, fragment::mapBlkComputationMode()));
}

int readOutputMode(SysObjAdaptorSFun* block) {
    return truncateDialogValue(readFirst(block, kParamOutput, fragment::mapBlkOutput()));
}

bool readResetPort(SysObjAdaptorSFun* block) {
    // Truncation comes before the comparison, so 1.0 is on and 0.5, cut to 0, is off.
    return truncateDialogValue(readFirst(block, kParamReset, fragment::mapBlkResetBox())) == 1;
}

bool readStopOption(SysObjAdaptorSFun* block) {
    return truncateDialogValue(readFirst(block, kParamStop, fragment::mapBlkStop())) == 1;
}

// 64 bits let callers add the two delays before any range check: 2147483647 + 1 would overflow
// int32.
std::int64_t readReceiveDelay(SysObjAdaptorSFun* block) {
    return truncateDialogValueToInt64(readFirst(block, kParamReceiveDelay, fragment::mapBlkReceiveDelay()));
}

std::int64_t readComputationDelay(SysObjAdaptorSFun* block) {
    return truncateDialogValueToInt64(readFirst(block, kParamComputationDelay, fragment::mapBlkStDelay()));
}

void raiseDelaysTooLarge(SysObjAdaptorSFun* block) {
    namespace fragment = dspshared::systemmessagefragment;
    raiseErrorWithValues<comm::system::errRateDelaysTooLarge>(
        block, paramValuesText(block, {kParamReceiveDelay, kParamComputationDelay}),
        VELSimCommon::dspParamField(kParamReceiveDelay, fragment::mapBlkReceiveDelay()),
        VELSimCommon::dspParamField(kParamComputationDelay, fragment::mapBlkComputationDelay()));
}

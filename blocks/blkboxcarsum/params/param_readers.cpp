/*
 * Gives the rest of the block one place to read dialog values, port sizes and the error status.
 * Each call queries the block afresh and keeps no state, so results follow port propagation as it
 * proceeds. The popup readers pass the integer through a mapping to fixed-point codes.
 */
#include "callbackbridge/bs.h"
#include "foundation/param_helpers.h"
#include "modulation/fixpt_mode_codes.h"
#include "params/boxcar_params.h"

namespace boxcar {

std::int32_t readPeriod(SysObjAdaptorSFun* block) { return readIntDialogParam(block, kParamPeriod); }

std::int32_t readScalarOffset(SysObjAdaptorSFun* block) { return readIntDialogParam(block, kParamOffset); }

bool isOnePerPeriod(SysObjAdaptorSFun* block) { return readIntDialogParam(block, kParamIntermediate) == 0; }

std::int32_t readMode(SysObjAdaptorSFun* block, int index) { return readIntDialogParam(block, index); }

int dialogRoundingMode(SysObjAdaptorSFun* block) { return mapRoundingMode(readIntDialogParam(block, kParamRounding)); }

int dialogOverflowMode(SysObjAdaptorSFun* block) { return mapOverflowMode(readIntDialogParam(block, kParamOverflow)); }

int inputRows(SysObjAdaptorSFun* block) {
    // A port without a dimension array gives -1 rows, which callers must not use as a size.
    const int* dims = sysobj::bsGetInputPortDimensions(block, 0);
    return dims != nullptr ? dims[0] : -1;
}

int inputChannels(SysObjAdaptorSFun* block) {
    const int* dims = sysobj::bsGetInputPortDimensions(block, 0);
    // A 1-D signal has no second entry to read, so it counts as one channel; missing dimensions
    // give the same answer.
    if (dims == nullptr || sysobj::bsGetInputPortNumDimensions(block, 0) < 2) {
        return 1;
    }
    return dims[1];
}

int outputRows(SysObjAdaptorSFun* block) {
    const int* dims = sysobj::bsGetOutputPortDimensions(block, 0);
    return dims != nullptr ? dims[0] : -1;
}

bool errorPending(SysObjAdaptorSFun* block) { return sysobj::bsGetErrorStatus(block) != nullptr; }

}  // namespace boxcar

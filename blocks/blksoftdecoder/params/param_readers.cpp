/*
 * Reads dialog parameters as 32-bit integers; k and n are narrowed to eight bits, which hold their
 * checked maxima of 30 and 32.
 */
#include "foundation/param_helpers.h"
#include "params/app_params.h"

std::int32_t readParam(SysObjAdaptorSFun* block, int index) {
    return readIntDialogParam(block, index);
}

std::int8_t readUncodedBits(SysObjAdaptorSFun* block) {
    return static_cast<std::int8_t>(readParam(block, kParamUncodedBits));
}

std::int8_t readCodedBits(SysObjAdaptorSFun* block) {
    return static_cast<std::int8_t>(readParam(block, kParamCodedBits));
}

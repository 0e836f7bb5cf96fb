/*
 * Turns dialog values into integers and fixed-point modes. Both mode getters read their popup
 * through readCombinerInt and map an entry outside the list to a default, so reporting a bad popup
 * is left to checkCombinerFixptParams.
 */
#include "params/combiner_params.h"

#include "foundation/param_helpers.h"

std::int32_t readCombinerInt(SysObjAdaptorSFun* block, int index) {
    return readIntDialogParam(block, index);
}

std::uint32_t readCombinerWordLength(SysObjAdaptorSFun* block, int index) {
    // The cast wraps modulo 2^32 (-1 becomes 4294967295), so a range check has to look at the
    // parameter itself.
    return static_cast<std::uint32_t>(readInt64DialogParam(block, index));
}

fxpModeRounding_tag getCombinerRoundingMode(SysObjAdaptorSFun* block) {
    switch (readCombinerInt(block, kParamRounding)) {
        case 1: return FXP_ROUND_CEIL;
        case 2: return FXP_ROUND_CONVERGENT;
        case 3: return FXP_ROUND_FLOOR;
        case 4: return FXP_ROUND_NEAREST;
        case 5: return FXP_ROUND_NEAREST_AWAY;
        case 6: return FXP_ROUND_NEAREST_ZERO;
        case 7: return FXP_ROUND_ZERO;
        default: return FXP_ROUND_FLOOR;
    }
}

fxpModeOverflow_tag getCombinerOverflowMode(SysObjAdaptorSFun* block) {
    return readCombinerInt(block, kParamOverflow) == 2 ? FXP_OVERFLOW_SATURATE : FXP_OVERFLOW_WRAP;
}

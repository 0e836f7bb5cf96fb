/*
 * Turns the encoder's dialog parameters into fixed-point modes and a complete code description.
 */
#include "params/encoder_params.h"

#include "foundation/param_helpers.h"
#include "ostbc/ostbc_params.h"

fxpModeRounding_tag getEncoderRoundingMode(SysObjAdaptorSFun* block) {
    static constexpr fxpModeRounding_tag kByEntry[7] = {
        FXP_ROUND_CEIL,    FXP_ROUND_CONVERGENT,     FXP_ROUND_FLOOR,         FXP_ROUND_NEAREST,
        FXP_ROUND_NEAREST_AWAY, FXP_ROUND_NEAREST_ZERO, FXP_ROUND_ZERO,
    };
    // Dialog entries count from 1, so entry 4 reads kByEntry[3], round to nearest.
    const int entry = readIntDialogParam(block, kParamRounding);
    // mdlCheckParameters admits 1..7 only; anything else rounds toward -inf.
    return entry >= 1 && entry <= 7 ? kByEntry[entry - 1] : FXP_ROUND_FLOOR;
}

fxpModeOverflow_tag getEncoderOverflowMode(SysObjAdaptorSFun* block) {
    // Entry 2 saturates; any other value wraps.
    return readIntDialogParam(block, kParamOverflow) == 2 ? FXP_OVERFLOW_SATURATE : FXP_OVERFLOW_WRAP;
}

EncoderCode readEncoderCode(SysObjAdaptorSFun* block) {
    EncoderCode code{};
    // Antennas and rate are read first because K is derived from both and T from the antenna
    // number.
    code.numTx = getNumTransmitAntennas(block);
    code.rate = getCodeRate(block);
    code.K = getSymbolsPerBlock(code.numTx, code.rate);
    code.T = getSlotsPerBlock(code.numTx);
    return code;
}

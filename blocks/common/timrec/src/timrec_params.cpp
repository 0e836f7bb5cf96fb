/*
 * Reads the timing-recovery dialog values as int32 and derives the symbol count and history length
 * from the input width. The sizes are worked out in 64 bits and narrowed only after the range
 * check.
 */
#include "timrec/timrec_params.h"

#include <limits>

#include "callbackbridge/bs.h"
#include "foundation/param_helpers.h"

namespace timrec {

std::int32_t readSamplesPerSymbol(SysObjAdaptorSFun* block) { return readIntDialogParam(block, kParamSamplesPerSymbol); }

std::int32_t readResetMode(SysObjAdaptorSFun* block) { return readIntDialogParam(block, kParamResetMode); }

std::int32_t readChoice(SysObjAdaptorSFun* block) { return readIntDialogParam(block, kParamChoice); }

bool isScalarInput(SysObjAdaptorSFun* block) { return sysobj::bsGetInputPortWidth(block, 0) == 1; }

std::optional<StepSizes> stepSizes(std::int64_t width, std::int64_t samplesPerSymbol, int carried) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
    // N reads as 0 for a NaN entry, so this also keeps the division below defined.
    if (samplesPerSymbol < 1 || width < 1) {
        return std::nullopt;
    }
    // A single sample still serves one symbol; 1 / 8 would give 0. A frame of 32 with N = 8 gives
    // 4 symbols and a history of 8 * 6 = 48.
    const std::int64_t symbols = width == 1 ? 1 : width / samplesPerSymbol;
    const std::int64_t history = samplesPerSymbol * (symbols + 2);  // both below 2^33: no overflow
    if (symbols + carried > kMax || history > kMax) {
        return std::nullopt;
    }
    return StepSizes{static_cast<std::int32_t>(symbols), static_cast<std::int32_t>(history)};
}

}  // namespace timrec

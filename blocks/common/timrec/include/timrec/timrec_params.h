// Dialog values and sizes of the timing-recovery blocks. Parameter 0 is N
// (samples per symbol), 1 the loop gain, 2 the reset mode (1 never, 2 every
// frame, 3 from the reset input), 3 the block's own choice.
#pragma once

#include <cstdint>
#include <optional>

#include "callbackbridge/types.h"

namespace timrec {

inline constexpr int kParamSamplesPerSymbol = 0;
inline constexpr int kParamGain = 1;
inline constexpr int kParamResetMode = 2;
inline constexpr int kParamChoice = 3;
inline constexpr int kNumParams = 4;

inline constexpr int kResetNever = 1;
inline constexpr int kResetEveryFrame = 2;
inline constexpr int kResetFromInput = 3;

// N through the saturating conversion (NaN 0, beyond int32 saturated).
std::int32_t readSamplesPerSymbol(SysObjAdaptorSFun* block);
std::int32_t readResetMode(SysObjAdaptorSFun* block);
// Parameter 3 through the same conversion: 1e20 saturates and so selects nothing.
std::int32_t readChoice(SysObjAdaptorSFun* block);

// Input 0 is one sample wide (the sample-based form).
bool isScalarInput(SysObjAdaptorSFun* block);

// Symbols per step and history length for an input of width w.
struct StepSizes {
    std::int32_t symbols;        // K
    std::int32_t historyLength;  // L = N (K + 2)
};
// Nullopt when K + carried or L leave the int32 range (or N < 1).
std::optional<StepSizes> stepSizes(std::int64_t width, std::int64_t samplesPerSymbol, int carried);

}  // namespace timrec

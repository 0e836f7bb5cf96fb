// The "useFrame" flags: from the dialog ("Subframe") or from input 2. Each
// position is compared with the width as a double before it is converted,
// so no value (NaN, infinite, beyond int32) is converted out of range.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

// Whether every "Subframe" position, truncated, is at most `width`;
// raises comm::system::sampsElemExceedInWidth otherwise.
bool dialogSelectionFits(SysObjAdaptorSFun* block, std::int32_t width);
// Clears the first `width` flags and sets flag v - 1 for each "Subframe"
// position v above 0 (after dialogSelectionFits).
void markDialogSelection(SysObjAdaptorSFun* block, std::int32_t width);
// Rebuilds the first `width` flags from input 2; false, with
// comm::system::sampsWidthExceedInWidth raised, for a position that is NaN,
// below 0 or above `width` once truncated.
bool markPortSelection(SysObjAdaptorSFun* block, std::int32_t width);

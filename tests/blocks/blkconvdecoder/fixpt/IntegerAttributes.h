// Attributes of an integer format (fraction length 0, floor rounding, the
// product and accumulator as wide as the word), as the fixed-point decoder's
// tests and benchmarks build their values.
#pragma once

#include "numformat/FxpModes.h"
#include "velnumeric/DSPDataAttributesHandle.h"

inline VELDSPFixpt::DSPDataAttributesHandle integerHandle(const char* label, int wordLength, bool isSigned,
                                                          fxpModeOverflow_tag ovf) {
    VELDSPFixpt::DSPDataAttributesFields f;
    f.wordLength = static_cast<unsigned>(wordLength);
    f.prodWordLength = static_cast<unsigned>(wordLength);
    f.accumWordLength = static_cast<unsigned>(wordLength);
    f.overflow = ovf;
    f.rounding = FXP_ROUND_FLOOR;
    f.isSigned = isSigned;
    f.label = label;
    f.prodLabel = "Product Output";
    return VELDSPFixpt::DSPDataAttributesHandle(f);
}

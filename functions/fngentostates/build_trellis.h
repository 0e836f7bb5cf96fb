// The trellis description of a checked generator code: a 1 by 1 structure
// with "numInputSymbols", "numOutputSymbols", "numStates", "nextStates" and
// "outputs".
#pragma once

#include "generator_code.h"
#include "libyx/yx.h"

namespace fngentostates {

// Builds the trellis; an allocation failure ends the call with outOfMemory.
yxArray_tag* buildTrellis(const GeneratorCode& code);

}  // namespace fngentostates

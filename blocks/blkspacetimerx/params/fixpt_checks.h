// Checks of the combiner's fixed-point dialog parameters, shared by
// mdlCheckParameters and the data-type callbacks.
#pragma once

#include <vector>

#include "callbackbridge/types.h"
#include "foundation/code_too_wide.h"

// Dialog parameter `index` is an integer scalar in [lower, upper]; silent.
bool checkWordLengthRange(SysObjAdaptorSFun* block, int index, int lower, int upper);
// The fixed-point popups, then each specified word length and fraction
// length in dialog order; the first failure is reported and ends the checks.
void checkCombinerFixptParams(SysObjAdaptorSFun* block);
// The word and fraction lengths the dialog specifies (those whose mode
// popups select them), in dialog order, as messages name them.
std::vector<NamedParam> specifiedLengthParams(SysObjAdaptorSFun* block);

// Helpers every host-callable function uses on its arguments and results.
#pragma once

#include "libyx/yx.h"

namespace fn {

// The argument test of the host-callable functions: numeric, not complex, not
// sparse, double, not a structure, not a cell and not empty, asked in that
// order. A null argument fails.
bool isNonemptyRealDoubleMatrix(const yxArray_tag* a);

// Returns the array; a creator that gave none (out of memory) ends the call
// with the given error instead of leaving the result slot silently empty.
yxArray_tag* requireArray(yxArray_tag* a, const char* id, const char* text);

}  // namespace fn

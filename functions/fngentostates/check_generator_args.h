// The argument checks of fngentostates, in their fixed order; the first
// failure ends the call through zabErrMsgIdAndTxt.
#pragma once

#include <cstdint>

#include "libyx/yx.h"

namespace fngentostates {

void checkGeneratorArgs(std::int32_t nlhs, std::int32_t nrhs, const yxArray_tag* prhs[]);

}  // namespace fngentostates

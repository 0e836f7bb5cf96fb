// The size input of a variable-size sequence output: element 0 the number
// of samples, element 1 (when there is one) 1.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

namespace seqgen {

// The size of this step, or -1 after raising the error. Each value is tested
// as a double before it is converted: element 0 NaN, or truncating below 0
// or above maxSize, raises comm::system::inpSizeNotGrtMaxSize (10.5 passes a
// maximum of 10 as 10); element 1 NaN or not truncating to 1 raises
// comm::system::currInpSize2ndNot1.
std::int32_t checkedSizeInput(SysObjAdaptorSFun* block, int port, std::uint32_t maxSize);

}  // namespace seqgen

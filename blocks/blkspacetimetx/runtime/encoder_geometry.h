// The frame geometry of the encoder's caches from the compiled input
// dimensions [r, c]: a column gives one row of r/rate slots, a matrix r rows
// of c/rate slots each (double division, truncated).
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

struct EncoderGeometry {
    std::int32_t outDim0;
    std::int32_t outDim1;
    std::int32_t outDim01Len;
};

EncoderGeometry compiledEncoderGeometry(SysObjAdaptorSFun* block, double rate);

// The dialog checks, run by mdlCheckParameters and mdlInitializeSizes.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

namespace VELSimCommon {
class dspParam;
}

// Every check in order; false after the first failure (its error pending).
bool checkCpmModParameters(SysObjAdaptorSFun* block);

// Each value, truncated, is a bipolar symbol of an M-ary alphabet: of the
// parity of M - 1 and at most M - 1 in magnitude.
bool isBipolarSymbolList(const VELSimCommon::dspParam& values, std::int64_t m);

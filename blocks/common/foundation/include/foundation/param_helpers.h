// Dialog-parameter helpers.
#pragma once

#include <cstdint>

#include "callbackbridge/types.h"

namespace VELSimCommon {
class dspParam;
}

// A dialog value as a 32-bit integer, truncated toward zero. NaN gives 0 and
// values beyond the 32-bit range saturate, so no read is undefined.
std::int32_t truncateDialogValue(double value);

// Dialog parameter `index` is complex (false when it is missing). The
// readers here read real parts only.
bool isComplexDialogParam(SysObjAdaptorSFun* block, int index);

// Element 0 of dialog parameter `index`, truncated toward zero (0 when empty).
std::int32_t readIntDialogParam(SysObjAdaptorSFun* block, int index);

// The 64-bit twins, for word lengths: NaN gives 0, values beyond the int64
// range saturate.
std::int64_t truncateDialogValueToInt64(double value);
std::int64_t readInt64DialogParam(SysObjAdaptorSFun* block, int index);

// Sum of the parameter's elements, each truncated toward zero; 0 when empty.
int sumParamValues(SysObjAdaptorSFun* block, VELSimCommon::dspParam& param);

// sumParamValues of dialog parameter `paramIndex`.
int sumDialogParamValues(SysObjAdaptorSFun* block, int paramIndex);

// Dialog parameter 9 (truncated) is not 0.
bool isParam9NonZero(SysObjAdaptorSFun* block);

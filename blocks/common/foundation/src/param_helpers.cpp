/*
 * Reads dialog parameters as integers or flags. The readers fetch the parameter by index, take a
 * missing one as 0, and pass its scalar through a double-to-integer conversion. The sums convert
 * element by element and clamp the total to the int range.
 */
#include "foundation/param_helpers.h"

#include <cmath>
#include <limits>

#include "callbackbridge/bs.h"
#include "libyx/yx.h"
#include "numformat/QuantizeKernel.h"
#include "velshared/velshared.h"

std::int32_t truncateDialogValue(double value) { return nfSaturatingToInt32(value); }

bool isComplexDialogParam(SysObjAdaptorSFun* block, int index) {
    const yxArray_tag* value = sysobj::bsGetSFcnParam(block, index);
    return value != nullptr && yxIsComplex(value);
}

std::int32_t readIntDialogParam(SysObjAdaptorSFun* block, int index) {
    const yxArray_tag* value = sysobj::bsGetSFcnParam(block, index);
    if (value == nullptr) {
        return 0;
    }
    return truncateDialogValue(yxGetScalar(value));
}

std::int64_t truncateDialogValueToInt64(double value) {
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double bound = 9223372036854775808.0;  // 2^63, exact in a double
    // The largest int64, 2^63 - 1, has no exact double, so the test is against 2^63 itself, the
    // first value the cast cannot take.
    if (value >= bound) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value <= -bound) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);  // truncates toward zero
}

std::int64_t readInt64DialogParam(SysObjAdaptorSFun* block, int index) {
    const yxArray_tag* value = sysobj::bsGetSFcnParam(block, index);
    if (value == nullptr) {
        return 0;
    }
    return truncateDialogValueToInt64(yxGetScalar(value));
}

int sumParamValues(SysObjAdaptorSFun*, VELSimCommon::dspParam& param) {
    // Summed in 64 bits; a sum beyond the 32-bit range saturates.
    std::int64_t sum = 0;
    for (int i = 0; i < param.getNumberOfElements(); ++i) {
        // Each element becomes a 32-bit integer before it is added, so fractions do not accumulate
        // and the 64-bit sum cannot overflow.
        sum += truncateDialogValue(param.getRealValueAsDouble(i));
    }
    if (sum > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (sum < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(sum);
}

int sumDialogParamValues(SysObjAdaptorSFun* block, int paramIndex) {
    VELSimCommon::dspParam param(block, paramIndex, "");
    return sumParamValues(block, param);
}

bool isParam9NonZero(SysObjAdaptorSFun* block) {
    return readIntDialogParam(block, 9) != 0;
}

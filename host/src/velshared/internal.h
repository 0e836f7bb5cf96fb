// Helpers shared by velshared's implementation files.
#pragma once

#include <cstddef>
#include <string>

#include "callbackbridge/host_services.h"
#include "libyx/yx.h"

namespace VELSimCommon::detail {

// Attributes of a data-type id; false (info.id -1) for an open or unknown id.
bool typeInfo(int id, sysobj::host::DataTypeInfo& info);
// Built-in integers and registered fixed point.
bool isFixpt(const sysobj::host::DataTypeInfo& info);

// What one pass over a numeric or logical array finds. Sparse arrays are
// read by their stored values plus one implicit zero when not full.
struct ValueScan {
    bool numeric = false;       // numeric class or logical
    bool hasNaN = false;        // either part
    bool allFinite = true;      // both parts
    bool allInteger = true;     // both parts whole and finite
    bool allBinary = true;      // real part 0 or 1, imaginary part 0
    bool allPowerOfTwo = true;  // 2^j, j >= 0, imaginary part 0
    bool allEven = true;        // even integers, imaginary part 0
    bool anyImaginary = false;  // a nonzero imaginary part
    double minReal = 0.0;       // +inf / -inf for an empty array
    double maxReal = 0.0;
    double largest = 0.0;       // the component of largest magnitude, with its sign (first wins)
};
ValueScan scanValues(const yxArray_tag* a);

// Number of dimensions without trailing singleton dimensions (at least 2).
std::size_t effectiveDims(const yxArray_tag* a);

}  // namespace VELSimCommon::detail

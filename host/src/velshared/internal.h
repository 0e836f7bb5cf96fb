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

// The field, or the name the block has given parameter idx when the field
// names its number only ("Parameter 9").
std::string namedField(SysObjAdaptorSFun* block, int idx, const std::string& field);
// Records velshared::system::paramCheckFailed (field, rule) with the value
// as the refusal of parameter idx for its class: the block's one error
// (sysobj::host::recordClassRefusal). A silent check's field is provisional:
// the block's own message names the parameter.
void refuseForClass(SysObjAdaptorSFun* block, int idx, const std::string& field, const std::string& rule,
                    bool silent = false);
// dspParamClassFits, from a check that is silent or not.
bool classFits(SysObjAdaptorSFun* block, int idx, const std::string& field, bool full, bool silent);

}  // namespace VELSimCommon::detail

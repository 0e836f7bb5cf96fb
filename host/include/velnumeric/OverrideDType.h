// The data-type override kind an attribute handle carries.
#pragma once

namespace VELSimCommon {

// 0: the value follows the model's data-type override; 2: never overridden.
// Port data are already overridden when they reach a value, so arithmetic
// always follows the storage type; the kind is only recorded.
enum overrideDType : int {
    DT_OVERRIDE_FOLLOW_MODEL = 0,
    DT_OVERRIDE_OFF = 2,
};

}  // namespace VELSimCommon

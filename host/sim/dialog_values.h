// Dialog values as blocks read them. A value written in another numeric
// class than double (int8 ... uint64, single) or as logical reaches the block
// as the double array of its values: same shape, each element (and its
// imaginary part) the double nearest it (libyx/class_values.h). Any other
// value (double, sparse, text, struct, cell) reaches it as it stands.
#pragma once

#include "hostcall/call_driver.h"

namespace sim::detail {

hostcall::ArrayPtr asDialogValue(hostcall::ArrayPtr value);

}  // namespace sim::detail

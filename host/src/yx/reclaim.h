// Bookkeeping of the arrays and scratch blocks created during one call of a
// host-callable function, so the call driver can reclaim what was not
// returned, as a host does.
#pragma once

#include "libyx/yx.h"

namespace yx::detail {
// Records a newly created top-level array in the open call scope, if any;
// where that fails (memory), deletes the array and throws.
yxArray_tag* track(yxArray_tag* a);
// The array became the child of another array: it is no longer top-level.
void adopt(yxArray_tag* a);
// Forgets and deletes an array (explicit destroy, or a replaced child).
void untrackAndDelete(yxArray_tag* a);
void trackScratch(void* p);
void untrackScratch(void* p);
}  // namespace yx::detail

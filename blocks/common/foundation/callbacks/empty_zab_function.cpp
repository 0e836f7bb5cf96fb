// Every block plug-in exports the host-callable entry point; in a block it
// does nothing.
#include <cstdint>

#include "foundation/callback_export.h"
#include "libyx/yx.h"

FOUNDATION_CALLBACK void zabFunction(std::int32_t, yxArray_tag*[], std::int32_t, const yxArray_tag*[]) {}
